// The screen side of the output: the screen line printer (tab stops, the
// right edge, continuation lines), the run screen's status line, the page
// prompt, the keyboard polls and the plain screen.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/exits.h"
#include "driver/lifecycle.h"
#include "output/output_world.h"
#include "output/paging.h"

namespace qfx::test {
namespace {

// Prints through the line-printer slot to a virtual screen and checks rows, attributes, the page
// count and the keys taken. The line printer tests need no setup and use the whole screen; once
// setupScreen has run, row 0 is the status line and output scrolls in the region below it. A full
// page puts a prompt on the last row and waits, and an ESC or a break leaves through AbortRequest,
// after which finishRun prints the summary. Pushed keys are seen by the polls made while printing,
// whereas queued answers are given only to a read with no key pending. The screen's text is
// recorded at each read, which shows what stood there during a wait.
const char kMorePrompt[] = "Hit any key for more (ESC to Quit)";
// Nineteen characters: on 80 columns it is centred from column 30.
const char kExitPrompt[] = "Hit Any KEY to EXIT";

// A tab always moves on: from column 5 it writes three blanks, and from column 8, already a tab
// stop, a full eight.
TEST(ScreenLinePrinter, TabWritesBlanksToTheNextMultipleOfEight) {
    const struct {
        const char* text;
        const char* shown;
    } cases[] = {
        {"abcde\tX", "abcde   X"},
        {"abcdefgh\tX", "abcdefgh        X"},
        {"\t\tX", "                X"},
    };
    for (const auto& c : cases) {
        OutputWorld world;
        world.print(c.text);
        EXPECT_EQ(world.screen.rowText(0), c.shown) << c.text;
    }
}

// After 80 characters the line is full but not yet wrapped. The tab brings the new line and writes
// no blanks on it, so X stands in column 0.
TEST(ScreenLinePrinter, TabPastTheLastColumnStartsANewLineForTheNextByte) {
    OutputWorld world;
    world.print(std::string(80, 'a') + "\tX");
    EXPECT_EQ(world.screen.rowText(0), std::string(80, 'a'));
    EXPECT_EQ(world.screen.rowText(1), "X");
}

TEST(ScreenLinePrinter, LineAsWideAsTheScreenIsFollowedByAnEmptyLine) {
    OutputWorld world;
    // Longer than anything printed here, so the count can be read without a prompt coming up.
    world.settings().pageLength = 100;
    world.print(std::string(80, 'x') + "\r\n");
    // The right-edge test fires on the CR; both new lines count for paging.
    EXPECT_EQ(world.program->paging.linesOnPage, 2);
    world.print("next\r\n");
    EXPECT_EQ(world.screen.rowText(0), std::string(80, 'x'));
    EXPECT_EQ(world.screen.rowText(1), "");
    EXPECT_EQ(world.screen.rowText(2), "next");
}

// A wrap counts as a line just like a line end: 80 + 10 characters and one LF make 2. With line
// numbers active, the continuation is indented by the width of 5 and its blank, even though no
// number was printed before it.
TEST(ScreenLinePrinter, WrappedRecordCountsEveryRowAndIndentsUnderLineNumbers) {
    const struct {
        bool lineNumbers;
        const char* secondRow;
    } cases[] = {
        {false, "bbbbbbbbbb"},
        // Width 5: continuation lines start in column 6.
        {true, "      bbbbbbbbbb"},
    };
    for (const auto& c : cases) {
        OutputWorld world;
        world.settings().pageLength = 100;
        world.program->render.lineNumbersActive = c.lineNumbers;
        world.print(std::string(80, 'a') + std::string(10, 'b') + "\n");
        EXPECT_EQ(world.screen.rowText(1), c.secondRow);
        EXPECT_EQ(world.program->paging.linesOnPage, 2);
    }
    OutputWorld world;
    world.settings().pageLength = 100;
    // 200 characters fill two rows and 40 columns of a third. The CR comes well before the right
    // edge, so there is no extra empty line and the count is 3.
    world.print(std::string(200, 'c') + "\r\n");
    EXPECT_EQ(world.program->paging.linesOnPage, 3);
    EXPECT_EQ(world.screen.rowText(2), std::string(40, 'c'));
}

TEST(RunScreen, StatusLineStandsOverTheOutputRegion) {
    OutputWorld world;
    world.screen.presetCursor(5, 0);
    setupScreen(world.prog());
    // The 15-character message starts in column 32, which is (80 - 15) / 2, and the version takes
    // the last five columns.
    EXPECT_EQ(world.screen.rowText(0), std::string(32, ' ') + "Hit ESC to Quit" + std::string(28, ' ') + "V1.50");
    EXPECT_EQ(world.attributes(0, 0, 80), std::string(80, 'S'));
    // The cursor keeps its place on the screen, counted from the region.
    world.print("X");
    // The cell is addressed by its row on the whole screen, while the cursor is now counted from
    // the region, which begins at row 1; setup has to convert between the two.
    EXPECT_EQ(world.screen.cellAt(5, 0).ch, 'X');

    showFileName(world.prog(), "LONGNAME.TXT");
    showStatusMessage(world.prog(), kExitPrompt);
    EXPECT_EQ(world.screen.rowText(0),
              "LONGNAME.TXT" + std::string(18, ' ') + kExitPrompt + std::string(26, ' ') + "V1.50");
    EXPECT_EQ(world.attributes(0, 0, 80), std::string(80, 'S'));
    // Drawing on the status line must leave the output cursor and colour as they were: Y follows X
    // directly and is in the normal colour.
    world.print("Y");
    EXPECT_EQ(world.screen.cellAt(5, 1).ch, 'Y');
    EXPECT_EQ(world.screen.cellAt(5, 1).attr, 0x07);
}

// At 40 columns "Hit ESC to Quit" ends in column 31 and leaves room for the version from column
// 35. The exit prompt would run to column 36, so the version is dropped. At 30 columns the name is
// cut to ten characters and a blank, and at 15 there is no name and even the message is cut.
TEST(RunScreen, NarrowRowsKeepNameMessageAndVersionApart) {
    // The version gives way first, then the name field; the message stays
    // whole wherever it fits.
    const struct {
        int width;
        const char* message;
        std::string row;
    } cases[] = {
        {40, "Hit ESC to Quit", "LONGNAME.TXT     Hit ESC to Quit   V1.50"},
        {40, kExitPrompt, "LONGNAME.TXT      Hit Any KEY to EXIT"},
        {30, kExitPrompt, "LONGNAME.T Hit Any KEY to EXIT"},
        {15, kExitPrompt, "Hit Any KEY to"},
    };
    for (const auto& c : cases) {
        OutputWorld world(25, c.width);
        setupScreen(world.prog());
        showFileName(world.prog(), "LONGNAME.TXT");
        showStatusMessage(world.prog(), c.message);
        EXPECT_EQ(world.screen.rowText(0), c.row) << c.width;
        // A later name keeps to the field the message leaves it.
        showFileName(world.prog(), "LONGNAME.TXT");
        EXPECT_EQ(world.screen.rowText(0), c.row) << c.width;
        // Blank cells count too: the whole row keeps the status colour after it has been laid out
        // again.
        EXPECT_EQ(world.attributes(0, 0, c.width), std::string(c.width, 'S'));
    }
}

TEST(RunScreen, ScreensWiderThan1024ColumnsAreUsedInFull) {
    OutputWorld world(25, 1500);
    setupScreen(world.prog());
    EXPECT_EQ(world.screen.rowText(0).substr(1495), "V1.50");
    world.print(std::string(1400, 'x') + "\r\n");
    EXPECT_EQ(world.screen.rowText(1), std::string(1400, 'x'));
    // An empty second row shows that the 1400 characters neither wrapped nor were split at some
    // smaller limit.
    EXPECT_EQ(world.screen.rowText(2), "");
}

// Row 0 belongs to the status line, so the cursor moves down one row and keeps its column.
TEST(RunScreen, CursorOnTheTopRowGoesToTheRegionsFirstRow) {
    OutputWorld world;
    world.screen.presetCursor(0, 3);
    setupScreen(world.prog());
    world.print("X");
    EXPECT_EQ(world.screen.cellAt(1, 3).ch, 'X');
}

// One row is taken by the status line and the last one is kept free for the page prompt, so 25
// rows give a page of 23.
TEST(RunScreen, DefaultPageIsTwoRowsShortOfTheScreen) {
    for (const int rows : {25, 43, 50}) {
        OutputWorld world(rows, 80);
        setupScreen(world.prog());
        EXPECT_EQ(world.settings().defaultPageLength, rows - 2);
    }
}

// Starts every test with a new world whose run screen is already set up. The page of 23 lines is
// the default for 25 rows, entered by hand because no command line with /P is read here.
class PagedOutput : public ::testing::Test {
protected:
    void SetUp() override {
        std::strcpy(world.settings().startDirectory, "C:\\");
        setupScreen(world.prog());
        world.settings().pageLength = 23;
    }
    // Both ends are included. Each line is short enough for one row, so the number of lines equals
    // the page count.
    void printLines(int from, int to) {
        for (int i = from; i <= to; ++i) world.print("line " + std::to_string(i) + "\r\n");
    }

    OutputWorld world;
};

TEST_F(PagedOutput, PromptOnTheLastRowAfterEveryTwentyThreeLines) {
    world.screen.answers = {' '};
    printLines(1, 22);
    // No read at all after 22 lines: the prompt comes with the end of the 23rd, not before.
    EXPECT_TRUE(world.screen.shownAtRead.empty());
    printLines(23, 23);
    ASSERT_EQ(world.screen.shownAtRead.size(), 1u);
    // While the prompt waits: the status line blank, the 23 lines above it.
    const std::string& shown = world.screen.shownAtRead[0];
    // Rows are joined by line feeds without their trailing blanks, so the empty start stands for
    // the blank status line in row 0. The prompt's 34 characters are centred from column 23.
    std::string expected = "";
    for (int i = 1; i <= 23; ++i) expected += "\nline " + std::to_string(i);
    expected += "\n" + std::string(23, ' ') + kMorePrompt;
    EXPECT_EQ(shown, expected);

    // Any key: the rows come back and the output goes on below.
    EXPECT_EQ(world.screen.rowText(24), "");
    EXPECT_NE(world.screen.rowText(0).find("Hit ESC to Quit"), std::string::npos);
    printLines(24, 24);
    EXPECT_EQ(world.screen.rowText(23), "line 24");
    EXPECT_EQ(world.screen.rowText(1), "line 2");
    EXPECT_EQ(world.screen.shownAtRead.size(), 1u);
    printLines(25, 46);
    EXPECT_EQ(world.screen.shownAtRead.size(), 2u);
}

TEST_F(PagedOutput, EscAtThePromptAbortsWithoutAnExitPrompt) {
    world.screen.answers = {kKeyEscape, 'q'};
    printLines(1, 22);
    EXPECT_THROW(printLines(23, 23), AbortRequest);
    // A page length of zero ends the paging, so the summary that follows cannot stop at another
    // prompt.
    EXPECT_EQ(world.settings().pageLength, 0);
    // The status line stays blank after the ESC; with no exit prompt to come, nothing is put back
    // on it.
    EXPECT_EQ(world.screen.rowText(0), "");

    finishRun(world.prog());
    EXPECT_EQ(occurrences(world.screen.transcript(), kExitPrompt), 0u);
    EXPECT_NE(world.screen.transcript().find("Elapsed Time"), std::string::npos);
    // The key after the ESC was never asked for.
    EXPECT_EQ(world.screen.answers.size(), 1u);
}

TEST_F(PagedOutput, EscDuringOutputStillShowsTheExitPromptAndWaitsForOneKey) {
    // These keys are pending while lines are printed: the polls drop 'a' and 'b', and the ESC
    // behind them aborts before the five lines are out.
    world.screen.pushKeys("ab\x1b");
    EXPECT_THROW(printLines(1, 5), AbortRequest);
    // Set only after the abort, for the exit prompt to take. Unlike an ESC at the page prompt,
    // this one does not cancel the final wait.
    world.screen.answers = {'x', 'y'};
    finishRun(world.prog());
    EXPECT_EQ(occurrences(world.screen.transcript(), kExitPrompt), 1u);
    EXPECT_NE(world.screen.rowText(0).find(kExitPrompt), std::string::npos);
    EXPECT_EQ(world.screen.answers.size(), 1u);  // one key taken
}

TEST_F(PagedOutput, BreakAtThePromptPutsTheRunScreenBackBeforeTheAbort) {
    // The handler throws from inside the key read, so the exception passes through the waiting
    // prompt, which has to restore the status line and the region on the way out.
    world.host.breakLine.install([](void*) { throw AbortRequest{}; }, nullptr);
    showFileName(world.prog(), "BIG.TXT");
    world.screen.answers = {WatchedScreen::kBreakDuringWait, 'x'};
    printLines(1, 22);
    EXPECT_THROW(printLines(23, 23), AbortRequest);
    world.host.breakLine.remove();
    // The summary scrolls the output region, not the whole screen, and the
    // exit prompt stands on an intact status line.
    finishRun(world.prog());
    const std::string top = world.screen.rowText(0);
    // Searching backwards from position 0 can match only at the very start, so this checks that
    // the row begins with the file name.
    EXPECT_EQ(top.rfind("BIG.TXT ", 0), 0u) << top;
    EXPECT_NE(top.find(kExitPrompt), std::string::npos) << top;
    EXPECT_EQ(world.screen.screenText().find(kMorePrompt), std::string::npos);
    EXPECT_NE(world.screen.screenText().find("Elapsed Time"), std::string::npos);
    EXPECT_EQ(world.screen.answers.size(), 0u);  // the exit prompt took its key
}

// A resized screen: the status line is laid out for the new width, the
// output goes on below the lines still in view, and the page follows the
// rows when /P gave no number.
TEST_F(PagedOutput, ResizeDuringOutputLaysTheScreenOutAgain) {
    // Runs once with the page following the screen and once with a fixed page of 23. The local
    // world hides the fixture's, so each pass starts on a fresh 25-row screen.
    for (const bool defaultPage : {true, false}) {
        OutputWorld world;
        std::strcpy(world.settings().startDirectory, "C:\\");
        setupScreen(world.prog());
        world.settings().pageLength = 23;
        world.settings().pageFollowsScreen = defaultPage;
        world.screen.answers = {' '};
        for (int i = 1; i <= 10; ++i) world.print("line " + std::to_string(i) + "\r\n");
        world.screen.changeSize(15, 60);
        // The new size is taken up while printing: this line already finds the status line laid
        // out for 60 columns and the page set to 15 - 2 = 13.
        world.print("line 11\r\n");
        EXPECT_EQ(world.settings().pageLength, defaultPage ? 13 : 23);
        EXPECT_EQ(world.screen.rowText(0), std::string(22, ' ') + "Hit ESC to Quit" + std::string(18, ' ') + "V1.50");
        for (int i = 12; i <= 13; ++i) world.print("line " + std::to_string(i) + "\r\n");
        if (!defaultPage) {
            EXPECT_EQ(world.screen.screenText().find(kMorePrompt), std::string::npos);
            continue;
        }
        // Thirteen lines: the prompt on the new last row, under them.
        ASSERT_FALSE(world.screen.shownAtRead.empty());
        std::string expected;
        for (int i = 1; i <= 13; ++i) expected += "\nline " + std::to_string(i);
        EXPECT_EQ(world.screen.shownAtRead.back(), expected + "\n" + std::string(13, ' ') + kMorePrompt);
    }
}

// On 15 rows there is room for 13 lines between the blank top row and the prompt, so 11 to 23 stay
// in view. On 30 rows all 23 stay where they were, and the prompt moves down to row 29.
TEST_F(PagedOutput, ResizeWhileThePromptWaitsMovesItToTheNewLastRow) {
    const struct {
        int rows;
        int columns;
        int firstLineShown;  // on row 1 while the prompt waits
    } cases[] = {{15, 60, 11}, {30, 100, 1}};
    for (const auto& c : cases) {
        OutputWorld world;
        std::strcpy(world.settings().startDirectory, "C:\\");
        setupScreen(world.prog());
        world.settings().pageLength = 23;
        world.settings().pageFollowsScreen = true;
        world.screen.resizeRows = c.rows;
        world.screen.resizeColumns = c.columns;
        world.screen.answers = {WatchedScreen::kResizeDuringWait, ' '};
        for (int i = 1; i <= 23; ++i) world.print("line " + std::to_string(i) + "\r\n");
        // Two reads: the first is broken off by the resize, and the prompt is drawn again at the
        // new size before the second.
        ASSERT_EQ(world.screen.shownAtRead.size(), 2u) << c.rows;
        std::string expected;
        for (int i = c.firstLineShown; i <= 23; ++i) expected += "\nline " + std::to_string(i);
        // Line feeds from the last text row down to the prompt row: 14 - 13 = 1 on 15 rows, 29 -
        // 23 = 6 on 30.
        expected += std::string(static_cast<size_t>(c.rows - 1 - (24 - c.firstLineShown)), '\n');
        const size_t centred = static_cast<size_t>(c.columns - 34) / 2;
        EXPECT_EQ(world.screen.shownAtRead[1], expected + std::string(centred, ' ') + kMorePrompt) << c.rows;
        // Any key: the run screen back at the new size, the output below
        // the last line.
        const size_t quitAt = static_cast<size_t>(c.columns - 15) / 2;
        // The 20 taken off the width are the 15 characters of the message and the 5 of the
        // version: on 60 columns that leaves 22 blanks before the message and 18 after it.
        EXPECT_EQ(world.screen.rowText(0), std::string(quitAt, ' ') + "Hit ESC to Quit" +
                                               std::string(static_cast<size_t>(c.columns) - 20 - quitAt, ' ') +
                                               "V1.50");
        EXPECT_EQ(world.settings().pageLength, c.rows - 2);
        world.print("next");
        EXPECT_EQ(world.screen.rowText(24 - c.firstLineShown + 1), "next") << c.rows;
    }
}

TEST(PageBeforeTheRunScreen, PromptUsesTheWholeScreenAndOutputGoesOnBelow) {
    // The usage screen and the documentation page before the status line
    // and the output region exist.
    OutputWorld world;
    world.settings().pageLength = 3;
    world.screen.answers = {' '};
    world.print("one\r\ntwo\r\nthree\r\n");
    ASSERT_EQ(world.screen.shownAtRead.size(), 1u);
    // Even without a status line the top row is blanked during the wait, so "one" is missing here.
    // The 22 line feeds lead from row 2 to the prompt on row 24.
    EXPECT_EQ(world.screen.shownAtRead[0], "\ntwo\nthree" + std::string(22, '\n') + std::string(23, ' ') + kMorePrompt);
    world.print("four");
    // The top row was saved and is back after the key, and the output goes on in row 3 as if there
    // had been no prompt.
    EXPECT_EQ(world.screen.rowText(0), "one");
    EXPECT_EQ(world.screen.rowText(3), "four");
}

TEST(KeyboardPoll, EscAndCtrlCAbortOtherKeysAreDiscarded) {
    const struct {
        int key;
        bool aborts;
    } cases[] = {{kKeyEscape, true}, {kKeyCtrlC, true}, {'x', false}, {kExtendedKey + 0x48, false}};
    for (const auto& c : cases) {
        OutputWorld world;
        world.screen.pushKey(c.key);
        if (c.aborts) {
            EXPECT_THROW(pollKeyboard(world.prog()), AbortRequest) << c.key;
        } else {
            EXPECT_NO_THROW(pollKeyboard(world.prog())) << c.key;
        }
        // The poll takes the key in every case, also when it aborts, so a later wait is not
        // answered by an old key.
        EXPECT_FALSE(world.screen.keyAvailable());
    }
}

TEST(KeyboardPoll, CtrlSPausesBeforeTheNextByteAndEscThereOnlyResumes) {
    OutputWorld world;
    // The poll takes the Ctrl-S and only requests a pause; the pause then takes the ESC as an
    // ordinary key to go on.
    world.screen.pushKeys("\x13\x1b");
    EXPECT_NO_THROW(world.print("abc"));
    // Two reads: the poll that took Ctrl-S, then the pause, before "a".
    ASSERT_EQ(world.screen.shownAtRead.size(), 2u);
    EXPECT_EQ(world.screen.shownAtRead[1].find("abc"), std::string::npos);
    EXPECT_EQ(world.screen.rowText(0), "abc");
    EXPECT_FALSE(world.program->paging.pauseRequested);

    // The same key with no pause on: now the poll sees it and aborts.
    world.screen.pushKeys("\x1b");
    EXPECT_THROW(world.print("d"), AbortRequest);
}

TEST(KeyboardPoll, BreakDuringAPauseEndsTheRunThroughTheAbortPath) {
    OutputWorld world;
    std::strcpy(world.settings().startDirectory, "C:\\");
    world.host.breakLine.install([](void*) { throw AbortRequest{}; }, nullptr);
    world.screen.pushKeys("\x13");
    // Once the poll has taken the Ctrl-S no key is pending, so the pause gets the break from the
    // answers.
    world.screen.answers = {WatchedScreen::kBreakDuringWait, 'x'};
    EXPECT_THROW(world.print("abc"), AbortRequest);
    world.host.breakLine.remove();
    // The request has to be cleared although the wait ended in an exception; left set, the next
    // byte printed would pause again.
    EXPECT_FALSE(world.program->paging.pauseRequested);
    // The abort's line break and the summary do not wait again.
    printNewline(world.prog());
    finishRun(world.prog());
    EXPECT_NE(world.screen.transcript().find("Elapsed Time"), std::string::npos);
    // The 'x' was not taken, so neither the line break nor the summary waited for a key.
    EXPECT_EQ(world.screen.answers.size(), 1u);
}

TEST(PlainScreen, NoStatusLineNoPromptsAndNoWaits) {
    OutputWorld world;
    // Set before setupScreen, so that no status line or region is laid out from the start.
    world.screen.plain = true;
    setupScreen(world.prog());
    showFileName(world.prog(), "A.TXT");
    showStatusMessage(world.prog(), "Hit ESC to Quit");
    // Three lines pass a page of two, which would bring up the prompt on any other screen.
    world.settings().pageLength = 2;
    world.print("one\r\ntwo\r\nthree\r\n");
    exitPrompt(world.prog());
    EXPECT_TRUE(world.screen.shownAtRead.empty());
    EXPECT_EQ(world.screen.screenText().find("Hit"), std::string::npos);
    EXPECT_EQ(world.screen.screenText().find("V1.50"), std::string::npos);
    // Without a status line the output begins in row 0.
    EXPECT_EQ(world.screen.rowText(0), "one");
}

}  // namespace
}  // namespace qfx::test
