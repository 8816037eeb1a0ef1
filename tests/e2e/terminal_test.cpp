// The program in a real terminal: tmux runs the binary, keys are sent to
// it and the pane is read back.
#include <dirent.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "e2e/e2e.h"
#include "support/tmux.h"

namespace qfx::test {
namespace {

bool haveTmux() { return access("/usr/bin/tmux", X_OK) == 0; }

// Runs QFX in the pane (its process id in qfx.pid); the shell records the
// terminal modes before and after it, and then, with `thenScroll`, prints
// enough lines to show how the screen scrolls after it (else the pane keeps
// what QFX left).
std::string commandLine(const std::string& arguments, bool thenScroll = false) {
    return "trap true INT; stty -a > before.txt; sh -c 'echo $$ > qfx.pid; exec \"$@\"' sh '" + qfxBinary() + "' " +
           arguments + "; code=$?; stty -a > stty.txt;" + (thenScroll ? " seq 1 40;" : "") + " exit $code";
}

std::string waitForFile(const TempDir& dir, const std::string& name) {
    for (int i = 0; i < 200 && access(dir.at(name).c_str(), F_OK) != 0; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return dir.read(name);
}

pid_t qfxPid(const TempDir& dir) { return static_cast<pid_t>(std::atol(waitForFile(dir, "qfx.pid").c_str())); }

// The modes without the size, which a resize changes.
std::string modesWithoutSize(std::string modes) {
    const size_t rows = modes.find("rows ");
    const size_t end = modes.find("line");
    if (rows != std::string::npos && end != std::string::npos && end > rows) modes.erase(rows, end - rows);
    return modes;
}

// After the run: the terminal's modes as before it, and no scroll region.
void expectTerminalAsBefore(TmuxSession& session, const TempDir& dir, int rows) {
    const std::string after = waitForFile(dir, "stty.txt");
    EXPECT_EQ(modesWithoutSize(after), modesWithoutSize(dir.read("before.txt")));
    EXPECT_EQ(session.scrollRegion(), std::string("0,").append(std::to_string(rows - 1)));
}

std::string manyMatches(int count) {
    std::string text;
    for (int i = 0; i < count; ++i) text += "line with a match " + std::to_string(i) + "\r\n";
    return text;
}

// `/P '*.TXT' match` over `lines` matching lines in a 80 x 25 pane, at its
// first page prompt; null (after a failure) when it did not get there.
std::unique_ptr<TmuxSession> atThePagePrompt(const TempDir& dir, int lines, bool thenScroll = false) {
    dir.write("big.txt", manyMatches(lines));
    auto session =
        std::make_unique<TmuxSession>(commandLine("/P '*.TXT' match", thenScroll), TmuxOptions{80, 25, dir.path(), {}});
    if (!session->started() || !session->waitForText("Hit any key for more (ESC to Quit)")) {
        ADD_FAILURE() << "no page prompt:\n" << session->capture();
        return nullptr;
    }
    return session;
}

// Types each answer, and Enter, once its prompt shows.
::testing::AssertionResult answerPrompts(TmuxSession& session,
                                         const std::vector<std::pair<std::string, std::string>>& answers) {
    for (const auto& [prompt, answer] : answers) {
        if (!session.waitForText(prompt))
            return ::testing::AssertionFailure() << prompt << " not shown:\n" << session.capture();
        session.typeText(answer);
        session.sendKeys({"Enter"});
    }
    return ::testing::AssertionSuccess();
}

// The pane's rows.
std::vector<std::string> rowsOf(const std::string& pane) {
    std::vector<std::string> rows;
    std::istringstream lines(pane);
    for (std::string line; std::getline(lines, line);) rows.push_back(line);
    return rows;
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
    expectTerminalAsBefore(session, dir, 25);
}

TEST(Terminal, CtrlCDuringPagedOutputPrintsTheSummaryAndGivesBackTheScreen) {
    if (!haveTmux()) GTEST_SKIP() << "tmux is not installed";
    TempDir dir;
    const auto paged = atThePagePrompt(dir, 200, true);
    ASSERT_NE(paged, nullptr);
    TmuxSession& session = *paged;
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
    expectTerminalAsBefore(session, dir, 25);
    // The shell's 40 lines scrolled the whole screen: no scroll region was
    // left behind, so the status line has scrolled off the top row.
    const std::string pane = session.capture();
    EXPECT_EQ(pane.substr(0, pane.find('\n')).find("EXIT"), std::string::npos) << pane;
    EXPECT_NE(pane.find("40"), std::string::npos) << pane;
}

// A break during a Ctrl-S pause ends the run through the abort path:
// the summary, exit code 3, the terminal as it was.
TEST(Terminal, BreakDuringAPauseEndsTheRunWithTheSummary) {
    if (!haveTmux()) GTEST_SKIP() << "tmux is not installed";
    for (const bool bySigterm : {false, true}) {
        TempDir dir;
        dir.write("big.txt", manyMatches(5000));
        TmuxSession session(commandLine("/# '*.TXT'"), TmuxOptions{80, 25, dir.path(), {}});
        ASSERT_TRUE(session.started());
        ASSERT_TRUE(session.waitForText("Enter Search strings:")) << session.capture();
        session.typeText("match");
        // Ctrl-S typed with the answer pauses the output before its first byte.
        session.sendKeys({"Enter", "C-s"});
        ASSERT_TRUE(session.waitForScreen({"Hit ESC to Quit", "QFX - Quick File eXplorer"}, {"Elapsed Time"}))
            << session.capture();
        if (bySigterm) {
            ::kill(qfxPid(dir), SIGTERM);
        } else {
            session.sendKeys({"C-c"});
        }
        EXPECT_EQ(session.waitForExit(), 3) << bySigterm << "\n" << session.capture();
        EXPECT_NE(session.capture().find("Matches: "), std::string::npos) << session.capture();
        expectTerminalAsBefore(session, dir, 25);
    }
}

// The threads of a running process.
int threadsOf(pid_t pid) {
    int count = 0;
    const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
    if (DIR* directory = opendir(tasks.c_str())) {
        while (const dirent* entry = readdir(directory)) count += entry->d_name[0] != '.';
        closedir(directory);
    }
    return count;
}

// A tree searched on several threads, stopped by ESC or Ctrl-C while its
// output runs: exit code 3, the summary of what was shown, the terminal as
// it was, and the process ended, threads and all, without waiting for the
// files still waiting on the searching threads.
TEST(Terminal, EscOrCtrlCStopsATreeSearchOnSeveralThreads) {
    if (!haveTmux()) GTEST_SKIP() << "tmux is not installed";
    for (const char* key : {"Escape", "C-c"}) {
        TempDir dir;
        const std::string lines = manyMatches(100);
        for (int n = 0; n < 400; ++n) {
            std::ostringstream path;
            path << "d" << n / 20 << "/f" << n % 20 << ".txt";
            dir.write(path.str(), lines);
        }
        TmuxSession session(commandLine("/S '*.TXT' match"), TmuxOptions{80, 25, dir.path(), {{"QFX_THREADS", "4"}}});
        ASSERT_TRUE(session.started());
        ASSERT_TRUE(session.waitForText("line with a match")) << session.capture();
        EXPECT_GT(threadsOf(qfxPid(dir)), 1) << "no searching threads";
        session.sendKeys({key});
        EXPECT_EQ(session.waitForExit(), 3) << key << "\n" << session.capture();
        const std::string pane = session.capture();
        EXPECT_NE(pane.find("Matches: "), std::string::npos) << key << "\n" << pane;
        const int64_t files = summaryFigure(pane, "Files: ");
        EXPECT_GT(files, 0) << pane;
        EXPECT_LT(files, 400) << "the run ended before the key came";
        expectTerminalAsBefore(session, dir, 25);
    }
}

// A process manager's SIGTERM ends the run at once: no exit prompt waits.
TEST(Terminal, SigtermAtThePagePromptEndsWithoutAnExitPrompt) {
    if (!haveTmux()) GTEST_SKIP() << "tmux is not installed";
    TempDir dir;
    const auto paged = atThePagePrompt(dir, 200);
    ASSERT_NE(paged, nullptr);
    TmuxSession& session = *paged;
    ::kill(qfxPid(dir), SIGTERM);
    EXPECT_EQ(session.waitForExit(), 3) << session.capture();
    const std::string pane = session.capture();
    EXPECT_NE(pane.find("Matches: "), std::string::npos) << pane;
    EXPECT_EQ(pane.find("Hit Any KEY to EXIT"), std::string::npos) << pane;
    expectTerminalAsBefore(session, dir, 25);
}

// Resized during paged output: every row shows the run as it stands (the
// status line at the new width, consecutive lines, the prompt on the new
// last row), the page follows the new height, and at the end the terminal
// is left as it was, its whole height scrolling.
TEST(Terminal, ResizeDuringPagedOutputRedrawsTheScreenAndFollowsThePage) {
    if (!haveTmux()) GTEST_SKIP() << "tmux is not installed";
    TempDir dir;
    const auto paged = atThePagePrompt(dir, 40);
    ASSERT_NE(paged, nullptr);
    TmuxSession& session = *paged;
    session.resize(60, 15);
    ASSERT_TRUE(session.waitForText(std::string(13, ' ') + "Hit any key for more")) << session.capture();
    // While the prompt waits: the status row blank, the page's last lines
    // that still fit, the prompt.
    std::vector<std::string> rows = rowsOf(session.capture());
    ASSERT_EQ(rows.size(), 15u) << session.capture();
    EXPECT_EQ(rows[0], "");
    for (int i = 1; i <= 13; ++i) EXPECT_EQ(rows[i], "line with a match " + std::to_string(7 + i)) << i;
    session.sendKeys({"x"});
    // The next page is 13 lines: the prompt again after line 33.
    ASSERT_TRUE(session.waitForScreen({"line with a match 33", "Hit any key for more"}, {"line with a match 34"}))
        << session.capture();
    rows = rowsOf(session.capture());
    ASSERT_EQ(rows.size(), 15u);
    for (int i = 1; i <= 13; ++i) EXPECT_EQ(rows[i], "line with a match " + std::to_string(20 + i)) << i;
    session.sendKeys({"x"});
    ASSERT_TRUE(session.waitForText("Hit Any KEY to EXIT")) << session.capture();
    rows = rowsOf(session.capture());
    EXPECT_EQ(rows[0], "BIG.TXT" + std::string(13, ' ') + "Hit Any KEY to EXIT" + std::string(16, ' ') + "V1.50");
    session.sendKeys({"x"});
    EXPECT_EQ(session.waitForExit(), 0) << session.capture();
    expectTerminalAsBefore(session, dir, 15);
}

// What is typed at the last prompt stays readable above the run.
TEST(Terminal, TypedSearchStringsStayAboveTheBanner) {
    if (!haveTmux()) GTEST_SKIP() << "tmux is not installed";
    TempDir dir;
    dir.write("a.txt", "one match\r\n");
    TmuxSession session(commandLine("/# '*.TXT'"), TmuxOptions{80, 25, dir.path(), {}});
    ASSERT_TRUE(session.started());
    ASSERT_TRUE(answerPrompts(session, {{"Enter Search strings:", "match,more"}}));
    EXPECT_EQ(session.waitForExit(), 0) << session.capture();
    EXPECT_NE(session.capture().find("Enter Search strings:\nmatch,more\nQFX - Quick File eXplorer V1.50\n"),
              std::string::npos)
        << session.capture();
    expectTerminalAsBefore(session, dir, 25);
}

// With the output redirected, the usage screen, the prompts and the echo
// go to the terminal the user types at; the file gets the run alone.
TEST(Terminal, PromptsGoToTheTerminalWhenTheOutputIsRedirected) {
    if (!haveTmux()) GTEST_SKIP() << "tmux is not installed";
    TempDir dir;
    dir.write("a.txt", "one match\r\n");
    TmuxSession session(commandLine("'*.TXT' > out.txt"), TmuxOptions{80, 25, dir.path(), {}});
    ASSERT_TRUE(session.started());
    ASSERT_TRUE(answerPrompts(session, {{"Enter Switches:", "/#"}, {"Enter Search strings:", "match"}}));
    EXPECT_EQ(session.waitForExit(), 0) << session.capture();
    EXPECT_NE(session.capture().find("%QFX-ERR-No search strings entered\nEnter Switches: /#\n"), std::string::npos)
        << session.capture();
    const std::string out = dir.read("out.txt");
    EXPECT_NE(out.find("    1 one match\n"), std::string::npos) << out;
    EXPECT_NE(out.find("Matches: 1"), std::string::npos) << out;
    for (const char* talk : {"Usage:", "Enter", "match\nQFX"}) EXPECT_EQ(out.find(talk), std::string::npos) << talk;
    expectTerminalAsBefore(session, dir, 25);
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
    const std::string command =
        "'" + qfxBinary() +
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
    ASSERT_TRUE(
        session.waitForScreen({"Hit any key for more (ESC to Quit)", "line with a match 20"}, {"Stopped", "CLEARED"}))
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

// Sent to the background, QFX leaves the terminal to the shell: what is
// typed there lands where the shell's cursor is and is not read by QFX
// (which would stop it); `fg` brings the whole screen and the keys back:
// at the page prompt, and during a search that prints nothing, where
// `fg` sends no signal to the job that runs.
TEST(Terminal, InTheBackgroundTheShellKeepsItsTerminalUntilFg) {
    if (!haveTmux()) GTEST_SKIP() << "tmux is not installed";
    struct Case {
        bool atThePagePrompt;
        std::string arguments;
        std::string shown;  // by QFX before and after
        std::string shell;  // typed in the shell meanwhile
        std::string shellShows;
    };
    std::string strings = "zq0xw";
    for (int i = 1; i < 60; ++i) strings.append(",zq").append(std::to_string(i)).append("xw");
    const Case cases[] = {
        {true, "/P '*.TXT' match", "Hit any key for more (ESC to Quit)", "echo typed-in-the-shell; jobs",
         "$ echo typed-in-the-shell; jobs\ntyped-in-the-shell\n[1]+  Running"},
        {false, "'*.TXT' " + strings, "Hit ESC to Quit", "clear; echo typed-in-the-shell; jobs", "[1]+  Running"},
    };
    for (const Case& c : cases) {
        TempDir dir;
        if (c.atThePagePrompt) {
            dir.write("big.txt", manyMatches(200));
        } else {
            // Many large files without a match, searched against many
            // strings on one thread: longer than the test takes.
            std::string text;
            for (int i = 0; i < 100000; ++i) text += "nothing to be found on this line " + std::to_string(i) + "\r\n";
            dir.write("big1.txt", text);
            for (int i = 2; i <= 2000; ++i) {
                const std::string name = dir.at("big").append(std::to_string(i)).append(".txt");
                ASSERT_EQ(::link(dir.at("big1.txt").c_str(), name.c_str()), 0);
            }
        }
        TmuxSession session("exec bash --norc --noprofile -i",
                            TmuxOptions{80, 25, dir.path(), {{"PS1", "$ "}, {"QFX_THREADS", "1"}}});
        ASSERT_TRUE(session.started());
        ASSERT_TRUE(session.waitForText("$")) << session.capture();
        session.typeText("'" + qfxBinary() + "' " + c.arguments);
        session.sendKeys({"Enter"});
        ASSERT_TRUE(session.waitForText(c.shown)) << session.capture();
        session.sendKeys({"C-z"});
        ASSERT_TRUE(session.waitForText("Stopped")) << session.capture();
        session.typeText("bg");
        session.sendKeys({"Enter"});
        ASSERT_TRUE(session.waitForText(c.arguments.substr(c.arguments.size() - 10).append(" &"))) << session.capture();
        session.typeText(c.shell);
        session.sendKeys({"Enter"});
        ASSERT_TRUE(session.waitForScreen({c.shellShows}, {})) << session.capture();
        session.typeText("fg");
        session.sendKeys({"Enter"});
        ASSERT_TRUE(session.waitForScreen({c.shown, c.atThePagePrompt ? "line with a match 20" : "QFX - Quick File"},
                                          {"typed-in-the-shell", "Running"}))
            << session.capture();
        session.sendKeys({"Escape"});
        ASSERT_TRUE(session.waitForText("Elapsed Time")) << session.capture();
        session.typeText("code=$?; stty -a > stty.txt; exit $code");
        session.sendKeys({"Enter"});
        EXPECT_EQ(session.waitForExit(), 3) << session.capture();
        expectNormalModes(waitForFile(dir, "stty.txt"));
        EXPECT_EQ(session.scrollRegion(), "0,24");
    }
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
