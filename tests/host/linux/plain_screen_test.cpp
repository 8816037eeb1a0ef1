// The plain screen through pipes: line ends, bare CRs, blanks for cursor
// moves, bytes passing unchanged, keys and answers from standard input,
// output sent on while a search goes on, and write errors.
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
        {"abc\r\n\r", "abc\n"},  // the line printer's LF then CR
        {"abc\n\r", "abc\n"},    // LF CR
        {"\r\n\r\n", "\n\n"},
        {"ab\rcd\r\n", "ab\rcd\n"},                    // a bare CR inside a line stays
        {"\rab\r\n", "\rab\n"},                        // at the start of a line too
        {"K1\r\r\n", "K1\r\n"},                        // a CR before the line end's own
        {"ab\r", "ab"},                                // a CR with nothing after it
        {"N\bNA\bA\a!", "N\bNA\bA\a!"},                // overstruck text and the bell pass
        {"\x1b[31m\x01\xff\t", "\x1b[31m\x01\xff\t"},  // record bytes unchanged
    };
    for (const Case& c : cases) {
        screen.writeString(c.written);
        EXPECT_EQ(shown(), c.shown) << testing::PrintToString(std::string(c.written));
        screen.writeString("\r\n\r");  // a fresh line, ended as the line printer ends one
        shown();
    }
}

// The leading line end is held: it goes out before the next output, or
// when the screen is restored with nothing after it; dropped, never.
TEST_F(PlainScreenTest, LeadingLineEndIsHeldUntilOutputFollowsOrDropped) {
    const struct {
        bool drop;
        const char* then;
        const char* shown;
    } cases[] = {{false, "banner\r\n\r", "\nbanner\n"}, {true, "record\r\n\r", "record\n"}, {false, "", "\n"}};
    for (const auto& c : cases) {
        Pipe out;
        PlainScreen plain{breakLine, PlainSetup{out.writer(), input.reader(), false}};
        plain.initialise();
        plain.holdLeadingLineEnd();
        plain.writeString("\r\n\r");
        plain.flush();
        EXPECT_EQ(out.drain(), "") << "held";
        if (c.drop) plain.dropLeadingLineEnd();
        plain.writeString(c.then);
        plain.restore();
        EXPECT_EQ(out.drain(), c.shown) << c.then;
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
    EXPECT_EQ(shown(), "*.TXT\nhello\n");     // each echo ends its line
}

// The echo of an answer ends its line, and the line end that follows it
// (the next prompt's, or none before the banner) is that one; a Backspace
// takes the echoed character back.
TEST_F(PlainScreenTest, EchoOfAnAnswerEndsItsLine) {
    const struct {
        const char* typed;
        const char* after;  // written after the answer
        const char* answer;
        const char* shown;
    } cases[] = {
        {"foo\n", "QFX", "foo", "Enter: foo\nQFX"},
        {"foo\n", "\r\nNext:\r\n", "foo", "Enter: foo\nNext:\n"},
        {"fox\bo\n", "", "foo", "Enter: foo\n"},
        {"\b\bab\b\b\bc\n", "", "c", "Enter: c\n"},
        {"\n", "\r\n", "", "Enter: \n"},
        {"cut", "\r\n", "cut", "Enter: cut\n"},  // the keys end within the answer
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::string(c.typed)));
        Pipe keys;
        PlainScreen echoing{breakLine, PlainSetup{output.writer(), keys.reader(), false}};
        echoing.initialise();
        keys.write(c.typed);
        keys.closeWriter();
        echoing.writeString("Enter: ");
        char line[32];
        echoing.readLine(line, 30);
        EXPECT_STREQ(line, c.answer);
        echoing.writeString(c.after);
        echoing.flush();
        EXPECT_EQ(output.drain(), c.shown);
    }
}

// A stream of NUL bytes (/dev/zero) is no input: the first one ends the
// keys, so a prompt does not wait for ever.
TEST(PlainScreen, NulFromAStreamEndsTheKeys) {
    const int zeros = ::open("/dev/zero", O_RDONLY);
    ASSERT_GE(zeros, 0);
    Pipe output;
    BreakLine breakLine;
    PlainScreen screen{breakLine, PlainSetup{output.writer(), zeros, false}};
    screen.initialise();
    EXPECT_EQ(screen.readKey(), kNoKey);
    char line[8];
    EXPECT_EQ(screen.readLine(line, 6), 0);
    screen.restore();
    ::close(zeros);
}

// Output that has waited 50 ms goes out at the keyboard polls (the clock
// is not read at every one), so a reader sees a match while a long search
// goes on.
TEST_F(PlainScreenTest, OutputThatHasWaitedGoesOutAtThePoll) {
    screen.flush();
    screen.writeString("found\r\n");
    ::usleep(2 * kSendIntervalMs * 1000);
    EXPECT_EQ(output.drain(), "");  // nothing goes out by itself
    for (int poll = 0; poll < 100; ++poll) EXPECT_FALSE(screen.keyAvailable());
    EXPECT_EQ(output.drain(), "found\n");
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

// Any other write error ends the run (with exit code 4) and says why on
// standard error, once; later output is dropped.
TEST(PlainScreen, OtherWriteErrorsEndTheRun) {
    const int full = ::open("/dev/full", O_WRONLY);
    ASSERT_GE(full, 0);
    Pipe errors;
    BreakLine breakLine;
    PlainSetup setup{full, -1, false};
    setup.errorFd = errors.writer();
    PlainScreen screen{breakLine, setup};
    screen.initialise();
    screen.writeString("dropped\r\n");
    try {
        screen.flush();
        ADD_FAILURE() << "no OutputFailed";
    } catch (const OutputFailed&) {
    }
    EXPECT_EQ(errors.drain(), "%QFX-ERR-writing standard output: No space left on device\n");
    screen.writeString("summary\r\n");
    EXPECT_NO_THROW(screen.flush());
    EXPECT_NO_THROW(screen.restore());
    EXPECT_EQ(errors.drain(), "");
    ::close(full);
}

}  // namespace
}  // namespace qfx
