// The column matcher: what the inner matcher is given at the search column,
// what never reaches it, and the whole record afterwards.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/match_state.h"
#include "search/matchers.h"
#include "support/test_host.h"

namespace qfx {
namespace {

// Stands in for the inner matcher: records the record it was handed.
void recordWholeRecord(SearchState& program, const uint8_t*, size_t) {
    program.match.record(program.record.start, program.record.length);
}

struct MatchInColumnTest : ::testing::Test {
    test::TestHost host;
    std::unique_ptr<Program> program = host.makeProgram();

    void SetUp() override { program->setFolding(true); }

    // Puts the line at buffer position 2, followed by the next line, and
    // runs the column matcher; the spans as "position+length" joined by
    // ",", positions counted from the line's first byte.
    std::string spans(const std::string& line, const std::string& string, uint16_t column, bool wild, Matcher inner) {
        const std::string data = "\r\n" + line + "efgh\r\n";
        std::memcpy(program->buffer.bytes, data.data(), data.size());
        Record& record = program->record;
        record.start = 2;
        record.length = static_cast<uint16_t>(line.size());
        record.end = static_cast<uint16_t>(2 + line.size());
        RunSettings& settings = program->settings;
        settings.searchColumn = column;
        settings.wildSearch = wild;
        settings.innerMatcher = inner;
        program->match.clear();
        matchInColumn(*program, reinterpret_cast<const uint8_t*>(string.data()), string.size());
        EXPECT_EQ(record.start, 2);
        EXPECT_EQ(record.length, line.size());
        EXPECT_EQ(record.end, 2 + line.size());
        std::string out;
        for (uint16_t i = 0; i < program->match.spanCount; ++i) {
            const MatchSpan& span = program->match.spans[i];
            if (i > 0) out += ",";
            out += std::to_string(span.position - 2) + "+" + std::to_string(span.spanLength);
        }
        return out;
    }
};

TEST_F(MatchInColumnTest, InnerMatcherSeesTheStringsLengthOrTheRestOfTheRecord) {
    EXPECT_EQ(spans("abcabc\r\n", "CA", 3, false, recordWholeRecord), "2+2");
    EXPECT_EQ(spans("abcabc\r\n", "CA", 3, true, recordWholeRecord), "2+6");
    EXPECT_EQ(spans("abcabc\r\n", "CA", 1, false, recordWholeRecord), "0+2");
    // The string just fits at the record's end.
    EXPECT_EQ(spans("abcd\r\n", "D\r\n", 4, false, recordWholeRecord), "3+3");
    EXPECT_EQ(spans("abcd\r\n", "D\r\n", 4, true, recordWholeRecord), "3+3");
}

TEST_F(MatchInColumnTest, AStringThatDoesNotFitAtTheColumnIsNotTried) {
    // A six-byte line: column 7 is past it, whatever the next line holds.
    EXPECT_EQ(spans("abcd\r\n", "E", 7, false, recordWholeRecord), "");
    EXPECT_EQ(spans("abcd\r\n", "E", 7, true, recordWholeRecord), "");
    EXPECT_EQ(spans("abcd\r\n", "D\r\ne", 4, false, recordWholeRecord), "");
    EXPECT_EQ(spans("abcd\r\n", "*", 8, true, recordWholeRecord), "");
    // The pattern counts its wildcards, the record its line end.
    EXPECT_EQ(spans("A\n", "*A*", 1, true, recordWholeRecord), "");
}

TEST_F(MatchInColumnTest, PlainStringsMatchOnlyAtTheColumn) {
    EXPECT_EQ(spans("abcabc\r\n", "CA", 3, false, matchPlain), "2+2");
    EXPECT_EQ(spans("caxx\r\n", "CA", 3, false, matchPlain), "");
    EXPECT_EQ(spans("abcabc\r\n", "BC", 3, false, matchPlain), "");
}

TEST_F(MatchInColumnTest, WildcardPatternsMatchOnceFromTheColumn) {
    EXPECT_EQ(spans("abcabc\r\n", "CA", 3, true, matchWild), "2+2");
    EXPECT_EQ(spans("caxx\r\n", "CA", 3, true, matchWild), "");
    EXPECT_EQ(spans("abcabc\r\n", "C*", 3, true, matchWild), "2+4");
    EXPECT_EQ(spans("abcabc\r\n", "B*", 3, true, matchWild), "");
    EXPECT_EQ(spans("abcabc\r\n", "?A", 3, true, matchWild), "2+2");
}

}  // namespace
}  // namespace qfx
