// The /L matcher: where each occurrence of a wildcard pattern starts and
// ends in a record, retries, the pattern window, other wildcard characters,
// the column restriction and the piece limit.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>

#include "core/exits.h"
#include "core/match_state.h"
#include "search/matchers.h"
#include "support/test_host.h"

namespace qfx {
namespace {

// The record stands between other bytes, so a match that strays outside it
// or is placed relative to the wrong origin shows.
constexpr char kBefore[] = "<<before>>";
constexpr char kAfter[] = "NEXT LINE\r\n";

struct MatchWildTest : ::testing::Test {
    test::TestHost host;
    std::unique_ptr<Program> program = host.makeProgram();

    void SetUp() override { program->setFolding(true); }

    // Every match of the pattern in the line, as the matched texts joined by
    // "|", in the order recorded.
    std::string matches(const std::string& line, const std::string& pattern) {
        const std::string data = kBefore + line + kAfter;
        std::memcpy(program->buffer.bytes, data.data(), data.size());
        program->buffer.dataLength = static_cast<uint16_t>(data.size());
        Record& record = program->record;
        record.start = sizeof kBefore - 1;
        record.length = static_cast<uint16_t>(line.size());
        record.end = static_cast<uint16_t>(record.start + record.length);
        program->match.clear();
        program->match.currentString = 0;
        matchWild(*program, reinterpret_cast<const uint8_t*>(pattern.data()), pattern.size());
        std::string out;
        for (uint16_t i = 0; i < program->match.spanCount; ++i) {
            const MatchSpan& span = program->match.spans[i];
            if (i > 0) out += "|";
            out += data.substr(span.position, span.spanLength);
        }
        EXPECT_EQ(program->match.counts[0], program->match.spanCount) << pattern << " in " << line;
        return out;
    }
};

struct WildCase {
    const char* line;
    const char* pattern;
    const char* expected;
};

void checkAll(MatchWildTest& test, const WildCase* begin, const WildCase* end) {
    for (const WildCase* c = begin; c != end; ++c) {
        EXPECT_EQ(test.matches(c->line, c->pattern), c->expected) << c->pattern << " in " << c->line;
    }
}

TEST_F(MatchWildTest, PatternsFindTheirOccurrences) {
    const WildCase cases[] = {
        {"device=[ports] x\r\n", "[*]", "[ports]"},
        {"x [ports] y\r\n", "[?????]", "[ports]"},
        {"[fonts]\r\n", "[?????]", "[fonts]"},
        {"[mouse1]\r\n", "[?????]", ""},
        {"path=c:\\dos\r\n", "*=", "path="},
        // Each "=" gives a match from the line's start.
        {"a=b=c\r\n", "*=", "a=|a=b="},
        // Wildcards alone take the whole text, without its line end.
        {"hello world\r\n", "*", "hello world"},
        {"hello world\n", "?", "hello world"},
        {"hello\r\n", "*?*", "hello"},
        // A run after a one-character wildcard is tied to the next position.
        {"HELLO\r\n", "?L", ""},
        {"HELLO\r\n", "?E", "HE"},
        // The any-run stands for the shortest run.
        {"HELLO WORLD TEST\r\n", "H*T", "HELLO WORLD T"},
        // A trailing any-run: a match for every occurrence of the last run.
        {"HELLO\r\n", "L*", "LLO|LO"},
        {"HELLO\n", "L*", "LLO|LO"},
        // A leading any-run: every match starts at the record's start.
        {"HELLO\r\n", "*L", "HEL|HELL"},
        // One-character wildcards at the ends widen the match.
        {"HELLO\r\n", "E??O", "ELLO"},
        {"HELLO\r\n", "HEL?", "HELL"},
        {"HELLO WORLD\r\n", "?EL*O?", "HELLO "},
        {"say hello\r\n", "HEL?", "hell"},
        // A failed attempt is retried one byte after its first run.
        {"ABXAYC\r\n", "A?C", "AYC"},
        {"abab abcd\r\n", "AB?D", "abcd"},
        {"ABABXD\r\n", "AB?D", "ABXD"},
        // A final run missing after an any-run ends the search, but one tied
        // to a one-character wildcard is tried again further on.
        {"AXXBAYC\r\n", "A*?C", "AYC"},
        {"AXAXAYB\r\n", "X*?B", ""},
        {"AXAXAYB\r\n", "X*?YB", "XAYB"},
        {"AXAX AYB\r\n", "A?*B", "AXAX AYB"},
        {"AAAAAAAA\r\n", "A*B", ""},
        // A one-character wildcard never takes the record's last byte.
        {"HELLO\n", "LO?", ""},
        // Runs must lie inside the record.
        {"HELLO\r\n", "LO?????", ""},
        {"abc\r\n", "C*X", ""},
    };
    checkAll(*this, std::begin(cases), std::end(cases));
}

TEST_F(MatchWildTest, WithoutFoldingCaseMatters) {
    program->setFolding(false);
    EXPECT_EQ(matches("say hello HELLO\r\n", "HEL?"), "HELL");
}

TEST_F(MatchWildTest, OtherWildcardCharacters) {
    program->settings.wildMany = '+';
    program->settings.wildOne = '-';
    const WildCase cases[] = {
        {"A*B and AXB\r\n", "A*B", "A*B"},
        {"A?C ABC\r\n", "A?C", "A?C"},
        {"ABC\r\n", "A-C", "ABC"},
        {"X A*B Y\r\n", "A+Y", "A*B Y"},
    };
    checkAll(*this, std::begin(cases), std::end(cases));

    // No one-character wildcard at all.
    program->settings.wildOne = 0;
    EXPECT_EQ(matches("xA?yz\r\n", "A?+"), "A?yz");
    EXPECT_EQ(matches("ABC\r\n", "A?C"), "");
}

TEST_F(MatchWildTest, AMatchLongerThan255BytesIsRecordedWhole) {
    const std::string line = "A" + std::string(300, 'x') + "B\r\n";
    EXPECT_EQ(matches(line, "A*B"), line.substr(0, 302));
}

TEST_F(MatchWildTest, ThePatternIsReadThroughA132CharacterWindow) {
    // With no wildcard within 132 characters the run ends there, final; the
    // rest of the pattern is not used.
    const std::string run(132, 'K');
    EXPECT_EQ(matches("x" + run + "ZZZ\r\n", run + "QQQQ"), run);
    // Whether the pattern ends in an any-run is judged by its 132nd
    // character, so this match reaches the end of the text.
    const std::string head(131, 'K');
    EXPECT_EQ(matches(head + "-BB-tail\r\n", head + "*BB"), head + "-BB-tail");
    // Trailing one-character wildcards behind a run cut at the window widen
    // the match, but never past the record.
    EXPECT_EQ(matches("yyyyyyyyy" + run + "\n", std::string(140, 'K') + "??"), run + "\n");
}

TEST_F(MatchWildTest, WithASearchColumnOnlyAMatchAtTheRecordStartCountsAndOnlyOne) {
    program->settings.searchColumn = 3;
    EXPECT_EQ(matches("cabc\r\n", "C*"), "cabc");
    EXPECT_EQ(matches("xcabc\r\n", "C*"), "");
    EXPECT_EQ(matches("cabc\r\n", "*C"), "c");
}

TEST_F(MatchWildTest, MorePiecesThanTheListHoldsEndTheRun) {
    std::string pattern;
    std::string line;
    for (int i = 0; i < 171; ++i) {
        pattern += "A?";
        line += "AB";
    }
    line += "\r\n";
    EXPECT_THROW(matches(line, pattern), AbortRequest);
    EXPECT_NE(host.screen.transcript().find("\r\n%QFX-ERR-HILITE: Number of matches in a record exceeded 256\r\n"),
              std::string::npos);
}

// The literal run the skip step looks for: the longest one that every
// match holds whole.
std::string pieceOf(const Program& program, const std::string& pattern) {
    WildPiece piece;
    if (!requiredWildPiece(program.settings, reinterpret_cast<const uint8_t*>(pattern.data()), pattern.size(), piece)) {
        return "(none)";
    }
    return {reinterpret_cast<const char*>(piece.bytes), piece.length};
}

TEST_F(MatchWildTest, TheRequiredPieceIsTheLongestRunAnAttemptReads) {
    const std::string a132(132, 'A');
    const struct {
        std::string pattern;
        std::string piece;
    } cases[] = {
        {"SPIN_LOCK*IRQSAVE", "SPIN_LOCK"},
        {"?AB*CDE?", "CDE"},
        {"*X*", "X"},
        {"PLAIN", "PLAIN"},
        {"*", "(none)"},
        {"?*??", "(none)"},
        // A run is read 132 characters at most, and a run cut there is the
        // last one read.
        {std::string(140, 'A') + "*" + std::string(100, 'B'), a132},
        {"B*" + std::string(140, 'A') + "*" + std::string(100, 'C'), a132},
        {std::string(100, 'C') + "*" + std::string(140, 'A'), a132},
    };
    for (const auto& c : cases) EXPECT_EQ(pieceOf(*program, c.pattern), c.piece) << c.pattern;
    program->settings.wildMany = '+';
    program->settings.wildOne = 0;
    EXPECT_EQ(pieceOf(*program, "A*B+CD?E"), "CD?E");
}

// Every record the matcher finds a match in holds the piece: random
// patterns over a small alphabet against random records.
TEST_F(MatchWildTest, EveryMatchHoldsTheRequiredPiece) {
    std::mt19937 random(26);
    const char alphabet[] = "ABab*?";
    int matched = 0;
    for (int round = 0; round < 20000; ++round) {
        std::string pattern;
        for (size_t n = 1 + random() % 7; n > 0; --n) pattern += "AB*?"[random() % 4];
        std::string line;
        for (size_t n = random() % 12; n > 0; --n) line += alphabet[random() % 6];
        line += random() % 2 == 0 ? "\r\n" : "\n";
        const std::string found = matches(line, pattern);
        const std::string piece = pieceOf(*program, pattern);
        if (found.empty() || piece == "(none)") continue;
        ++matched;
        std::string folded = line;
        for (char& ch : folded) ch = static_cast<char>(program->foldTable[static_cast<uint8_t>(ch)]);
        ASSERT_NE(folded.find(piece), std::string::npos) << pattern << " in " << line;
    }
    EXPECT_GT(matched, 1000);
}

}  // namespace
}  // namespace qfx
