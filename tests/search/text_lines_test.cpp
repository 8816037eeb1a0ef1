// Text-line records across buffer refills: every line searched and counted
// once and printed whole, wherever its end falls; the appended line end; the
// long-line rules.
#include <initializer_list>
#include <regex>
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

// Under /A a line longer than the buffer is searched in pieces, each a
// record: a piece fills the buffer up to the last byte before it that is
// in no search string, tested as the strings compare it, so no occurrence
// is split, and every byte is searched once.
TEST(TextLines, LineLongerThanTheBufferIsSearchedInPieces) {
    const std::string x8189(8189, 'x');
    std::string commas = "short\r\n";
    while (commas.size() < 70000) commas += "ab,";
    commas += "\r\nlast ab\r\n";
    const struct {
        const char* what;
        std::initializer_list<const char*> strings;
        bool exact;
        std::string content;
        uint64_t records;
        uint64_t matches;
    } cases[] = {
        {"the whole buffer, of search bytes only",
         {"head", "rest", "next"},
         false,
         "HEAD" + std::string(10000, 'x') + "REST\r\nnext\r\n",
         3,
         3},
        {"an occurrence across the buffer's end",
         {"needle"},
         false,
         x8189 + "NEEDLE" + std::string(9000, 'y') + "\n",
         3,
         1},
        {"in lower case, folded", {"needle"}, false, x8189 + "needle" + std::string(9000, 'y') + "\n", 3, 1},
        {"exact case, the other case not a search byte",
         {"NEEDLE"},
         true,
         x8189 + "NEEDLE" + std::string(9000, 'n') + "\n",
         3,
         1},
        {"every byte once", {"x"}, false, std::string(20000, 'x') + "\r\n", 3, 20000},
        // Cut before a comma: eight pieces of about 8190 bytes and the rest.
        {"many pieces", {"ab"}, false, commas, 1 + 9 + 1, 23331 + 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SearchSession s;
        s.program.settings.treatAllAsText = true;
        if (c.exact) {
            s.program.settings.foldCase = false;
            s.program.setFolding(false);
        }
        s.useStrings(c.strings);
        s.searchText(c.content);
        EXPECT_EQ(s.program.totals.totalRecordCount, c.records);
        EXPECT_EQ(s.program.totals.totalMatchCount, c.matches);
    }
}

// Printed, the pieces follow each other as text blocks do: directly in an
// output file, on lines of their own on the screen (which wraps at 80).
TEST(TextLines, PiecesPrintLikeTextBlocks) {
    // Three pieces of 8191, 8191 and 3626 bytes; the middle one holds no KEY.
    const std::string line = "KEY" + std::string(20000, '-') + "KEY\r\n";
    SearchSession file;
    file.program.settings.treatAllAsText = true;
    file.useStrings({"key"});
    file.resultsToFile();
    file.searchText(line);
    EXPECT_EQ(file.results(), line.substr(0, 8191) + line.substr(16382));
    SearchSession screen;
    screen.program.settings.treatAllAsText = true;
    screen.program.settings.justMatches = true;
    screen.useStrings({"key"});
    screen.searchText(line);
    // The first piece ends in the middle of a screen row; the last begins a
    // row of its own.
    EXPECT_TRUE(std::regex_search(screen.screen(), std::regex("\n-{31}\n-{80}\n")));
}

// Without /A a line that does not end within a whole buffer turns the file
// into text blocks from its start, as a line of 150 bytes or more does; the
// string in it is found.
TEST(TextLines, LineLongerThanTheBufferTurnsTheFileIntoBlocks) {
    SearchSession s;
    s.useStrings({"needle"});
    s.resultsToFile();
    std::string content;
    for (int i = 0; i < 1000; ++i) content += "short line\n";
    s.searchText(content + std::string(100, 'x') + "NEEDLE" + std::string(20000, 'y') + "\n");
    EXPECT_TRUE(s.program.record.readAsBinary);
    EXPECT_EQ(s.program.totals.totalMatchCount, 1u);
    EXPECT_EQ(s.results(), std::string(100, 'x') + "NEEDLE" + std::string(43, 'y'));
}

// Under /K a line longer than the buffer is longer than the limit: it is
// skipped whole and counted once, its last bytes too.
TEST(TextLines, LineLongerThanTheBufferIsSkippedWholeUnderTheLengthLimit) {
    SearchSession s;
    s.program.settings.treatAllAsText = true;
    s.program.settings.maxLineLength = 100;
    s.useStrings({"key"});
    s.resultsToFile();
    s.searchText("KEY a\r\n" + std::string(16384, 'x') + "KEY\r\nKEY b\r\n");
    EXPECT_EQ(s.results(), "KEY a\r\nKEY b\r\n");
    EXPECT_EQ(s.program.totals.totalRecordCount, 3u);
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
        EXPECT_EQ(s.program.activeExtractor == extractTextBlock, c.binary);
        EXPECT_EQ(s.program.totals.totalMatchCount, 1u);
    }
}

}  // namespace
}  // namespace qfx::test
