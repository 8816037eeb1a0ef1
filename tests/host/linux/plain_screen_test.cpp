// The plain screen through pipes: line ends, bare CRs, blanks for cursor
// moves, bytes passing unchanged, keys from standard input, and a reader
// that leaves.
#include "host/linux/plain_screen.h"

#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <vector>

#include "host/output_closed.h"
#include "screen_pipes.h"

namespace qfx {
namespace {

using test::Pipe;

struct PlainScreenTest : ::testing::Test {
    Pipe output;
    Pipe input;
    BreakLine breakLine;
    PlainScreen screen{breakLine, PlainSetup{output.writer(), input.reader(), false}};

    void SetUp() override { screen.initialise(); }
    std::string shown() {
        screen.flush();
        return output.drain();
    }
};

TEST_F(PlainScreenTest, LineEndsComeOutAsOneNewline) {
    struct Case {
        const char* written;
        const char* shown;
    };
    const Case cases[] = {
        {"abc\r\n", "abc\n"},
        {"abc\r\n\r", "abc\n"},           // the line printer's LF then CR
        {"abc\n\r", "abc\n"},             // LF CR
        {"\r\n\r\n", "\n\n"},             // a CR at column 0 does nothing
        {"ab\rcd\r\n", "ab\rcd\n"},       // a bare CR inside a line stays
        {"ab\r", "ab"},                   // a CR with nothing after it
        {"x\a\by", "xy"},                 // no bell; BS only moves back
        {"\x1b[31m\x01\xff\t", "\x1b[31m\x01\xff\t"},  // record bytes unchanged
    };
    for (const Case& c : cases) {
        screen.writeString(c.written);
        EXPECT_EQ(shown(), c.shown) << testing::PrintToString(std::string(c.written));
        screen.writeString("\r\n");  // the next case on a fresh line
        shown();
    }
}

TEST_F(PlainScreenTest, CursorMovedRightLeavesBlanksAndNothingWraps) {
    screen.writeString("12");
    int row = 0;
    int column = 0;
    screen.cursor(row, column);
    screen.setCursor(row, column + 4);
    screen.writeChar('x');
    screen.setCursor(row, 1);  // back: nothing written can be taken back
    screen.writeChar('y');
    EXPECT_EQ(shown(), "12    xy");
    const std::string wide(5000, 'w');
    screen.writeString(wide.c_str());
    EXPECT_EQ(shown(), wide);
    EXPECT_TRUE(screen.isPlain());
    EXPECT_GT(screen.columns(), 1 << 20);
}

TEST_F(PlainScreenTest, KeysFromStandardInputWithEachLineEndOneEnter) {
    input.write("a\rb\nc\r\nd\r\r\n");
    input.closeWriter();
    std::vector<int> keys;
    for (int key; (key = screen.readKey()) != kNoKey;) keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<int>{'a', 13, 'b', 13, 'c', 13, 'd', 13, 13}));
    EXPECT_FALSE(screen.keyAvailable());
    EXPECT_EQ(screen.readKey(), kNoKey);
}

TEST_F(PlainScreenTest, PromptAnswersComeFromStandardInputUntilItEnds) {
    input.write("*.TXT\r\nhello\n");
    input.closeWriter();
    // The keyboard polls made while the usage screen prints take none of
    // the answers typed ahead.
    for (int i = 0; i < 100; ++i) EXPECT_FALSE(screen.keyAvailable());
    char line[32];
    EXPECT_EQ(screen.readLine(line, 30), 5);
    EXPECT_STREQ(line, "*.TXT");
    EXPECT_FALSE(screen.keyAvailable());
    EXPECT_EQ(screen.readLine(line, 30), 5);
    EXPECT_STREQ(line, "hello");
    EXPECT_EQ(screen.readLine(line, 30), 0);  // at the end a wait returns at once
    EXPECT_EQ(shown(), "*.TXT\rhello");  // the echo, its CRs at column 0 dropped
}

TEST(PlainScreen, NoKeysWhenStandardInputIsClosed) {
    Pipe output;
    BreakLine breakLine;
    PlainScreen screen{breakLine, PlainSetup{output.writer(), 999, false}};
    screen.initialise();
    EXPECT_FALSE(screen.keyAvailable());
    EXPECT_EQ(screen.readKey(), kNoKey);
}

TEST(PlainScreen, ReaderLeavingEndsTheRunOnce) {
    struct sigaction ignore {};
    struct sigaction previous {};
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGPIPE, &ignore, &previous);
    Pipe output;
    BreakLine breakLine;
    PlainScreen screen{breakLine, PlainSetup{output.writer(), -1, false}};
    screen.initialise();
    output.closeReader();
    screen.writeString("lost\r\n");
    try {
        screen.flush();
        ADD_FAILURE() << "no OutputClosed";
    } catch (const OutputClosed&) {
    }
    screen.writeString("summary\r\n");
    EXPECT_NO_THROW(screen.flush());
    EXPECT_NO_THROW(screen.restore());
    sigaction(SIGPIPE, &previous, nullptr);
}

TEST(PlainScreen, OtherWriteErrorsDropTheOutput) {
    const int full = ::open("/dev/full", O_WRONLY);
    ASSERT_GE(full, 0);
    BreakLine breakLine;
    PlainScreen screen{breakLine, PlainSetup{full, -1, false}};
    screen.initialise();
    screen.writeString("dropped\r\n");
    EXPECT_NO_THROW(screen.flush());
    screen.restore();
    ::close(full);
}

}  // namespace
}  // namespace qfx
