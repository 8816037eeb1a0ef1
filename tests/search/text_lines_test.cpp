// Text-line records across buffer refills: every line searched and counted
// once and printed whole, wherever its end falls; the appended line end; the
// long-line rules.
#include <string>

#include "search/extractors.h"
#include "search/search_fixture.h"

namespace qfx::test {
namespace {

// A CR LF line of exactly `length` bytes (line end included) starting with
// `text`.
std::string lineOf(const std::string& text, size_t length) {
    std::string line = text;
    line.resize(length - 2, '.');
    return line + "\r\n";
}

// Lines "LINE n" of 20 to 129 bytes (short enough to keep the file text)
// until at least `bytes` bytes.
std::string numberedLines(size_t bytes, int& count) {
    std::string text;
    for (count = 0; text.size() < bytes; ++count) {
        text += lineOf("LINE " + std::to_string(count), 20 + (count * 37) % 110);
    }
    return text;
}

TEST(TextLines, EveryLineOnceAndWholeAcrossRefills) {
    SearchSession s;
    int lines = 0;
    const std::string content = numberedLines(100000, lines);
    s.useStrings({"line"});
    s.resultsToFile();
    s.searchText(content);
    EXPECT_EQ(s.results(), content);
    EXPECT_EQ(s.program.totals.totalRecordCount, static_cast<uint64_t>(lines));
    EXPECT_EQ(s.program.totals.totalMatchCount, static_cast<uint64_t>(lines));
}

// A line whose end falls at each position around the guard zone and the
// buffer end is taken once and whole (after the refill when it ends in the
// last 256 bytes of the buffer).
TEST(TextLines, LineEndingAroundTheGuardZone) {
    for (const size_t lineEnd : {7935u, 7936u, 7937u, 8000u, 8191u, 8192u, 8193u, 8300u}) {
        SCOPED_TRACE(lineEnd);
        SearchSession s;
        s.useStrings({"key"});
        s.resultsToFile();
        std::string content;
        int lines = 0;
        while (lineEnd - content.size() >= 130) content += lineOf("KEY filler " + std::to_string(lines++), 70);
        content += lineOf("KEY crossing", lineEnd - content.size());
        content += lineOf("KEY after", 50);
        lines += 2;
        s.searchText(content);
        EXPECT_EQ(s.results(), content);
        EXPECT_EQ(s.program.totals.totalRecordCount, static_cast<uint64_t>(lines));
    }
}

TEST(TextLines, FileOfExactlyOneBufferEndingInLineEndGainsNoLine) {
    SearchSession s;
    std::string content;
    int lines = 0;
    while (content.size() < 8192 - 100) content += lineOf("KEY " + std::to_string(lines++), 100);
    content += lineOf("KEY last", 8192 - content.size());
    ++lines;
    ASSERT_EQ(content.size(), 8192u);
    s.useStrings({"key"});
    s.resultsToFile();
    s.searchText(content);
    EXPECT_EQ(s.results(), content);
    EXPECT_EQ(s.program.totals.totalRecordCount, static_cast<uint64_t>(lines));
}

// Under NOR with a string found nowhere every record prints, so the output
// shows the records the file was cut into.
TEST(TextLines, LineEndAppendedAtTheEndOfTheFile) {
    const struct {
        const char* content;
        uint64_t records;
        const char* printed;
    } cases[] = {
        {"", 1, "\r\n"},                            // an empty file holds one empty line
        {"abc\r\nlast", 2, "abc\r\nlast\r\n"},      // the last line without a line end
        {"one\ntwo\n", 2, "one\r\ntwo\r\n"},        // LF alone ends the last line too
        {"one\ntwo\n\n", 3, "one\r\ntwo\r\n\r\n"},  // an empty last line is a line
        {"one\r\ntwo\r\n", 2, "one\r\ntwo\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.content);
        SearchSession s;
        s.program.settings.combineMode = CombineMode::Nor;
        s.useStrings({"zzz"});
        s.resultsToFile();
        s.searchText(c.content);
        EXPECT_EQ(s.results(), c.printed);
        EXPECT_EQ(s.program.totals.totalRecordCount, c.records);
    }
}

TEST(TextLines, EmptyFileMatchesNothingInOr) {
    SearchSession s;
    s.useStrings({"x"});
    s.resultsToFile();
    s.searchText("");
    EXPECT_EQ(s.results(), "");
    EXPECT_EQ(s.program.totals.totalRecordCount, 1u);
}

// A line of 7936 to 8192 bytes at the buffer start cannot move in a refill;
// it is taken where it stands and the lines after it are still searched.
TEST(TextLines, GuardZoneLineAtTheBufferStartIsTakenAndTheRestSearched) {
    for (const size_t length : {7936u, 8100u, 8192u}) {
        SCOPED_TRACE(length);
        SearchSession s;
        s.program.settings.treatAllAsText = true;
        s.useStrings({"head", "after"});
        std::string content = lineOf("HEAD", length);
        for (int i = 0; i < 30; ++i) content += lineOf("after " + std::to_string(i), 40);
        s.searchText(content);
        EXPECT_EQ(s.program.totals.totalRecordCount, 31u);
        EXPECT_EQ(s.program.totals.totalMatchCount, 31u);
    }
}

// Under /A a line longer than the buffer loses whole 8192-byte pieces from
// its start; the rest up to its line end is one record.
TEST(TextLines, LineLongerThanTheBufferLosesItsFirstBuffer) {
    SearchSession s;
    s.program.settings.treatAllAsText = true;
    s.useStrings({"head", "rest", "next"});
    s.searchText("HEAD" + std::string(10000, 'x') + "REST\r\nnext\r\n");
    EXPECT_EQ(s.program.totals.totalRecordCount, 2u);
    EXPECT_EQ(s.program.totals.totalMatchCount, 2u);  // REST and next, not HEAD
}

TEST(TextLines, LinesOverTheLengthLimitAreCountedNotSearched) {
    SearchSession s;
    s.program.settings.maxLineLength = 20;
    s.program.settings.lineNumbers = true;
    s.useStrings({"key"});
    s.resultsToFile();
    s.searchText(lineOf("KEY too long", 21) + lineOf("KEY fits", 20) + lineOf("KEY long again", 22) + lineOf("KEY", 5));
    // Each printed line carries its own line number.
    EXPECT_EQ(s.results(), "    2 KEY fits..........\r\n    4 KEY\r\n");
    EXPECT_EQ(s.program.totals.totalRecordCount, 4u);
    EXPECT_EQ(s.program.totals.totalMatchCount, 2u);
}

// Beyond the first buffer, a line of 150 bytes turns the rest of the file
// into text blocks unless long lines stay text.
TEST(TextLines, LongLineLaterInTheFileTurnsItBinary) {
    const struct {
        size_t length;
        bool treatAllAsText;
        bool longLinesStayText;
        bool binary;
    } cases[] = {
        {149, false, false, false},
        {150, false, false, true},
        {150, true, false, false},
        {150, false, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.length);
        SearchSession s;
        s.program.settings.treatAllAsText = c.treatAllAsText;
        s.program.settings.longLinesStayText = c.longLinesStayText;
        s.useStrings({"tail"});
        int lines = 0;
        std::string content = numberedLines(9000, lines);
        content += lineOf("long", c.length) + "tail\r\n";
        s.searchText(content);
        EXPECT_EQ(s.program.record.readAsBinary, c.binary);
        EXPECT_EQ(s.program.settings.activeExtractor == extractTextBlock, c.binary);
        EXPECT_EQ(s.program.totals.totalMatchCount, 1u);
    }
}

}  // namespace
}  // namespace qfx::test
