// The virtual screen: cursor, no-wrap writes, scrolling of the addressed
// area only, row save and restore, fills, and the scripted keyboard.
#include "host/memory/virtual_screen.h"

#include <gtest/gtest.h>

#include <csignal>
#include <vector>

namespace qfx {
namespace {

// Gives the tests a small screen of 5 rows and 10 columns, where wrapping, clipping and scrolling
// show after a few characters. The flag and the break line are declared before the screen because
// it is constructed from them. Tests write through the screen's calls, then compare cells, row
// texts, the cursor and the transcript, which also keeps what has scrolled away.
struct VirtualScreenTest : ::testing::Test {
    volatile std::sig_atomic_t flag = 0;
    BreakLine breakLine{&flag};
    VirtualScreen screen{breakLine, 5, 10};

    // Joins the two output values so that one comparison checks both. The position is relative to
    // the addressed area, window or whole screen.
    std::pair<int, int> cursor() {
        std::pair<int, int> at;
        screen.cursor(at.first, at.second);
        return at;
    }
    // Writes "0".."4" on the rows of the whole screen, one per row.
    void numberRows() {
        // Leaves the cursor at row 4, column 1, which the scrolling test relies on.
        for (int row = 0; row < 5; ++row) {
            screen.setCursor(row, 0);
            screen.writeChar(static_cast<uint8_t>('0' + row));
        }
    }
};

// A type of its own, so that the tests expecting a break cannot pass on some other exception.
struct BreakThrown {};
void throwBreak(void*) { throw BreakThrown{}; }

TEST_F(VirtualScreenTest, FreshScreenIsBlankInNormalAttributeWithCursorHome) {
    for (int row = 0; row < screen.rows(); ++row) {
        for (int column = 0; column < screen.columns(); ++column) {
            EXPECT_EQ(screen.cellAt(row, column).ch, ' ');
            EXPECT_EQ(screen.attributeAt(row, column), 0x07);
        }
    }
    EXPECT_EQ(cursor(), std::make_pair(0, 0));
    EXPECT_EQ(screen.attribute(), 0x07);
}

TEST_F(VirtualScreenTest, ControlBytesMoveTheCursorAndOtherBytesAreGlyphs) {
    screen.setAttribute(0x1E);
    // The backspace moves back onto 'b' and 'c' overwrites it. The last three bytes take a cell
    // each, which puts the cursor at column 5.
    screen.writeString("ab\bc\x01\x1b\x7f");
    EXPECT_EQ(screen.rowText(0), "ac\x01\x1b\x7f");
    EXPECT_EQ(screen.cellAt(0, 2).attr, 0x1E);
    EXPECT_EQ(cursor(), std::make_pair(0, 5));
    screen.writeString("\r\n");
    EXPECT_EQ(cursor(), std::make_pair(1, 0));
    screen.writeString("xy\n");  // LF alone keeps the column
    EXPECT_EQ(cursor(), std::make_pair(2, 2));
    screen.writeChar('\a');
    EXPECT_EQ(screen.beepCount(), 1);
    // The transcript holds the bytes as written, including the overwritten 'b' and the control
    // bytes.
    EXPECT_EQ(screen.transcript(), "ab\bc\x01\x1b\x7f\r\nxy\n\a");
}

TEST_F(VirtualScreenTest, NoWrapPastTheLastColumn) {
    // The last two of the twelve characters are dropped. The cursor rests at column 10, one past
    // the last cell, so the backspace below moves to column 9 and 'Z' replaces the '9'.
    screen.writeString("0123456789AB");
    EXPECT_EQ(screen.rowText(0), "0123456789");
    EXPECT_EQ(screen.rowText(1), "");
    EXPECT_EQ(cursor(), std::make_pair(0, 10));
    screen.writeChar('\b');
    screen.writeChar('Z');
    EXPECT_EQ(screen.rowText(0), "012345678Z");
    screen.setCursor(0, 7);
    // Three cells are left from column 7, so 47 of the 50 dashes are dropped.
    screen.writeRepeated('-', 50);
    EXPECT_EQ(screen.rowText(0), "0123456---");
    EXPECT_EQ(cursor(), std::make_pair(0, 10));
}

TEST_F(VirtualScreenTest, LineFeedOnTheLastRowScrollsTheWholeScreen) {
    numberRows();
    screen.setAttribute(0x1F);
    screen.writeChar('\n');
    EXPECT_EQ(screen.screenText(), "1\n2\n3\n4\n");
    EXPECT_EQ(screen.cellAt(4, 0).attr, 0x1F);  // the new row takes the current attribute
    // A line feed does not return the cursor to column 0; it keeps column 1.
    EXPECT_EQ(cursor(), std::make_pair(4, 1));
    EXPECT_EQ(screen.transcript().substr(0, 1), "0");  // scrolled away, still in the transcript
}

TEST_F(VirtualScreenTest, WindowScrollsAloneAndCursorIsRelativeToIt) {
    numberRows();
    // Both bounds are included: the window covers screen rows 1 to 3, with its own rows counted
    // from 0.
    screen.defineWindow(1, 3);
    screen.addressWindow();
    EXPECT_EQ(cursor(), std::make_pair(0, 0));
    screen.writeChar('a');
    EXPECT_EQ(screen.cellAt(1, 0).ch, 'a');
    screen.setCursor(9, 0);  // clamped to the window's last row
    EXPECT_EQ(cursor(), std::make_pair(2, 0));
    // The cursor is on the window's last row, so the line feed scrolls rows 1 to 3. The row with
    // 'a' goes, and rows 0 and 4 stay.
    screen.writeString("\r\nb");
    EXPECT_EQ(screen.screenText(), "0\n2\n3\nb\n4");
    screen.addressWholeScreen();
    EXPECT_EQ(cursor(), std::make_pair(0, 0));
    screen.setCursor(4, 0);
    // With the whole screen addressed, the same line feed moves all five rows and '0' goes too.
    screen.writeChar('\n');
    EXPECT_EQ(screen.screenText(), "2\n3\nb\n4\n");
}

TEST_F(VirtualScreenTest, SavedRowComesBackWithItsAttributes) {
    screen.setAttribute(0x70);
    screen.writeString("status");
    // Saving and restoring work on a full row, so the buffer needs one cell per column.
    std::vector<Cell> saved(static_cast<size_t>(screen.columns()));
    screen.saveRow(0, saved.data());
    screen.setCursor(0, 0);
    screen.fillCells(' ', 0x07, screen.columns());
    EXPECT_EQ(screen.rowText(0), "");
    screen.restoreRow(0, saved.data());
    EXPECT_EQ(screen.rowText(0), "status");
    EXPECT_EQ(screen.cellAt(0, 5).attr, 0x70);
    // The text covers columns 0 to 5; column 6 was never written in 0x70 and must come back as it
    // was.
    EXPECT_EQ(screen.cellAt(0, 6).attr, 0x07);
}

TEST_F(VirtualScreenTest, FillIsClippedAndLeavesCursorAndAttributeAlone) {
    screen.setAttribute(0x1E);
    screen.setCursor(2, 6);
    // Four cells fit from column 6, and the other 16 are clipped.
    screen.fillCells('*', 0x4F, 20);
    EXPECT_EQ(screen.rowText(2), "      ****");
    EXPECT_EQ(screen.cellAt(2, 9).attr, 0x4F);
    EXPECT_EQ(screen.cellAt(2, 5).attr, 0x07);
    EXPECT_EQ(cursor(), std::make_pair(2, 6));
    EXPECT_EQ(screen.attribute(), 0x1E);
}

TEST_F(VirtualScreenTest, CentredAndRightAlignedTextLeaveCellsPassedOver) {
    screen.writeString("##########");
    screen.setCursor(0, 0);
    // (10 - 2) / 2 = 4 cells are passed over. They keep their '#', so the padding is cursor
    // movement, not written blanks.
    screen.writeCentred("ab", 10);
    EXPECT_EQ(screen.rowText(0), "####ab####");
    screen.setCursor(1, 0);
    screen.writeRightAligned("xyz", 10);
    EXPECT_EQ(screen.rowText(1), "       xyz");
}

TEST_F(VirtualScreenTest, PresetsShowWhatTheUsersScreenHeld) {
    // The presets come before initialise, which must neither clear the attributes nor move the
    // cursor home.
    screen.presetAttribute(3, 0, 0x1F);
    screen.presetCursor(4, 2);
    screen.initialise();
    EXPECT_EQ(screen.attributeAt(3, 0), 0x1F);
    EXPECT_EQ(cursor(), std::make_pair(4, 2));
}

TEST_F(VirtualScreenTest, NewSizeKeepsTheRowsAboveTheWindowAndTheCursorsRowInView) {
    // Rows "0".."4", the window 1..4, the cursor on row `cursorRow`.
    const struct {
        // A row of the whole screen, as is cursorAfter; positions in the window are one less
        // because it starts at row 1.
        int cursorRow;
        int rows;
        int columns;
        const char* shown;  // rows joined by '\n'
        int cursorAfter;
    } cases[] = {
        {4, 3, 10, "0\n3\n4", 2},            // the window's top rows go
        {2, 3, 10, "0\n1\n2", 2},            // the rows below the cursor go first
        {3, 3, 10, "0\n2\n3", 2},            // then, still short, the top
        {4, 7, 10, "0\n1\n2\n3\n4\n\n", 4},  // blank rows at the bottom
        {4, 5, 1, "0\n1\n2\n3\n4", 4},       // narrower: cut at the new width
    };
    for (const auto& c : cases) {
        VirtualScreen fresh(breakLine, 5, 10);
        for (int row = 0; row < 5; ++row) {
            fresh.setCursor(row, 0);
            // The suffix makes the rows wide enough to be cut. At width 1 just the digit is left,
            // so removing the suffix below gives one form of expected text for all cases.
            fresh.writeString((std::to_string(row) + "-row").c_str());
        }
        fresh.defineWindow(1, 4);
        fresh.addressWindow();
        fresh.setCursor(c.cursorRow - 1, 2);
        // Rows are dropped below the cursor first, then from the window's top. From five rows to
        // three with the cursor on row 3, row 4 goes, then row 1; rows 0, 2 and 3 are left and the
        // cursor's row becomes row 2.
        fresh.changeSize(c.rows, c.columns);
        std::string shown = fresh.screenText();
        // Erasing brings the following text to the same position, so the search goes on from there
        // without a step.
        for (size_t at = 0; (at = shown.find("-row", at)) != std::string::npos;) shown.erase(at, 4);
        EXPECT_EQ(shown, c.shown) << c.cursorRow << " " << c.rows;
        int row = 0;
        int column = 0;
        fresh.cursor(row, column);
        EXPECT_EQ(row + 1, c.cursorAfter) << "the cursor stays with its row";
        // At width 1 the column becomes 1, just past the last cell, where a full row also leaves
        // the cursor.
        EXPECT_EQ(column, std::min(2, c.columns));
        // The window still reaches the last row: a line feed there scrolls
        // rows 1 to the end, row 0 stays.
        fresh.setCursor(c.rows - 2, 0);
        fresh.writeString("\r\n");
        EXPECT_EQ(fresh.rowText(0).substr(0, 1), "0");
        EXPECT_TRUE(fresh.keyAvailable());
        // A change of size puts one key code in the queue, so a program waiting for a key learns
        // of it.
        EXPECT_EQ(fresh.readKey(), kScreenResized);
        EXPECT_FALSE(fresh.keyAvailable());
    }
}

TEST_F(VirtualScreenTest, KeysComeInOrderThenNoKey) {
    screen.pushKeys("a\r");
    screen.pushKey(kExtendedKey + 72);
    std::vector<int> read;
    while (screen.keyAvailable()) read.push_back(screen.readKey());
    EXPECT_EQ(read, (std::vector<int>{'a', kKeyEnter, kExtendedKey + 72}));
    // An empty queue gives kNoKey at once; the call does not wait.
    EXPECT_EQ(screen.readKey(), kNoKey);
}

TEST_F(VirtualScreenTest, LineEditorStoresEchoesErasesAndBeepsWhenFull) {
    screen.pushKeys("ab\bcd\x05xyz\r");
    screen.pushKey(kExtendedKey + 75);  // left for the next reader
    char line[8];
    // With room for four characters, 'b' is erased and "acdx" fills the line. 'y' and 'z' are
    // refused with a beep each, while byte 0x05 is dropped silently.
    EXPECT_EQ(screen.readLine(line, 4), 4);
    EXPECT_STREQ(line, "acdx");
    EXPECT_EQ(screen.beepCount(), 2);
    // An erased character is echoed as backspace, blank, backspace. The refusal beeps leave
    // nothing in the transcript.
    EXPECT_EQ(screen.transcript(), "ab\b \bcdx\r\n");
}

TEST_F(VirtualScreenTest, BackspaceTakesAWholeUtf8CharacterWhenTypedTextIsUtf8) {
    // With UTF-8 on, one backspace removes two bytes in the first case and four in the second.
    // Bytes that form no valid character go one at a time, as they do with UTF-8 off.
    const struct {
        bool utf8;
        const char* keys;
        const char* answer;
    } cases[] = {
        {true, "caf\xc3\xa9\b\r", "caf"},
        {true, "\xe6\x97\xa5\xf0\x9f\x98\x80\b\r", "\xe6\x97\xa5"},
        {true, "x\xa9\b\r", "x"},                // a lone continuation byte is one character
        {true, "\xe0\x80\x80\b\r", "\xe0\x80"},  // an overlong form is no character
        {false, "caf\xc3\xa9\b\r", "caf\xc3"},
    };
    for (const auto& c : cases) {
        VirtualScreen fresh(breakLine, 5, 10);
        fresh.setTypedTextUtf8(c.utf8);
        fresh.pushKeys(c.keys);
        char line[16];
        fresh.readLine(line, 15);
        EXPECT_STREQ(line, c.answer) << c.keys;
        // Each byte was echoed into its own cell, so removing a four-byte character has to blank
        // four cells.
        EXPECT_EQ(fresh.rowText(0), c.answer) << "every byte removed is erased";
    }
}

TEST_F(VirtualScreenTest, LongAnswerEchoGoesOnOnTheNextRowAndBackspaceFollowsIt) {
    // A prompt of 6 columns on a 10-column row: the answer's fifth
    // character would fall past the last column.
    screen.setCursor(1, 0);
    screen.writeString("Files:");
    // "abcd" fills the prompt's row and the other ten letters fill the next. Six backspaces take
    // 'n' back to 'i', so "XY" follows "efgh".
    screen.pushKeys("abcdefghijklmn\b\b\b\b\b\bXY\r");
    char line[32];
    EXPECT_EQ(screen.readLine(line, 30), 10);
    EXPECT_STREQ(line, "abcdefghXY");
    EXPECT_EQ(screen.rowText(1), "Files:abcd");
    EXPECT_EQ(screen.rowText(2), "efghXY");
    EXPECT_EQ(screen.rowText(3), "");
    EXPECT_EQ(cursor(), std::make_pair(3, 0));  // Enter: below the answer

    // On the last row the echo scrolls; erased back onto the row above.
    screen.setCursor(4, 0);
    screen.writeString("Files:");
    // The 'e' needs a new row and scrolls the prompt up to row 3. The first backspace removes it,
    // the second goes back up to remove 'd', and 'Z' takes that cell.
    screen.pushKeys("abcde\b\bZ\r");
    EXPECT_EQ(screen.readLine(line, 30), 4);
    EXPECT_STREQ(line, "abcZ");
    EXPECT_EQ(screen.rowText(3), "Files:abcZ");
    EXPECT_EQ(screen.rowText(4), "");
}

TEST_F(VirtualScreenTest, BreakIsRaisedOnTheScheduledPoll) {
    breakLine.install(throwBreak, nullptr);
    // Each keyAvailable call is one poll: two answer normally and the third delivers the break.
    screen.raiseBreakAfterPolls(3);
    EXPECT_FALSE(screen.keyAvailable());
    EXPECT_FALSE(screen.keyAvailable());
    EXPECT_THROW(screen.keyAvailable(), BreakThrown);
    EXPECT_FALSE(screen.keyAvailable());  // delivered once
}

TEST_F(VirtualScreenTest, PendingBreakStopsTheNextScreenOperation) {
    breakLine.install(throwBreak, nullptr);
    // With zero polls the break is pending at once, without any keyboard call.
    screen.raiseBreakAfterPolls(0);
    EXPECT_THROW(screen.writeChar('x'), BreakThrown);
    // The break must come before the write takes effect, so neither the cell nor the transcript
    // has the 'x'.
    EXPECT_EQ(screen.rowText(0), "");
    EXPECT_EQ(screen.transcript(), "");
}

}  // namespace
}  // namespace qfx
