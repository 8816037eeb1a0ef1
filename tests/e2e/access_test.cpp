// What the host cannot or may not do: directories that may be listed but
// not entered and the reverse (as an unprivileged user), a run out of
// descriptors, and a file whose read would wait for ever.
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "e2e/e2e.h"

namespace qfx::test {
namespace {

// Runs a shell script with the binary as "$1", as an unprivileged user when
// the tests run as root and the machine can switch to one.
ProcessResult runScript(const TempDir& dir, const std::string& script, const std::string& binary = qfxBinary()) {
    ProcessOptions options;
    options.args = {"-c", script, "sh", binary};
    options.cwd = dir.path();
    return runProcess("/bin/sh", options);
}

class Unprivileged : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(chmod(dir.path().c_str(), 0755), 0);
        ASSERT_EQ(chmod(binaryDir.path().c_str(), 0755), 0);
        std::filesystem::copy_file(qfxBinary(), binary);
        if (geteuid() == 0) {
            if (access("/usr/bin/setpriv", X_OK) != 0) GTEST_SKIP() << "no setpriv to leave root";
            asUser = "setpriv --reuid=65534 --regid=65534 --clear-groups ";
        }
        dir.write("nox/a.txt", "nox hi\n");
        dir.write("nor/in/a.txt", "in hi\n");
        dir.write("nor/b.txt", "nor hi\n");
        dir.write("ok/a.txt", "ok hi\n");
        ASSERT_EQ(chmod(dir.at("nox").c_str(), 0666), 0);  // listed, not entered
        ASSERT_EQ(chmod(dir.at("nor").c_str(), 0711), 0);  // entered, not listed
        const int probe = qfx("NONE.TXT x").exitCode;
        if (probe == 126 || probe == 127) GTEST_SKIP() << "the user cannot run a binary from the temporary directory";
    }
    void TearDown() override {
        chmod(dir.at("nox").c_str(), 0755);
        chmod(dir.at("nor").c_str(), 0755);
    }
    // `settings`: variables for the run, as "NAME=value ".
    ProcessResult qfx(const std::string& arguments, const std::string& settings = "") {
        return runScript(dir, settings + "exec " + asUser + "\"$1\" " + arguments, binary);
    }

    TempDir dir;
    TempDir binaryDir;  // a copy of the binary that the user may run
    std::string binary = binaryDir.at("qfx");
    std::string asUser;
};

TEST_F(Unprivileged, ADirectoryThatCannotBeEnteredIsReported) {
    const ProcessResult named = qfx("'NOX\\*.TXT' hi");
    EXPECT_NE(named.out.find("%QFX-ERR-changing paths \"NOX\\*.TXT"), std::string::npos) << named.out;
    EXPECT_EQ(summaryFigure(named.out, "Files: "), 0);
    EXPECT_EQ(named.exitCode, 1);

    const ProcessResult walked = qfx("/SN '*.TXT' hi");
    EXPECT_EQ(occurrences(walked.out, "UN-ABLE TO CHANGE DIRECTORY\nC:\\NOX\\\n"), 1u) << walked.out;
    EXPECT_NE(walked.out.find("ok hi"), std::string::npos) << walked.out;
    EXPECT_EQ(walked.out.find("nox hi"), std::string::npos) << walked.out;

    const ProcessResult real = qfx("/SN '*.TXT' hi", "QFX_NAMES=real ");
    EXPECT_EQ(occurrences(real.out, "UN-ABLE TO CHANGE DIRECTORY\nnox/\n"), 1u) << real.out;
}

// A parent that may be entered but not listed blocks nothing below it
// that its name leads to, as with cd.
TEST_F(Unprivileged, PathsThroughADirectoryThatCannotBeListedWork) {
    for (const char* arguments : {"'NOR\\IN\\*.TXT' hi", "'NOR\\B.TXT' hi", "'C:\\NOR\\IN\\A.TXT' hi"}) {
        SCOPED_TRACE(arguments);
        const ProcessResult run = qfx(arguments);
        EXPECT_EQ(run.exitCode, 0) << run.out;
        EXPECT_EQ(summaryFigure(run.out, "Files: "), 1) << run.out;
    }
    // The file is found by the name typed, and shown by its own.
    const ProcessResult real = qfx("'NOR\\B.TXT' hi", "QFX_NAMES=real ");
    EXPECT_NE(real.out.find("--------  nor/b.txt\n"), std::string::npos) << real.out;
}

// Out of descriptors, the directory that cannot be opened is reported like
// one that cannot be entered, and the walk goes on beside it.
TEST(Descriptors, RunningOutIsReportedAndTheWalkGoesOn) {
    TempDir dir;
    std::string chain;
    for (int level = 1; level <= 30; ++level) {
        chain += "a/";
        dir.write(chain + "t.txt", "level key\n");
    }
    dir.write("z/t.txt", "z key\n");
    const ProcessResult run = runScript(dir, "ulimit -n 16 && exec \"$1\" /SN '*.TXT' key");
    EXPECT_EQ(occurrences(run.out, "UN-ABLE TO CHANGE DIRECTORY"), 1u) << run.out;
    EXPECT_GT(occurrences(run.out, "level key"), 3u) << run.out;
    EXPECT_EQ(occurrences(run.out, "z key"), 1u) << run.out;
}

// The kernel's message file never ends: the run does not hang on it (a
// hang is cut off by timeout, which then exits with 124, or 137 when the
// run had to be killed).
TEST(BlockingRead, AFileWhoseReadWouldWaitDoesNotHangTheRun) {
    if (access("/proc/kmsg", R_OK) != 0) GTEST_SKIP() << "/proc/kmsg cannot be read here";
    TempDir dir;
    const ProcessResult run = runScript(dir, "exec timeout -k 5 20 \"$1\" 'Z:\\PROC\\KMSG' x");
    EXPECT_NE(run.exitCode, 124);
    EXPECT_NE(run.exitCode, 137);
    const bool refused = run.out.find("%QFX-ERR-reading file KMSG: Access denied") != std::string::npos;
    EXPECT_TRUE(refused || summaryFigure(run.out, "Files: ") == 1) << run.out;
}

}  // namespace
}  // namespace qfx::test
