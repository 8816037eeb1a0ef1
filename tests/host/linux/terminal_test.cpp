// The terminal screen drawn into a pipe: the PC character set in UTF-8,
// UTF-8 text with its blank columns, attributes with and without colour,
// the scroll region, keys and escape sequences, the cursor report, the
// terminal's modes, and the terminal given back.
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>

#include <clocale>
#include <cstdlib>
#include <string>
#include <vector>

#include "host/linux/cp437.h"
#include "host/linux/linux_signals.h"
#include "host/linux/plain_screen.h"
#include "host/linux/terminal_screen.h"
#include "screen_pipes.h"

namespace qfx {
namespace {

using test::Pipe;

// The UTF-8 locale for the cases that need wcwidth, put back afterwards.
struct Utf8Locale {
    Utf8Locale() : previous(std::setlocale(LC_CTYPE, nullptr)) { std::setlocale(LC_CTYPE, "C.UTF-8"); }
    ~Utf8Locale() { std::setlocale(LC_CTYPE, previous.c_str()); }
    std::string previous;
};

struct Terminal {
    explicit Terminal(bool utf8 = false, bool colour = true, int rows = 5, int columns = 10, int keyFd = -1) {
        setup.outputFd = output.writer();
        setup.keyFd = keyFd;
        setup.rows = rows;
        setup.columns = columns;
        setup.utf8 = utf8;
        setup.colour = colour;
        setup.askCursor = false;
        screen = std::make_unique<TerminalScreen>(breakLine, setup);
    }
    void start() {
        screen->initialise();
        screen->setCursor(0, 0);
        shown();
    }
    std::string shown() {
        screen->flush();
        return output.drain();
    }

    Pipe output;
    BreakLine breakLine;
    TerminalSetup setup;
    std::unique_ptr<TerminalScreen> screen;
};

// Removes the CSI sequences and CRs the screen moves the cursor with,
// leaving the text drawn (with the blanks it redraws after a change cut
// off).
std::string textOf(const std::string& output) {
    std::string text;
    for (size_t i = 0; i < output.size(); ++i) {
        if (output[i] == '\033' && i + 1 < output.size() && output[i + 1] == '[') {
            i += 2;
            while (i < output.size() && !(output[i] >= 0x40 && output[i] <= 0x7E)) ++i;
            continue;
        }
        if (output[i] != '\r') text += output[i];
    }
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
}

TEST(TerminalScreen, BytesOutsideAsciiShowAsPcGlyphsInUtf8) {
    Terminal terminal;
    terminal.start();
    terminal.screen->writeString("\x01\x1b\xb3\xdb\xe1 \xc3\xa9");
    EXPECT_EQ(textOf(terminal.shown()), "☺←│█ß ├⌐");  // UTF-8 text is not read as such here
}

TEST(TerminalScreen, NoRawControlByteReachesTheTerminal) {
    for (const bool utf8 : {false, true}) {
        Utf8Locale locale;
        Terminal terminal(utf8, true, 6, 64);
        terminal.start();
        for (int byte = 0; byte < 256; ++byte) {
            if (byte % 63 == 0) terminal.screen->setCursor(byte / 63, 0);
            const bool movesTheCursor = byte == 7 || byte == 8 || byte == 10 || byte == 13;
            terminal.screen->writeChar(static_cast<uint8_t>(movesTheCursor ? 'x' : byte));
        }
        const std::string text = textOf(terminal.shown());
        const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
        for (size_t at = 0; at < text.size();) {
            char32_t codePoint = bytes[at];
            size_t length = 1;
            if (codePoint >= 0x80) length = decodeUtf8(bytes + at, text.size() - at, codePoint);
            ASSERT_GT(length, 0u) << "invalid UTF-8 at " << at;
            EXPECT_FALSE(codePoint < 32 || (codePoint >= 0x7F && codePoint < 0xA0))
                << "raw control " << static_cast<uint32_t>(codePoint);
            at += length;
        }
    }
}

TEST(TerminalScreen, Utf8CharactersKeepEveryCellInItsColumn) {
    Utf8Locale locale;
    struct Case {
        const char* written;
        const char* shown;
    };
    const Case cases[] = {
        {"\xc3\xa9x", "\xc3\xa9 x"},                   // é: 2 bytes, 1 column
        {"\xe6\x97\xa5x", "\xe6\x97\xa5 x"},           // 日: 3 bytes, 2 columns
        {"\xf0\x9f\x98\x80x", "\xf0\x9f\x98\x80  x"},  // 😀: 4 bytes, 2 columns
        {"\xc3x", "├x"},                               // broken sequence
        {"\xed\xa0\x80", "φá\u00c7"},                  // a surrogate is no character
        {"a\xcc\x81", "a╠ü"},                          // no column of its own
    };
    for (const Case& c : cases) {
        Terminal terminal(true);
        terminal.start();
        terminal.screen->writeString(c.written);
        EXPECT_EQ(textOf(terminal.shown()), c.shown) << c.written;
    }
}

TEST(TerminalScreen, Utf8CharacterSplitAcrossWritesIsRedrawnWhole) {
    Utf8Locale locale;
    Terminal terminal(true);
    terminal.start();
    terminal.screen->writeString("ab\xc3");
    EXPECT_EQ(textOf(terminal.shown()), "ab├");
    terminal.screen->writeString("\xa9y");
    EXPECT_EQ(textOf(terminal.shown()), "ab\xc3\xa9 y");
    terminal.screen->setCursor(0, 3);
    terminal.screen->writeChar('z');  // splits it again
    EXPECT_EQ(textOf(terminal.shown()), "ab├zy");
}

TEST(TerminalScreen, AttributesMapToTheTerminalsOwnColoursOrAnsiColours) {
    struct Case {
        uint8_t attr;
        bool colour;
        const char* sequence;
    };
    const Case cases[] = {
        {0x07, true, "\033[0m"},         {0x0F, true, "\033[0;1m"},     {0x70, true, "\033[0;7m"},
        {0x87, true, "\033[0;5m"},       {0x1E, true, "\033[0;93;44m"}, {0x4A, true, "\033[0;92;41m"},
        {0x9C, true, "\033[0;91;44;5m"}, {0x01, true, "\033[0;34;40m"}, {0x1E, false, "\033[0;1;7m"},
        {0x04, false, "\033[0m"},        {0x0F, false, "\033[0;1m"},    {0x87, false, "\033[0;5m"},
    };
    for (const Case& c : cases) {
        Terminal terminal(false, c.colour);
        terminal.start();
        terminal.screen->setAttribute(c.attr == 0x07 ? 0x70 : 0x07);  // something else first
        terminal.screen->writeChar('-');
        terminal.screen->setAttribute(c.attr);
        terminal.screen->writeChar('X');
        const std::string output = terminal.shown();
        EXPECT_NE(output.find(std::string(c.sequence) + "X"), std::string::npos)
            << std::hex << int(c.attr) << " colour " << c.colour << ": " << testing::PrintToString(output);
    }
}

TEST(TerminalScreen, StatusRowIsDrawnBlankByBlank) {
    Terminal terminal;
    terminal.start();
    terminal.screen->fillCells(' ', 0x70, 10);
    const std::string output = terminal.shown();
    EXPECT_NE(output.find("\033[0;7m          "), std::string::npos) << testing::PrintToString(output);
    EXPECT_EQ(output.find("\033[K"), std::string::npos);
}

TEST(TerminalScreen, WindowScrollsAsTheTerminalsScrollRegion) {
    Terminal terminal;
    terminal.start();
    terminal.screen->fillCells(' ', 0x70, 10);
    terminal.screen->writeString("status");
    terminal.screen->defineWindow(1, 4);
    terminal.screen->addressWindow();
    terminal.screen->writeString("a\r\nb\r\nc\r\nd");
    terminal.shown();
    terminal.screen->writeString("\r\n");
    std::string output = terminal.shown();
    EXPECT_NE(output.find("\033[2;5r"), std::string::npos) << testing::PrintToString(output);
    EXPECT_NE(output.find('\n'), std::string::npos);
    EXPECT_EQ(output.find("status"), std::string::npos);  // the status row is not redrawn
    terminal.screen->writeString("e\r\n");
    output = terminal.shown();
    EXPECT_EQ(output.find('r'), std::string::npos) << "region set once";
    terminal.screen->addressWholeScreen();
    terminal.screen->setCursor(4, 0);
    terminal.screen->writeChar('\n');
    EXPECT_NE(terminal.shown().find("\033[1;5r"), std::string::npos);
}

TEST(TerminalScreen, ColumnIsSetAgainAfterAScroll) {
    // A terminal may send the scrolling LF on as CR LF.
    Terminal terminal;
    terminal.start();
    terminal.screen->setCursor(4, 0);
    terminal.screen->writeString("ab");
    terminal.shown();
    terminal.screen->writeString("\nc");
    const std::string output = terminal.shown();
    const size_t lineFeed = output.find('\n');
    ASSERT_NE(lineFeed, std::string::npos);
    ASSERT_LT(lineFeed + 1, output.size());
    const char next = output[lineFeed + 1];
    EXPECT_TRUE(next == '\r' || next == '\033') << testing::PrintToString(output);
}

TEST(TerminalScreen, RestoreResetsRegionAndAttributesAndEndsOnAFreshLine) {
    Terminal terminal;
    terminal.start();
    terminal.screen->setAttribute(0x0F);
    terminal.screen->writeString("done");
    terminal.screen->restore();
    std::string output = terminal.output.drain();
    EXPECT_NE(output.find("done"), std::string::npos);
    EXPECT_EQ(output.substr(output.find("\033[r")), "\033[r\033[0m\033[1;1H\r\n");
    terminal.screen->restore();
    EXPECT_EQ(terminal.output.drain(), "");

    Terminal blank;
    blank.start();
    blank.screen->writeString("\r\n");
    blank.screen->restore();
    output = blank.output.drain();
    EXPECT_EQ(output.substr(output.find("\033[r")), "\033[r\033[0m\033[2;1H");
}

TEST(TerminalScreen, StartsAtTheReportedCursorAndKeepsKeysTypedBefore) {
    Pipe keys;
    keys.write("x\033[3;7Ry");
    Terminal terminal(false, true, 5, 10, keys.reader());
    terminal.setup.askCursor = true;
    terminal.screen = std::make_unique<TerminalScreen>(terminal.breakLine, terminal.setup);
    terminal.screen->initialise();
    EXPECT_NE(terminal.output.drain().find("\033[6n"), std::string::npos);
    int row = 0;
    int column = 0;
    terminal.screen->cursor(row, column);
    EXPECT_EQ(row, 2);
    EXPECT_EQ(column, 6);
    EXPECT_EQ(terminal.screen->readKey(), 'x');
    EXPECT_EQ(terminal.screen->readKey(), 'y');
}

TEST(TerminalScreen, NoCursorReportMeansTheLastRow) {
    Pipe keys;
    Terminal terminal(false, true, 5, 10, keys.reader());
    terminal.setup.askCursor = true;
    terminal.screen = std::make_unique<TerminalScreen>(terminal.breakLine, terminal.setup);
    terminal.screen->initialise();
    int row = 0;
    int column = 0;
    terminal.screen->cursor(row, column);
    EXPECT_EQ(row, 4);
    EXPECT_EQ(column, 0);
}

TEST(TerminalScreen, EscapeSequencesAreOneExtendedKey) {
    Pipe keys;
    keys.write("\033[A\033OP\033[3~\033[24~\033[1;5C\033\033[B\x7f\n\r\x13\033");
    Terminal terminal(false, true, 5, 10, keys.reader());
    terminal.screen->initialise();
    std::vector<int> read;
    for (int i = 0; i < 11; ++i) read.push_back(terminal.screen->readKey());
    const std::vector<int> expected = {kExtendedKey + 72, kExtendedKey + 59, kExtendedKey + 83, kExtendedKey + 134,
                                       kExtendedKey + 77, kKeyEscape,        kExtendedKey + 80, kKeyBackspace,
                                       kKeyEnter,         kKeyEnter,         kKeyCtrlS};
    EXPECT_EQ(read, expected);
    EXPECT_EQ(terminal.screen->readKey(), kKeyEscape);  // alone: nothing follows within the gap
    keys.closeWriter();
    EXPECT_EQ(terminal.screen->readKey(), kNoKey);
}

// A number too long for any key (2^32 + 3 would wrap onto Delete) is one
// unknown extended key.
TEST(TerminalScreen, OverlongKeyNumberIsAnUnknownKey) {
    Pipe keys;
    keys.write("\033[4294967299~\033[0003~x");
    Terminal terminal(false, true, 5, 10, keys.reader());
    terminal.screen->initialise();
    EXPECT_EQ(terminal.screen->readKey(), kExtendedKey + 0);
    EXPECT_EQ(terminal.screen->readKey(), kExtendedKey + 83);
    EXPECT_EQ(terminal.screen->readKey(), 'x');
}

// A pseudo-terminal whose modes the keyboard changes.
struct PseudoTerminal {
    PseudoTerminal() {
        master = ::posix_openpt(O_RDWR | O_NOCTTY);
        if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0) return;
        slave = ::open(::ptsname(master), O_RDWR | O_NOCTTY);
    }
    ~PseudoTerminal() {
        if (slave >= 0) ::close(slave);
        if (master >= 0) ::close(master);
    }
    termios modes() const {
        termios now{};
        ::tcgetattr(slave, &now);
        return now;
    }
    int master = -1;
    int slave = -1;
};

TEST(TerminalScreen, KeyboardModesAreRawButKeepSignalsAndComeBack) {
    PseudoTerminal pty;
    ASSERT_GE(pty.slave, 0);
    const termios before = pty.modes();
    Terminal terminal(false, true, 5, 10, pty.slave);
    terminal.screen->initialise();
    const termios raw = pty.modes();
    EXPECT_EQ(raw.c_lflag & (ICANON | ECHO), 0u);
    EXPECT_EQ(raw.c_iflag & (IXON | ICRNL), 0u);
    EXPECT_NE(raw.c_lflag & ISIG, 0u);
    const ssize_t typed = ::write(pty.master, "\x13\r", 2);
    ASSERT_EQ(typed, 2);
    EXPECT_EQ(terminal.screen->readKey(), kKeyCtrlS);
    EXPECT_EQ(terminal.screen->readKey(), kKeyEnter);
    terminal.screen->restore();
    const termios after = pty.modes();
    EXPECT_EQ(after.c_lflag, before.c_lflag);
    EXPECT_EQ(after.c_iflag, before.c_iflag);
}

// Runs `body` in a child process and returns its wait status.
template <typename Body>
int inChild(Body body) {
    const pid_t child = ::fork();
    if (child == 0) {
        body();
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return status;
}

// Runs `body` (given the terminal) as a job of its own, on the
// pseudo-terminal as its controlling terminal, whose foreground is the
// group of the session leader above it, as a shell's would be. Returns
// the job's exit code, or 4 when the terminal stopped it.
template <typename Body>
int runAsJob(const PseudoTerminal& pty, Body body) {
    const int status = inChild([&] {
        ::setsid();
        const int terminal = ::open(::ptsname(pty.master), O_RDWR);  // becomes the controlling terminal
        ::ioctl(terminal, TIOCSCTTY, 0);
        const pid_t job = ::fork();
        if (job == 0) {
            ::setpgid(0, 0);
            body(terminal);
            ::_exit(0);
        }
        int result = 0;
        ::waitpid(job, &result, WUNTRACED);
        if (WIFSTOPPED(result)) {
            ::kill(job, SIGKILL);
            ::_exit(4);
        }
        ::_exit(WIFEXITED(result) ? WEXITSTATUS(result) : 5);
    });
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(TerminalScreen, RunInTheBackgroundTakesNoKeysAndLeavesTheModes) {
    // Changing the modes of a terminal whose foreground is another process
    // group would stop the process (SIGTTOU), as in `qfx ... > file &`.
    PseudoTerminal pty;
    ASSERT_GE(pty.slave, 0);
    const termios before = pty.modes();
    const int code = runAsJob(pty, [](int terminal) {
        BreakLine breakLine;
        KeyInput keys(breakLine);
        keys.attach(terminal, KeyInput::Source::Terminal);
        ::_exit(keys.read() == kNoKey ? 0 : 1);
    });
    EXPECT_EQ(code, 0) << "4: stopped by the terminal";
    EXPECT_EQ(pty.modes().c_lflag, before.c_lflag);
}

TEST(TerminalScreen, SentToTheBackgroundAfterAStopItNeitherReadsNorResetsTheTerminal) {
    // Ctrl-Z then `bg`: the shell is in front again. Polling would read a
    // key typed for the shell (stopped by SIGTTIN), and putting the modes
    // back at the end would stop it too (SIGTTOU); the stop itself gave
    // the modes back.
    PseudoTerminal pty;
    ASSERT_GE(pty.slave, 0);
    const int code = runAsJob(pty, [&](int terminal) {
        installSignalHandlers();
        ::signal(SIGTTOU, SIG_IGN);  // the shell's part: the job in front, then back
        ::tcsetpgrp(terminal, ::getpgrp());
        BreakLine breakLine;
        KeyInput keys(breakLine);
        keys.attach(terminal, KeyInput::Source::Terminal);
        ::tcsetpgrp(terminal, ::getppid());
        ::signal(SIGTTOU, SIG_DFL);
        ::raise(SIGCONT);  // as `bg` sends it
        if (::write(pty.master, "k", 1) != 1) ::_exit(6);
        bool seen = false;
        for (int i = 0; i < 5; ++i) {
            seen = seen || keys.available();
            ::usleep(10000);
        }
        keys.detach();
        ::_exit(seen ? 1 : 0);
    });
    EXPECT_EQ(code, 0) << "4: stopped by the terminal, 1: took a key";
}

// What the terminal has been sent, read from the pseudo-terminal's other
// side until it ends with `end` (or nothing more comes for a while).
std::string readUntil(int master, const std::string& end) {
    std::string text;
    char chunk[4096];
    pollfd ready{master, POLLIN, 0};
    while (text.size() < end.size() || text.compare(text.size() - end.size(), end.size(), end) != 0) {
        if (::poll(&ready, 1, 5000) != 1) break;
        const ssize_t n = ::read(master, chunk, sizeof chunk);
        if (n <= 0) break;
        text.append(chunk, static_cast<size_t>(n));
    }
    return text;
}

// A run in the background, from its start or continued there after a stop,
// writes its output lines as they end and nothing else: no status line, no
// cursor moves, no scroll region, which would land in the shell's screen.
TEST(TerminalScreen, InTheBackgroundOnlyTheOutputLinesAreWritten) {
    for (const bool startsInFront : {false, true}) {
        PseudoTerminal pty;
        ASSERT_GE(pty.slave, 0);
        termios raw = pty.modes();
        ::cfmakeraw(&raw);  // bytes as they were sent
        ::tcsetattr(pty.slave, TCSANOW, &raw);
        const int code = runAsJob(pty, [&](int terminal) {
            installSignalHandlers();
            ::signal(SIGTTOU, SIG_IGN);  // the shell's part: the job in front, then back
            if (startsInFront) ::tcsetpgrp(terminal, ::getpgrp());
            BreakLine breakLine(breakFlag());
            TerminalSetup setup;
            setup.outputFd = terminal;
            setup.keyFd = terminal;
            setup.rows = 5;
            setup.columns = 20;
            setup.askCursor = false;
            TerminalScreen screen(breakLine, setup);
            screen.initialise();
            if (startsInFront) {
                screen.flush();
                ::tcsetpgrp(terminal, ::getppid());
                ::raise(SIGCONT);  // as `bg` sends it
                if (::write(terminal, "@", 1) != 1) ::_exit(6);
            }
            screen.setCursor(0, 0);
            screen.fillCells(' ', 0x70, 20);
            screen.writeString("status");
            screen.defineWindow(1, 4);
            screen.addressWindow();
            screen.writeString("one\r\n");
            screen.flush();
            screen.writeString("two\r\nthr\r\nfour\r\nfive\r\nsix");
            screen.beep();
            screen.restore();
            ::_exit(0);
        });
        EXPECT_EQ(code, 0) << "4: stopped by the terminal";
        std::string shown = readUntil(pty.master, "six\r\n");
        if (startsInFront) shown.erase(0, shown.find('@') + 1);
        EXPECT_EQ(shown, "one\r\ntwo\r\nthr\r\nfour\r\nfive\r\nsix\r\n") << startsInFront;
    }
}

TEST(TerminalScreen, TerminalSizeIsTakenInFull) {
    PseudoTerminal pty;
    ASSERT_GE(pty.slave, 0);
    winsize size{};
    size.ws_row = 60;
    size.ws_col = 2000;
    ASSERT_EQ(::ioctl(pty.slave, TIOCSWINSZ, &size), 0);
    const TerminalSetup setup = terminalSetupFor(pty.slave);
    if (setup.ownsKeyFd) ::close(setup.keyFd);
    EXPECT_EQ(setup.rows, 60);
    EXPECT_EQ(setup.columns, 2000);
}

// SIGWINCH: the new size at the next screen call, reported like a key, and
// every cell drawn again under a reset scroll region.
TEST(TerminalScreen, SizeChangeIsTakenAtTheNextCallAndEveryCellIsDrawnAgain) {
    PseudoTerminal pty;
    ASSERT_GE(pty.slave, 0);
    termios raw = pty.modes();
    ::cfmakeraw(&raw);
    ::tcsetattr(pty.slave, TCSANOW, &raw);
    winsize size{};
    size.ws_row = 5;
    size.ws_col = 20;
    ASSERT_EQ(::ioctl(pty.slave, TIOCSWINSZ, &size), 0);
    const int status = inChild([&] {
        installSignalHandlers();
        BreakLine breakLine(breakFlag());
        TerminalSetup setup = terminalSetupFor(pty.slave);
        setup.keyFd = -1;
        setup.askCursor = false;
        TerminalScreen screen(breakLine, setup);
        screen.initialise();
        screen.setCursor(0, 0);
        screen.writeString("top");
        screen.defineWindow(1, 4);
        screen.addressWindow();
        screen.setCursor(3, 0);
        screen.writeString("bottom");
        screen.flush();
        if (::write(pty.slave, "@", 1) != 1) ::_exit(6);
        size.ws_row = 4;
        size.ws_col = 30;
        ::ioctl(pty.slave, TIOCSWINSZ, &size);
        ::raise(SIGWINCH);                   // as the kernel sends it to the terminal's foreground
        if (screen.rows() != 5) ::_exit(2);  // taken at a screen call, not before
        if (!screen.keyAvailable() || screen.readKey() != kScreenResized) ::_exit(3);
        if (screen.rows() != 4 || screen.columns() != 30) ::_exit(4);
        screen.flush();
        if (::write(pty.slave, "#", 1) != 1) ::_exit(6);
        ::_exit(0);
    });
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0) << "2: taken early, 3: not reported, 4: wrong size";
    std::string shown = readUntil(pty.master, "#");
    shown.erase(0, shown.find('@') + 1);
    EXPECT_EQ(shown.rfind("\033[r", 0), 0u) << testing::PrintToString(shown);
    // Every cell at the new width: the status row, the cursor's row and
    // the row above it kept, the window's top row gone.
    const std::string blank(30, ' ');
    EXPECT_EQ(textOf(shown), "top" + std::string(27, ' ') + blank + blank + "bottom" + std::string(24, ' ') + "#");
}

TEST(PlainScreenKeys, TerminalSharedWithAPagerKeepsItsModesAndItsKeys) {
    // Output piped to a pager that reads the same terminal: changing its
    // modes would race with the pager's own, and a poll would take keys
    // typed for it.
    PseudoTerminal pty;
    ASSERT_GE(pty.slave, 0);
    const termios before = pty.modes();
    Pipe output;
    BreakLine breakLine;
    PlainScreen screen{breakLine, PlainSetup{output.writer(), pty.slave, true, true}};
    screen.initialise();
    EXPECT_EQ(pty.modes().c_lflag, before.c_lflag);
    EXPECT_EQ(pty.modes().c_iflag, before.c_iflag);

    ASSERT_EQ(::write(pty.master, "q\n", 2), 2);
    pollfd typed{pty.slave, POLLIN, 0};
    ASSERT_EQ(::poll(&typed, 1, 5000), 1);
    EXPECT_FALSE(screen.keyAvailable());
    EXPECT_FALSE(screen.keyAvailable());
    EXPECT_EQ(::poll(&typed, 1, 0), 1) << "the key is still there for the pager";
    // A wait for an answer does read it.
    EXPECT_EQ(screen.readKey(), 'q');
    EXPECT_EQ(screen.readKey(), kKeyEnter);
    screen.restore();
    EXPECT_EQ(pty.modes().c_lflag, before.c_lflag);
}

TEST(PlainScreenKeys, TerminalCountsAsSharedOnlyWhenTheOutputIsAPipe) {
    PseudoTerminal pty;
    ASSERT_GE(pty.slave, 0);
    const int status = inChild([&] {
        Pipe pipe;
        ::dup2(pty.slave, STDIN_FILENO);
        ::dup2(pipe.writer(), STDOUT_FILENO);
        const PlainSetup piped = plainSetupForStandardOutput();
        const int nullDevice = ::open("/dev/null", O_WRONLY);
        ::dup2(nullDevice, STDOUT_FILENO);
        const PlainSetup file = plainSetupForStandardOutput();
        int code = 0;
        if (!piped.keysFromTerminal || !piped.terminalShared) code |= 1;
        if (!file.keysFromTerminal || file.terminalShared) code |= 2;
        ::_exit(code);
    });
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: a pipe was not shared, 2: a file was";
}

TEST(TerminalSignals, EndingBySignalGivesTheTerminalBack) {
    struct Case {
        int first;
        int second;  // 0: one signal is enough
    };
    const Case cases[] = {{SIGTERM, SIGTERM}, {SIGINT, SIGINT}, {SIGHUP, SIGHUP}, {SIGABRT, 0}};
    for (const Case& c : cases) {
        PseudoTerminal pty;
        ASSERT_GE(pty.slave, 0);
        const termios before = pty.modes();
        Pipe screenOutput;
        const int status = inChild([&] {
            installSignalHandlers();
            BreakLine breakLine(breakFlag());
            KeyInput keys(breakLine);
            keys.attach(pty.slave, KeyInput::Source::Terminal);
            setSignalScreen(screenOutput.writer());
            ::raise(c.first);
            if (c.second != 0) {
                if (*breakFlag() == 0) ::_exit(2);  // the first only raises the break
                // Not taken for longer than a break takes to be noticed:
                // the program is stuck.
                ::poll(nullptr, 0, kOneBreakMs + 100);
                ::raise(c.second);
            }
            ::_exit(3);
        });
        ASSERT_TRUE(WIFSIGNALED(status)) << c.first << " status " << status;
        EXPECT_EQ(WTERMSIG(status), c.second != 0 ? c.second : c.first);
        EXPECT_EQ(screenOutput.drain(), "\0337\033[r\0338\033[0m\r\n");
        EXPECT_EQ(pty.modes().c_lflag, before.c_lflag);
    }
}

// Breaks in quick succession (timeout(1) signals the process and then its
// group; Ctrl-C pressed twice) are one break, whether the first is still
// pending or has been taken; the abort path it started is not cut short.
// A break that comes later, once the first was taken, is a break again.
TEST(TerminalSignals, BreaksInQuickSuccessionAreOneBreak) {
    const int pairs[][2] = {{SIGTERM, SIGTERM}, {SIGINT, SIGINT}, {SIGTERM, SIGHUP}, {SIGHUP, SIGINT}};
    for (const auto& pair : pairs) {
        const int status = inChild([&] {
            installSignalHandlers();
            BreakLine breakLine(breakFlag());
            ::raise(pair[0]);
            ::raise(pair[1]);  // still pending: not a stuck program
            if (*breakFlag() == 0) ::_exit(2);
            *breakFlag() = 0;  // taken
            ::raise(pair[1]);
            if (*breakFlag() != 0) ::_exit(3);
            ::poll(nullptr, 0, kOneBreakMs + 100);
            ::raise(pair[1]);
            ::_exit(*breakFlag() != 0 ? 0 : 4);
        });
        ASSERT_TRUE(WIFEXITED(status)) << pair[0] << "," << pair[1] << " killed it: status " << status;
        EXPECT_EQ(WEXITSTATUS(status), 0)
            << pair[0] << "," << pair[1] << ": 2 no break, 3 the echo raised a second, 4 a later one was lost";
    }
}

// A signal ignored when the program starts (nohup, a job a script starts
// in the background) stays ignored; the others raise the break.
TEST(TerminalSignals, SignalsIgnoredAtStartStayIgnored) {
    for (const int signal : {SIGHUP, SIGINT, SIGTERM}) {
        const int status = inChild([&] {
            ::signal(signal, SIG_IGN);
            installSignalHandlers();
            ::raise(signal);
            if (*breakFlag() != 0) ::_exit(2);
            const int other = signal == SIGHUP ? SIGTERM : SIGHUP;
            ::raise(other);
            ::_exit(*breakFlag() != 0 ? 0 : 3);
        });
        ASSERT_TRUE(WIFEXITED(status)) << signal << " killed it";
        EXPECT_EQ(WEXITSTATUS(status), 0) << signal << ": 2 its break was raised, 3 another's was not";
    }
}

// After SIGTERM or SIGHUP no prompt waits for a key, even one typed
// ahead: no one is there to answer. Ctrl-C (SIGINT) leaves the keys alone.
TEST(TerminalSignals, AfterSigtermOrSighupNoKeyIsWaitedFor) {
    const struct {
        int signal;
        int key;
    } cases[] = {{SIGTERM, kNoKey}, {SIGHUP, kNoKey}, {SIGINT, 'x'}};
    for (const auto& c : cases) {
        Pipe keys;
        keys.write("x");
        const int status = inChild([&] {
            installSignalHandlers();
            BreakLine breakLine(breakFlag());  // no handler: the break stays pending
            KeyInput input(breakLine);
            input.attach(keys.reader(), KeyInput::Source::Terminal);
            ::raise(c.signal);
            ::_exit(input.read() == c.key ? 0 : 1);
        });
        ASSERT_TRUE(WIFEXITED(status)) << c.signal;
        EXPECT_EQ(WEXITSTATUS(status), 0) << c.signal;
    }
}

TEST(TerminalSignals, CtrlZGivesTheTerminalBackAndAContinueTakesItAgain) {
    PseudoTerminal pty;
    ASSERT_GE(pty.slave, 0);
    const termios before = pty.modes();
    Pipe screenOutput;
    const pid_t child = ::fork();
    if (child == 0) {
        installSignalHandlers();
        BreakLine breakLine(breakFlag());
        TerminalSetup setup;
        setup.outputFd = screenOutput.writer();
        setup.keyFd = pty.slave;
        setup.rows = 3;
        setup.columns = 10;
        setup.askCursor = false;
        setup.forSignals = true;
        TerminalScreen screen(breakLine, setup);
        screen.initialise();
        screen.setCursor(0, 0);
        screen.writeString("status");
        screen.flush();
        ::raise(SIGTSTP);  // stopped here until continued
        screen.flush();
        termios now{};
        ::tcgetattr(pty.slave, &now);
        const bool keyMode = (now.c_lflag & ICANON) == 0;
        screen.restore();
        ::_exit(keyMode ? 0 : 1);
    }
    int status = 0;
    ::waitpid(child, &status, WUNTRACED);
    ASSERT_TRUE(WIFSTOPPED(status)) << status;
    // While stopped the shell has the terminal as it was.
    EXPECT_EQ(pty.modes().c_lflag, before.c_lflag);
    const std::string stopped = screenOutput.drain();
    EXPECT_NE(stopped.find("\0337\033[r\0338\033[0m\r\n"), std::string::npos) << testing::PrintToString(stopped);
    ::kill(child, SIGCONT);
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the keyboard was not taken again";
    // Everything the shell may have written over is drawn again.
    EXPECT_NE(screenOutput.drain().find("status"), std::string::npos);
}

}  // namespace
}  // namespace qfx
