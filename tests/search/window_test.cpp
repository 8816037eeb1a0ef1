// Context windows: the lines before and after a matching record, extended
// by after-lines that match, never overlapping, moved down once by a refill
// and cut when the buffer cannot hold them; none for binary files.
#include <initializer_list>
#include <set>
#include <string>

#include "search/search_fixture.h"

namespace qfx::test {
namespace {

// The output file, with a "|" where each printed record begins (its first
// run starts at the record's start), so the windows can be told apart.
bool markingPrinter(OutputProgram& program, const uint8_t* bytes, size_t count) {
    if (bytes == program.buffer.bytes + program.record.start) {
        const uint8_t bar = '|';
        fileLinePrinter(program, &bar, 1);
    }
    return fileLinePrinter(program, bytes, count);
}

void useWindows(SearchSession& s, uint16_t before, uint16_t after) {
    RunSettings& settings = s.program.settings;
    settings.windowRequested = true;
    s.program.windowActive = true;
    settings.windowBefore = before;
    settings.windowAfter = after;
    settings.longLinesStayText = true;
}

void markedResults(SearchSession& s) {
    s.resultsToFile();
    s.program.settings.linePrinter = markingPrinter;
}

// Windows around the records holding "key", highlights in brackets.
void keyWindows(SearchSession& s, uint16_t before, uint16_t after) {
    useWindows(s, before, after);
    s.program.settings.bracketOpen = '[';
    s.program.settings.bracketClose = ']';
    s.useStrings({"key"});
    markedResults(s);
}

// Lines "line NN" of `length` bytes, " [KEY]" in those named (the brackets
// mark the highlights in the output).
struct NumberedLines {
    std::set<int> keyLines;
    size_t length = 0;  // 0: as short as the text

    std::string line(int i, bool highlighted) const {
        std::string text = std::string(i < 10 ? "line 0" : "line ") + std::to_string(i);
        const bool key = keyLines.count(i) != 0;
        if (key) text += " KEY";
        if (length != 0) text.resize(length - 2, '.');
        if (key && highlighted) text.replace(text.find("KEY"), 3, "[KEY]");
        return text + "\r\n";
    }
    std::string file(int count) const { return range(0, count - 1, false); }
    // Lines `from` to `to` as printed: one window.
    std::string window(int from, int to) const { return std::string("|").append(range(from, to, true)); }
    std::string range(int from, int to, bool highlighted) const {
        std::string text;
        for (int i = from; i <= to; ++i) text += line(i, highlighted);
        return text;
    }
};

TEST(Windows, TwoBeforeTwoAfterOnTwentyLines) {
    const NumberedLines l1011{{10, 11}}, l0515{{5, 15}}, l0508{{5, 8}}, l0509{{5, 9}};
    const struct {
        const char* what;
        const NumberedLines& lines;
        std::string windows;
    } cases[] = {
        {"line 11 extends the window", l1011, l1011.window(8, 13)},
        {"two windows", l0515, l0515.window(3, 7) + l0515.window(13, 17)},
        {"no before-lines printed twice", l0508, l0508.window(3, 7) + l0508.window(8, 10)},
        {"the second window starts after the first", l0509, l0509.window(3, 7) + l0509.window(8, 11)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SearchSession s;
        keyWindows(s, 2, 2);
        s.searchText(c.lines.file(20));
        EXPECT_EQ(s.results(), c.windows);
        EXPECT_EQ(s.program.totals.totalRecordCount, 20u);
        EXPECT_EQ(s.program.totals.totalMatchCount, 2u);
    }
}

// An after-line extends the window when it holds as many distinct strings
// as a record needs to print: under AND all of them, under OR any, also
// one already found in the record.
TEST(Windows, WhichAfterLinesExtendTheWindow) {
    const struct {
        const char* what;
        CombineMode mode;
        uint16_t before;
        uint16_t after;
        std::string content;
        std::string windows;
        uint64_t matches;
    } cases[] = {
        {"OR: a string new to the window", CombineMode::Or, 0, 1, "x one\r\ny two\r\nz\r\nw\r\n",
         "|x one\r\ny two\r\nz\r\n", 2},
        {"OR: the record's own string again", CombineMode::Or, 0, 1, "x one\r\ny one\r\nz\r\nw\r\n",
         "|x one\r\ny one\r\nz\r\n", 2},
        {"AND: one string of two does not extend", CombineMode::And, 0, 1, "one two\r\none\r\ntwo\r\nw\r\n",
         "|one two\r\none\r\n", 1},
        {"AND: both strings extend", CombineMode::And, 0, 1, "one two\r\ntwo one\r\nz\r\nw\r\n",
         "|one two\r\ntwo one\r\nz\r\n", 2},
        {"no lines around: each record alone", CombineMode::Or, 0, 0, "one\r\none\r\nz\r\n", "|one\r\n|one\r\n", 2},
        {"before-lines stop at the file start", CombineMode::Or, 3, 0, "a\r\none\r\nz\r\n", "|a\r\none\r\n", 1},
        {"after-lines stop at the file end", CombineMode::Or, 0, 5, "one\r\nz", "|one\r\nz\r\n", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SearchSession s;
        useWindows(s, c.before, c.after);
        s.program.settings.combineMode = c.mode;
        s.useStrings({"one", "two"});
        markedResults(s);
        s.searchText(c.content);
        EXPECT_EQ(s.results(), c.windows);
        EXPECT_EQ(s.program.totals.totalMatchCount, c.matches);
    }
}

// After-lines beyond the buffer end: the window moves to the buffer start
// with its record and its highlights, and the scan goes on in the new data.
TEST(Windows, WindowReachingBeyondTheBufferIsMovedByARefill) {
    // Line 157 ends at 7900, line 163 crosses the buffer end at 8192.
    const NumberedLines lines{{157, 163, 200}, 50};
    SearchSession s;
    keyWindows(s, 2, 8);
    s.searchText(lines.file(400));
    EXPECT_EQ(s.results(), lines.window(155, 171) + lines.window(198, 208));
    EXPECT_EQ(s.program.totals.totalRecordCount, 400u);
    EXPECT_EQ(s.program.totals.totalMatchCount, 3u);
}

// A line ending in the last 256 bytes of the buffer waits for the refill,
// which takes it to the buffer start with the lines a window shows before
// it. One ending a byte earlier is taken in place with them.
TEST(Windows, LineEndingInTheGuardZoneIsTakenAfterTheRefill) {
    const NumberedLines lines{{}, 64};  // lines 0 to 122 end at 7872
    const struct {
        size_t lineEnd;
        bool beforeLinesPrinted;
    } cases[] = {{7935, true}, {7936, true}, {7937, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lineEnd);
        std::string key = "line 123 KEY";
        key.resize(c.lineEnd - 7872 - 2, '.');
        key += "\r\n";
        std::string printed = key;
        printed.replace(printed.find("KEY"), 3, "[KEY]");
        SearchSession s;
        keyWindows(s, 2, 0);
        s.searchText(lines.range(0, 122, false) + key + lines.range(124, 140, false));
        std::string expected = "|";
        if (c.beforeLinesPrinted) expected += lines.range(121, 122, true);
        expected += printed;
        EXPECT_EQ(s.results(), expected);
        EXPECT_EQ(s.program.totals.totalRecordCount, 141u);
    }
}

// The refill for a record that does not fit the rest of the buffer keeps
// the lines a window would show before it, so the window shows them as
// those of any other record; never the lines of a window printed already,
// and only as many as let the record fit the buffer.
TEST(Windows, RefillKeepsTheBeforeLines) {
    const NumberedLines l7981{{79, 81}, 100}, l7679{{76, 79}, 100}, plain{{}, 100};
    // Line 78 holds KEY and is 7,800 bytes long: after line 77 it fits.
    const std::string dots(7798 - 11, '.');
    const std::string longKey = "line 78 KEY" + dots + "\r\n";
    const std::string longKeyPrinted = "line 78 [KEY]" + dots + "\r\n";
    const struct {
        const char* what;
        std::string content;
        uint16_t before;
        uint16_t after;
        std::string windows;
    } cases[] = {
        // Line 79 ends at 8000, in the guard zone.
        {"a line ending in the guard zone", l7981.file(100), 3, 3, l7981.window(76, 84)},
        {"not the lines of the window before", l7679.file(100), 3, 2, l7679.window(73, 78) + l7679.window(79, 81)},
        {"as many as fit", plain.range(0, 77, false) + longKey + plain.range(79, 99, false), 3, 0,
         plain.window(77, 77) + longKeyPrinted},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SearchSession s;
        keyWindows(s, c.before, c.after);
        // The long line's start in the first buffer would make it binary.
        s.program.settings.treatAllAsText = true;
        s.searchText(c.content);
        EXPECT_EQ(s.results(), c.windows);
        EXPECT_EQ(s.program.totals.totalRecordCount, 100u);
    }
}

// A window the buffer cannot hold even after one move ends after its last
// whole line; the line cut by the buffer end is searched as a record of its
// own and every line is printed once.
TEST(Windows, WindowLongerThanTheBufferEndsAtItsLastWholeLine) {
    NumberedLines lines{{}, 50};
    for (int i = 10; i < 300; ++i) lines.keyLines.insert(i);
    SearchSession s;
    keyWindows(s, 2, 2);
    s.searchText(lines.file(300));
    // The first window starts at byte 400 and moves down by 400 bytes: its
    // data then ends inside line 171 (at 8592 in the file).
    EXPECT_EQ(s.results(), lines.window(8, 170) + lines.window(171, 299));
    EXPECT_EQ(s.program.totals.totalRecordCount, 300u);
    EXPECT_EQ(s.program.totals.totalMatchCount, 290u);
}

TEST(Windows, BinaryFileShowsItsBlocksWithoutWindows) {
    SearchSession s;
    useWindows(s, 2, 2);
    s.useStrings({"key"});
    s.resultsToFile();
    // The long line makes the file binary.
    s.searchText("first block\x01KEY block\x01third\x01" + std::string(200, 'z') + "\r\n");
    EXPECT_FALSE(s.program.windowActive);
    EXPECT_EQ(s.results(), "KEY block");
}

}  // namespace
}  // namespace qfx::test
