// The program in a real terminal: tmux runs the binary, keys are sent to
// it and the pane is read back.
#include <unistd.h>

#include <chrono>
#include <set>
#include <sstream>
#include <thread>

#include "e2e/e2e.h"
#include "support/tmux.h"

namespace qfx::test {
namespace {

bool haveTmux() { return access("/usr/bin/tmux", X_OK) == 0; }

// Runs QFX in the pane; afterwards the shell records the terminal modes and
// prints enough lines to show whether the scroll region was given back.
std::string commandLine(const std::string& arguments) {
    return "trap true INT; '" + qfxBinary() + "' " + arguments +
           "; code=$?; stty -a > stty.txt; seq 1 40; exit $code";
}

std::string waitForFile(const TempDir& dir, const std::string& name) {
    for (int i = 0; i < 200 && access(dir.at(name).c_str(), F_OK) != 0; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return dir.read(name);
}

// Echo, canonical input, signals and XON/XOFF on, as a shell expects.
void expectNormalModes(const std::string& modes) {
    std::istringstream words(modes);
    std::set<std::string> flags;
    for (std::string word; words >> word;) flags.insert(word);
    for (const char* flag : {"echo", "icanon", "isig", "ixon"}) {
        EXPECT_TRUE(flags.count(flag)) << flag << " is off:\n" << modes;
    }
}

TEST(Terminal, CtrlCAtThePromptEndsWithCode3AndRestoresTheTerminal) {
    if (!haveTmux()) GTEST_SKIP() << "tmux is not installed";
    TempDir dir;
    TmuxSession session(commandLine(""), TmuxOptions{80, 25, dir.path(), {}});
    ASSERT_TRUE(session.started());
    ASSERT_TRUE(session.waitForText("Enter Switches:")) << session.capture();
    session.sendKeys({"C-c"});
    EXPECT_EQ(session.waitForExit(), 3) << session.capture();
    expectNormalModes(waitForFile(dir, "stty.txt"));
}

TEST(Terminal, CtrlCDuringPagedOutputPrintsTheSummaryAndGivesBackTheScreen) {
    if (!haveTmux()) GTEST_SKIP() << "tmux is not installed";
    TempDir dir;
    std::string text;
    for (int i = 0; i < 200; ++i) text += "line with a match " + std::to_string(i) + "\r\n";
    dir.write("big.txt", text);
    TmuxSession session(commandLine("/P '*.TXT' match"), TmuxOptions{80, 25, dir.path(), {}});
    ASSERT_TRUE(session.started());
    ASSERT_TRUE(session.waitForText("Hit any key for more (ESC to Quit)")) << session.capture();
    // 23 lines on the page: the banner, the header and 21 records.
    EXPECT_NE(session.capture().find("line with a match 20\n"), std::string::npos) << session.capture();
    EXPECT_EQ(session.capture().find("line with a match 21\n"), std::string::npos) << session.capture();
    session.sendKeys({"C-c"});
    // Paging was on, so the end waits for one key after the summary.
    ASSERT_TRUE(session.waitForText("Hit Any KEY to EXIT")) << session.capture();
    EXPECT_NE(session.capture().find("Matches: "), std::string::npos);
    // The prompt was taken away whole: the summary scrolled the output
    // region under an intact status line.
    const std::string atExit = session.capture();
    EXPECT_EQ(atExit.rfind("BIG.TXT ", 0), 0u) << atExit;
    session.sendKeys({"x"});
    EXPECT_EQ(session.waitForExit(), 3) << session.capture();
    expectNormalModes(waitForFile(dir, "stty.txt"));
    // The shell's 40 lines scrolled the whole screen: no scroll region was
    // left behind, so the status line has scrolled off the top row.
    const std::string pane = session.capture();
    EXPECT_EQ(pane.substr(0, pane.find('\n')).find("EXIT"), std::string::npos) << pane;
    EXPECT_NE(pane.find("40"), std::string::npos) << pane;
}

TEST(Terminal, OutputPipedToAPagerLeavesTheTerminalsModesToThePager) {
    // The reader of the pipe stands for a pager: it notes the terminal's
    // modes while QFX is still running (blocked on the full pipe) and after
    // both have ended. QFX must not have changed them.
    if (!haveTmux()) GTEST_SKIP() << "tmux is not installed";
    TempDir dir;
    std::string text;
    for (int i = 0; i < 20000; ++i) text += "line with a match " + std::to_string(i) + "\r\n";
    dir.write("big.txt", text);
    const std::string command = "'" + qfxBinary() +
                                "' /P '*.TXT' match | { read -r first; stty -a < /dev/tty > during.txt; cat > /dev/null; }; "
                                "stty -a > after.txt";
    TmuxSession session(command, TmuxOptions{80, 25, dir.path(), {}});
    ASSERT_TRUE(session.started());
    EXPECT_EQ(session.waitForExit(), 0) << session.capture();
    expectNormalModes(waitForFile(dir, "during.txt"));
    expectNormalModes(waitForFile(dir, "after.txt"));
}

TEST(Terminal, CtrlZGivesTheShellItsTerminalAndFgTakesTheScreenBack) {
    if (!haveTmux()) GTEST_SKIP() << "tmux is not installed";
    TempDir dir;
    std::string text;
    for (int i = 0; i < 200; ++i) text += "line with a match " + std::to_string(i) + "\r\n";
    dir.write("big.txt", text);
    TmuxSession session("exec bash --norc --noprofile -i", TmuxOptions{80, 25, dir.path(), {{"PS1", "$ "}}});
    ASSERT_TRUE(session.started());
    ASSERT_TRUE(session.waitForText("$")) << session.capture();
    session.typeText("'" + qfxBinary() + "' /P '*.TXT' match");
    session.sendKeys({"Enter"});
    ASSERT_TRUE(session.waitForText("Hit any key for more (ESC to Quit)")) << session.capture();
    session.sendKeys({"C-z"});
    ASSERT_TRUE(session.waitForText("Stopped")) << session.capture();
    // The shell notes the modes it was given, writes over the screen and
    // brings QFX back, which draws its whole screen again and takes single
    // keys.
    session.typeText("stty -a > stty.txt; clear; echo CLEARED; fg");
    session.sendKeys({"Enter"});
    ASSERT_TRUE(session.waitForScreen({"Hit any key for more (ESC to Quit)", "line with a match 20"},
                                      {"Stopped", "CLEARED"}))
        << session.capture();
    expectNormalModes(dir.read("stty.txt"));
    session.sendKeys({"x"});
    ASSERT_TRUE(session.waitForText("line with a match 42")) << session.capture();
    session.sendKeys({"Escape"});
    ASSERT_TRUE(session.waitForText("Elapsed Time")) << session.capture();
    session.typeText("exit $?");
    session.sendKeys({"Enter"});
    EXPECT_EQ(session.waitForExit(), 3) << session.capture();
}

TEST(Terminal, StatusLineAndHighlightedMatches) {
    if (!haveTmux()) GTEST_SKIP() << "tmux is not installed";
    TempDir dir;
    dir.write("a.txt", "find the needle here\r\n");
    TmuxSession session("'" + qfxBinary() + "' /P '*.TXT' needle", TmuxOptions{80, 25, dir.path(), {}});
    ASSERT_TRUE(session.started());
    ASSERT_TRUE(session.waitForText("Hit Any KEY to EXIT")) << session.capture();
    const std::string pane = session.capture();
    const std::string top = pane.substr(0, pane.find('\n'));
    EXPECT_NE(top.find("V1.50"), std::string::npos) << pane;
    // The match is drawn in bold, the rest of the line in default colours.
    const std::string styled = session.capture(true);
    EXPECT_NE(styled.find("\x1b[1mneedle"), std::string::npos) << styled;
    session.sendKeys({"Enter"});
    EXPECT_EQ(session.waitForExit(), 0);
}

}  // namespace
}  // namespace qfx::test
