// How a run starts on what the shell hands it: a start directory that was
// removed or whose path is longer than the system's path limit, and
// standard descriptors that are closed.
#include <sys/stat.h>
#include <unistd.h>

#include <climits>

#include "e2e/e2e.h"

namespace qfx::test {
namespace {

// Runs a bash script (its cd goes on where a path grows too long) with the
// binary under test as "$1".
ProcessResult runScript(const TempDir& dir, const std::string& script) {
    ProcessOptions options;
    options.args = {"-c", script, "sh", qfxBinary()};
    options.cwd = dir.path();
    return runProcess("/bin/bash", options);
}

// C: must not become some other directory (the file system's root, say,
// where /S would walk everything): the run says why and ends before
// anything is searched or written.
TEST(Start, ARemovedStartDirectoryEndsTheRunAtOnce) {
    TempDir dir;
    dir.makeDirectory("gone");
    const ProcessResult run = runScript(dir, "cd gone && rmdir ../gone && exec \"$1\" '*.*' x");
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, "%QFX-ERR-opening the start directory: No such file or directory\n");
    EXPECT_TRUE(run.out.empty()) << run.out.substr(0, 200);
}

// The start directory is held open, not found again by its path.
TEST(Start, AStartDirectoryDeeperThanThePathLimitServes) {
    TempDir dir;
    const std::string level(200, 'd');
    std::string relative;
    while (relative.size() <= PATH_MAX) relative += level + "/";
    // Made level by level: the whole path is too long for one call.
    std::string script = "for i in $(seq " + std::to_string(relative.size() / (level.size() + 1)) + "); do mkdir " +
                         level + " && cd " + level + " || exit 9; done; " +
                         "echo 'deep key' > deep.txt && exec \"$1\" '*.TXT' key";
    const ProcessResult run = runScript(dir, script);
    EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_NE(run.out.find("deep key"), std::string::npos) << run.out;
    EXPECT_EQ(summaryFigure(run.out, "Files: "), 1);
    // The tree is removed from its top, which a path this long cannot name.
    EXPECT_EQ(runScript(dir, "rm -rf " + level).exitCode, 0);
}

// A descriptor closed at start stands for the null device, so the output
// file never becomes standard output: it receives only its results, not
// the screen's messages (here more of them than the screen holds back:
// one "Access denied" for each FIFO).
TEST(Start, ClosedStandardDescriptorsAreNotTakenByFiles) {
    for (const char* closed : {">&-", "<&- >&- 2>&-"}) {
        SCOPED_TRACE(closed);
        TempDir dir;
        dir.write("a.txt", "a key\n");
        for (int i = 0; i < 2000; ++i) {
            std::string name = "f";
            name += std::to_string(i);
            name += ".txt";
            ASSERT_EQ(mkfifo(dir.at(name).c_str(), 0644), 0);
        }
        const ProcessResult run = runScript(dir, std::string("exec \"$1\" /I:E /O=P.OUT '*.TXT' key ") + closed);
        EXPECT_EQ(run.exitCode, 0);
        const std::string results = dir.read("p.out");
        EXPECT_NE(results.find("a key"), std::string::npos);
        EXPECT_EQ(results.find("Access denied"), std::string::npos);
    }
}

}  // namespace
}  // namespace qfx::test
