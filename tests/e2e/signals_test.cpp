// Signals to the real binary: a break that finds it blocked on output,
// SIGHUP as a break and under nohup, and the file size limit.
#include <csignal>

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
// one to a full disk: the message, and the run goes on on the screen.
TEST(Signals, FileSizeLimitIsAFullDisk) {
    TempDir dir;
    writeManyMatches(dir);
    ProcessOptions options = optionsIn(dir, {"/O=OUT.TXT", "BIG.TXT", "match"});
    options.fileSizeLimit = 8192;
    const ProcessResult run = runProcess(qfxBinary(), options);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.out.find("%QFX-ERR-Dos Error, Disk May be full"), std::string::npos) << run.out.substr(0, 300);
    EXPECT_EQ(summaryFigure(run.out, "Matches: "), 20000);
    EXPECT_EQ(dir.read("out.txt").size(), 8192u);
}

}  // namespace
}  // namespace qfx::test
