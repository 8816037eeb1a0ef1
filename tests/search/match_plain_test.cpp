// Plain matching over one record: folding, non-overlapping scan, record
// bounds, span order, the span-list limit and clearing the match state.
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "cli/cli_support.h"
#include "search/matchers.h"
#include "search/search_fixture.h"

namespace qfx::test {
namespace {

using Spans = std::vector<std::pair<int, int>>;  // position, length

// Puts `text` in the buffer at `at` and makes [at + from, at + from + length)
// the record.
void setRecord(Program& program, const std::string& text, uint16_t at = 0) {
    std::memcpy(program.buffer.bytes + at, text.data(), text.size());
    program.buffer.dataLength = static_cast<uint16_t>(at + text.size());
    program.record.start = at;
    program.record.end = static_cast<uint16_t>(at + text.size());
    program.record.length = static_cast<uint16_t>(text.size());
}

// Each string, stored as the string list stores it, matched in list order.
void matchAll(Program& program, const std::vector<std::string>& strings) {
    for (size_t i = 0; i < strings.size(); ++i) {
        std::string stored = strings[i];
        if (program.settings.foldCase) {
            for (char& ch : stored) ch = static_cast<char>(program.foldTable[static_cast<uint8_t>(ch)]);
        }
        program.match.currentString = static_cast<uint16_t>(i);
        matchPlain(program, reinterpret_cast<const uint8_t*>(stored.data()), stored.size());
    }
}

Spans spansOf(const Program& program) {
    Spans spans;
    for (uint16_t i = 0; i < program.match.spanCount; ++i) {
        spans.emplace_back(program.match.spans[i].position, program.match.spans[i].spanLength);
    }
    return spans;
}

TEST(MatchPlain, Cases) {
    const struct {
        const char* name;
        bool fold;
        std::vector<std::string> strings;
        std::string text;
        Spans spans;
    } cases[] = {
        {"folded lower", true, {"AbC"}, "xabcx", {{1, 3}}},
        {"folded upper", true, {"AbC"}, "ABC", {{0, 3}}},
        {"folded mixed", true, {"AbC"}, "aBc", {{0, 3}}},
        {"exact only as typed", false, {"AbC"}, "abc ABC AbC", {{8, 3}}},
        {"matches do not overlap", true, {"aa"}, "aaaaa", {{0, 2}, {2, 2}}},
        {"string by string, left to right", true, {"bcd", "cde", "abc"}, "abcdef", {{1, 3}, {2, 3}, {0, 3}}},
        {"both cases of the first byte", true, {"ab"}, "xaAbAbaB", {{2, 2}, {4, 2}, {6, 2}}},
        {"as long as the record", true, {"abc"}, "abc", {{0, 3}}},
        {"longer than the record", true, {"abcd"}, "abc", {}},
        {"no match past the record end", true, {"cd"}, "abc", {}},
        {"high bytes match only themselves", true, {"\xC1"}, "\xE1\xC1", {{1, 1}}},
        {"non-letters are not folded", true, {"["}, "{[", {{1, 1}}},
        // Past the first byte, where the first-byte scan cannot hide a wrong fold.
        {"non-letters after the first byte are not folded", true, {"A[", "X@"}, "a{b x` A[ X@", {{7, 2}, {10, 2}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SearchSession s;
        s.program.settings.foldCase = c.fold;
        s.program.setFolding(c.fold);
        setRecord(s.program, c.text);
        matchAll(s.program, c.strings);
        EXPECT_EQ(spansOf(s.program), c.spans);
    }
}

// The folding table as start-up and /E leave it, over every byte: a to z
// onto A to Z, every other byte onto itself; under /E every byte onto itself.
TEST(MatchPlain, FoldingTableOverEveryByte) {
    const std::string lower = "abcdefghijklmnopqrstuvwxyz", upper = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    for (const char* switches : {"", "/E "}) {
        SCOPED_TRACE(switches);
        TestHost host;
        host.dos.addFile("C:\\A.TXT", "a\r\n");
        const RunResult run = runWith(host, std::string(switches) + "A.TXT a");
        ASSERT_TRUE(run.ran());
        const bool folded = *switches == '\0';
        for (int ch = 0; ch < 256; ++ch) {
            const size_t letter = lower.find(static_cast<char>(ch));
            const int expected = folded && letter != std::string::npos ? static_cast<uint8_t>(upper[letter]) : ch;
            EXPECT_EQ(run.program->foldTable[ch], expected) << "byte " << ch;
        }
    }
}

TEST(MatchPlain, CountsPerStringAndDistinctStrings) {
    SearchSession s;
    setRecord(s.program, "abcdef abc");
    matchAll(s.program, {"bcd", "zzz", "abc"});
    EXPECT_EQ(s.program.match.stringsMatched, 2);
    EXPECT_EQ(s.program.match.counts[0], 1);
    EXPECT_EQ(s.program.match.counts[1], 0);
    EXPECT_EQ(s.program.match.counts[2], 2);
}

// Positions are buffer positions; a match never reaches into the next
// record, whose first byte would complete it.
TEST(MatchPlain, RecordInsideTheBuffer) {
    SearchSession s;
    setRecord(s.program, "xxab\r\ncdyy");
    s.program.record.start = 2;
    s.program.record.length = 4;  // "ab\r\n"
    matchAll(s.program, {"ab", "\ncd"});
    EXPECT_EQ(spansOf(s.program), (Spans{{2, 2}}));
}

TEST(MatchPlain, SpanLimitKeepsEveryCountAndJoinsTouchingSpans) {
    SearchSession s;
    setRecord(s.program, std::string(200, 'a') + "\r\n");
    matchAll(s.program, {"a"});
    ASSERT_EQ(s.program.match.spanCount, kMaxSpans);
    EXPECT_EQ(s.program.match.counts[0], 200);
    EXPECT_EQ(s.program.match.stringsMatched, 1);
    // The matches beyond the list's end run on from its last span.
    const MatchSpan last = s.program.match.spans[kMaxSpans - 1];
    EXPECT_EQ(last.position, kMaxSpans - 1);
    EXPECT_EQ(last.spanLength, 200 - (kMaxSpans - 1));
}

TEST(MatchPlain, SpanLimitDropsSpansThatDoNotTouchTheLast) {
    SearchSession s;
    std::string text;
    for (int i = 0; i < 200; ++i) text += "a.";
    setRecord(s.program, text);
    matchAll(s.program, {"a", "."});
    EXPECT_EQ(s.program.match.spanCount, kMaxSpans);
    EXPECT_EQ(s.program.match.counts[0], 200);
    EXPECT_EQ(s.program.match.counts[1], 200);
    EXPECT_EQ(s.program.match.stringsMatched, 2);
    // Only the two "." on either side of the last "a" span touch it.
    const MatchSpan last = s.program.match.spans[kMaxSpans - 1];
    EXPECT_EQ(last.position, 2 * (kMaxSpans - 1) - 1);
    EXPECT_EQ(last.spanLength, 3);
}

TEST(MatchPlain, ExactlyTheLimitIsRecordedWhole) {
    SearchSession s;
    std::string text;
    for (size_t i = 0; i < kMaxSpans; ++i) text += "ab ";
    setRecord(s.program, text);
    matchAll(s.program, {"ab"});
    ASSERT_EQ(s.program.match.spanCount, kMaxSpans);
    EXPECT_EQ(s.program.match.spans[kMaxSpans - 1].position, 3 * (kMaxSpans - 1));
    EXPECT_EQ(s.program.match.spans[kMaxSpans - 1].spanLength, 2);
}

TEST(MatchPlain, ClearingLeavesNoCountBehind) {
    SearchSession s;
    setRecord(s.program, "abc xyz");
    matchAll(s.program, {"zzz", "xyz", "abc"});
    s.program.match.clear();
    EXPECT_EQ(s.program.match.spanCount, 0);
    EXPECT_EQ(s.program.match.stringsMatched, 0);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(s.program.match.counts[i], 0) << i;
    // The next record starts from nothing.
    setRecord(s.program, "xyz");
    matchAll(s.program, {"zzz", "xyz"});
    EXPECT_EQ(s.program.match.stringsMatched, 1);
    EXPECT_EQ(s.program.match.counts[1], 1);
}

// With many strings a record's byte pairs let most strings be passed over;
// every match is still found, also in a record that stands where the last
// one of another read stood (here: the one line of each file).
TEST(MatchPlain, ManyStringsFindWhatEachFindsAlone) {
    SearchSession s;
    s.useStrings({"alpha", "beta", "gamma", "delta", "omega"});
    for (const char* line : {"alpha 1\r\n", "gamma 2\r\n", "omega 3\r\n", "other 4\r\n", "delta 5\r\n"}) {
        s.searchText(line);
    }
    EXPECT_EQ(s.program.totals.totalMatchCount, 4u);
    EXPECT_EQ(s.program.totals.totalRecordCount, 5u);
}

}  // namespace
}  // namespace qfx::test
