// Signals to the real binary: a break that finds it blocked on output,
// breaks in quick succession, SIGHUP as a break and under nohup, and the
// file size limit.
#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "e2e/e2e.h"

namespace qfx::test {
namespace {

// Enough matching lines that the output pipe fills and QFX blocks on it.
void writeManyMatches(const TempDir& dir) {
    std::string text;
    for (int i = 0; i < 20000; ++i) text += "line with a match " + std::to_string(i) + "\r\n";
    dir.write("big.txt", text);
}

ProcessOptions optionsIn(const TempDir& dir, std::vector<std::string> args) {
    ProcessOptions options;
    options.args = std::move(args);
    options.cwd = dir.path();
    return options;
}

bool endsWithTheSummary(const std::string& out) {
    return out.find("Elapsed Time") != std::string::npos && !out.empty() && out.back() == '\n' &&
           out.find("line with a match", out.rfind("=====")) == std::string::npos;
}

// The first break ends the run even while a write waits for a reader that
// has stopped reading: the abort path runs (exit code 3); the summary
// reaches a reader that takes it, and one that does not read any more is
// not waited for long.
TEST(Signals, ABreakEndsARunBlockedOnAFullPipe) {
    const struct {
        int signal;
        bool readAfter;
    } cases[] = {{SIGINT, false}, {SIGTERM, false}, {SIGHUP, false}, {SIGTERM, true}, {SIGHUP, true}};
    TempDir dir;
    writeManyMatches(dir);
    for (const auto& c : cases) {
        RunningProcess qfx(qfxBinary(), optionsIn(dir, {"*.TXT", "match"}));
        ASSERT_TRUE(qfx.waitUntilOutputBlocks()) << c.signal;
        kill(qfx.pid(), c.signal);
        if (c.readAfter) {
            const std::string out = qfx.readAll();
            EXPECT_TRUE(endsWithTheSummary(out))
                << c.signal << ": " << out.substr(out.size() > 200 ? out.size() - 200 : 0);
            EXPECT_LT(summaryFigure(out, "Matches: "), 20000) << "the run went on after the break";
        }
        EXPECT_EQ(qfx.waitForExit(), 3) << c.signal << (c.readAfter ? " read after" : "");
    }
}

// A tree of many small files without a match: the threads search while
// the walk goes on, and /N writes a line for each file.
void writeManyFiles(const TempDir& dir) {
    std::string text;
    for (int i = 0; i < 20; ++i) text += "abcdefghijabcdefghijabcdefghijabcdefghijabcdefghij\r\n";
    for (int d = 0; d < 100; ++d) {
        for (int f = 0; f < 100; ++f) {
            char name[32];
            std::snprintf(name, sizeof name, "D%d/F%d.TXT", d, f);
            dir.write(name, text);
        }
    }
}

std::vector<std::string> binariesToBreak() {
    std::vector<std::string> binaries = {qfxBinary()};
#ifdef QFX_SANITIZED_BINARY
    binaries.push_back(QFX_SANITIZED_BINARY);
#endif
    return binaries;
}

// Two breaks close together (SIGTERM to the process and then to its
// group, as timeout(1) sends them; Ctrl-C twice, up to 50 ms apart) end
// the run as one does: exit code 3 and the summary, also on 15 threads
// and with the sanitizers.
TEST(Signals, TwoBreaksCloseTogetherEndTheRunAsOneDoes) {
    TempDir dir;
    writeManyFiles(dir);
    for (const std::string& binary : binariesToBreak()) {
        for (int run = 0; run < 20; ++run) {
            const int signal = run % 2 == 0 ? SIGTERM : SIGINT;
            const int gapMs = signal == SIGTERM ? 0 : run * 5 / 2;
            ProcessOptions options = optionsIn(dir, {"/S", "/N", "*.*", "needle"});
            options.env = {{"QFX_THREADS", "15"}};
            RunningProcess qfx(binary, options);
            ASSERT_TRUE(qfx.waitForOutput()) << binary;
            std::string out;
            std::thread reader([&] { out = qfx.readAll(); });
            // At a different moment of the search each time.
            std::this_thread::sleep_for(std::chrono::microseconds(run * 500));
            kill(qfx.pid(), signal);
            if (gapMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(gapMs));
            kill(qfx.pid(), signal);
            reader.join();
            const int code = qfx.waitForExit();
            EXPECT_EQ(code, 3) << binary << " signal " << signal << ", " << gapMs << " ms apart";
            EXPECT_NE(out.find("Elapsed Time"), std::string::npos)
                << binary << " signal " << signal << ", " << gapMs << " ms apart";
        }
    }
}

// timeout(1) on a run that has begun: the run ends with exit code 3 and
// the summary, or had ended before with its own.
TEST(Signals, TimeoutEndsTheRunWithTheSummary) {
    TempDir dir;
    writeManyFiles(dir);
    const std::string command = "\"$0\" /S /N '*.*' needle";
    // The limits are parts of how long a whole run takes here and now, so
    // that they fall inside runs on a fast machine and a loaded one alike.
    const auto begin = std::chrono::steady_clock::now();
    runShell(dir, "exec " + command);
    const double whole = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    const double parts[] = {0.3, 0.45, 0.6, 0.75};
    int stopped = 0;
    for (int run = 0; run < 20; ++run) {
        const std::string limit = std::to_string(std::max(0.005, whole * parts[run % 4]));
        const ProcessResult result = runShell(dir, "exec timeout --preserve-status " + limit + " " + command);
        // On a loaded machine the signal can come before QFX has set its
        // handlers, which it does before writing anything: such a run never
        // began and says nothing of how a break ends one.
        if (result.out.empty() && result.exitCode == 128 + SIGTERM) continue;
        const bool summary = result.out.find("Elapsed Time") != std::string::npos;
        EXPECT_TRUE((result.exitCode == 3 || result.exitCode == 2) && summary)
            << limit << " s: exit code " << result.exitCode << (summary ? "" : ", no summary") << " after "
            << result.out.size() << " bytes";
        stopped += result.exitCode == 3 ? 1 : 0;
    }
    EXPECT_GT(stopped, 0) << "no run lasted as long as its time limit";
}

TEST(Signals, NohupKeepsTheRunGoing) {
    TempDir dir;
    writeManyMatches(dir);
    ProcessOptions options = optionsIn(dir, {"*.TXT", "match"});
    options.ignoredSignals = {SIGHUP};
    RunningProcess qfx(qfxBinary(), options);
    ASSERT_TRUE(qfx.waitUntilOutputBlocks());
    kill(qfx.pid(), SIGHUP);
    const std::string out = qfx.readAll();
    EXPECT_EQ(qfx.waitForExit(), 0);
    EXPECT_EQ(summaryFigure(out, "Matches: "), 20000);
}

// Past the file size limit (ulimit -f) the output file's write fails like
// one to a full disk: the message, the run goes on on the screen, and the
// exit code tells a script that the file lacks the rest. The file ends
// inside a line; the next run's output appended to it starts a line, as
// does the documentation appended to a file that ends so.
TEST(Signals, FileSizeLimitIsAFullDisk) {
    TempDir dir;
    writeManyMatches(dir);
    ProcessOptions options = optionsIn(dir, {"/O=OUT.TXT", "BIG.TXT", "match"});
    options.fileSizeLimit = 8000;
    const ProcessResult run = runProcess(qfxBinary(), options);
    EXPECT_EQ(run.exitCode, 4) << run.err;
    EXPECT_NE(run.out.find("%QFX-ERR-Dos Error, Disk May be full"), std::string::npos) << run.out.substr(0, 300);
    EXPECT_EQ(summaryFigure(run.out, "Matches: "), 20000);
    const std::string cut = dir.read("out.txt");
    ASSERT_EQ(cut.size(), 8000u);
    ASSERT_NE(cut.back(), '\n');

    const ProcessResult next = runQfx(dir, {"/O=OUT.TXT", "BIG.TXT", "match 7"});
    EXPECT_EQ(next.exitCode, 0) << next.err;
    const std::string appended = dir.read("out.txt");
    ASSERT_GT(appended.size(), cut.size());
    EXPECT_EQ(appended.substr(0, cut.size()), cut);
    EXPECT_EQ(appended.substr(cut.size(), 12), "\r\n--------  ");

    dir.write("doc.txt", "notes without an end");
    EXPECT_EQ(runQfx(dir, {"/O=DOC.TXT", "/?"}).exitCode, 0);
    const std::string doc = dir.read("doc.txt");
    EXPECT_EQ(doc.substr(0, 22), "notes without an end\r\n");
    EXPECT_GT(doc.size(), 1000u);
}

}  // namespace
}  // namespace qfx::test
