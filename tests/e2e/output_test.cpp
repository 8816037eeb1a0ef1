// The output channel on the real binary: the output file, runs appending
// to it, a full disk, an output file that cannot be created, and a
// standard output that fails.
#include "e2e/e2e.h"

namespace qfx::test {
namespace {

TEST(Output, AppendsToTheOutputFileWithCrLfLineEnds) {
    TempDir dir;
    dir.write("a.txt", "one match\nno\r\nmatch two\r\n");
    dir.write("found.out", "earlier run\r\n");
    const ProcessResult run = runQfx(dir, {"/O=FOUND.OUT", "*.TXT", "match"});
    EXPECT_EQ(run.exitCode, 0) << run.out;
    const std::string file = dir.read("found.out");
    EXPECT_EQ(file.rfind("earlier run\r\n--------  C:\\A.TXT\r\none match\r\nmatch two\r\n", 0), 0u) << file;
    EXPECT_NE(file.find("Matches: 2"), std::string::npos);
    // The banner goes to the screen only; results and summary to the file.
    EXPECT_EQ(file.find("V1.50"), std::string::npos);
    EXPECT_NE(run.out.find("V1.50"), std::string::npos);
    EXPECT_EQ(run.out.find("one match"), std::string::npos);
}

// A run appends at the end of the file as it stands at each write, not
// where the file ended when the run opened it: a run that opened the file
// and waits at a prompt while the file is emptied and another run appends
// to it leaves no hole of NULs and overwrites nothing.
TEST(Output, EveryWriteGoesToTheEndOfTheFileAsItStands) {
    TempDir dir;
    dir.write("a.txt", "key here\r\n");
    dir.write("out.txt", std::string(1000, 'x') + "\r\n");
    const ProcessResult run = runShell(dir, R"(
        mkfifo keys
        "$0" /O=OUT.TXT < keys > first.log &
        exec 3> keys
        tries=0
        until grep -q 'Enter files' first.log; do
            tries=$((tries + 1)); [ $tries -gt 400 ] && exit 9; sleep 0.05
        done
        : > out.txt
        "$0" /O=OUT.TXT /J A.TXT key > /dev/null
        printf 'A.TXT\nkey\n' >&3
        exec 3>&-
        wait $!
    )");
    EXPECT_EQ(run.exitCode, 0) << run.err;
    const std::string file = dir.read("out.txt");
    EXPECT_EQ(file.find('\0'), std::string::npos);
    EXPECT_EQ(file.rfind("key here\r\n--------  C:\\A.TXT\r\nkey here\r\n", 0), 0u) << file;
    EXPECT_EQ(summaryFigure(file, "Matches: "), 1) << file;
}

// A write error on standard output other than a closed pipe ends the run
// with exit code 4 and the reason on standard error.
TEST(Output, FullStandardOutputEndsWithCode4) {
    TempDir dir;
    dir.write("a.txt", "alpha\r\n");
    const ProcessResult run = runShell(dir, R"("$0" A.TXT alpha > /dev/full)");
    EXPECT_EQ(run.exitCode, 4);
    EXPECT_EQ(run.err, "%QFX-ERR-writing standard output: No space left on device\n");
}

TEST(Output, OutputFileIsNotSearchedItself) {
    TempDir dir;
    dir.write("a.txt", "needle\r\n");
    dir.write("qfx.out", "needle from before\r\n");
    const ProcessResult run = runQfx(dir, {"/O", "*.*", "needle"});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(occurrences(dir.read("qfx.out"), "needle from before"), 1u);
}

TEST(Output, FullDiskIsReportedOnceAndTheRestGoesToTheScreen) {
    TempDir dir;
    dir.write("a.txt", "alpha\r\nalpha beta\r\n");
    const ProcessResult run = runQfx(dir, {"/O=Z:\\DEV\\FULL", "*.TXT", "alpha"});
    EXPECT_EQ(occurrences(run.out, "%QFX-ERR-Dos Error, Disk May be full"), 1u) << run.out;
    EXPECT_NE(run.out.find("alpha beta"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("Matches: 2"), std::string::npos);
    // The file lacks what it should hold.
    EXPECT_EQ(run.exitCode, 4);
}

TEST(Output, OutputFileThatCannotBeCreatedEndsWithCode4) {
    TempDir dir;
    dir.write("a.txt", "alpha\r\n");
    const ProcessResult run = runQfx(dir, {"/O=Z:\\PROC\\NOSUCH\\OUT.TXT", "*.TXT", "alpha"});
    EXPECT_EQ(run.exitCode, 4) << run.out;
    EXPECT_NE(run.out.find("%QFX-ERR-Error opening output file\n"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("Path not found"), std::string::npos) << run.out;
}

// A message always ends its line: what follows never runs into it.
TEST(Output, MessagesEndTheirLines) {
    TempDir dir;
    dir.write("a.txt", "alpha\r\n");
    const struct {
        std::vector<std::string> args;
        std::string shown;
    } cases[] = {
        {{"/O=Z:\\PROC\\NOSUCH\\OUT.TXT", "*.TXT", "alpha"}, "Path not found\nQFX - "},
        {{"*.TXT"}, "%QFX-ERR-No search strings entered\nEnter Switches: "},
        {{"/J", "Q:\\*.TXT", "alpha"}, "%QFX-ERR-changing to drive Q:\n"},
    };
    for (const auto& c : cases) {
        const ProcessResult run = runQfx(dir, c.args);
        EXPECT_NE(run.out.find(c.shown), std::string::npos) << c.args[0] << "\n" << run.out;
    }
}

}  // namespace
}  // namespace qfx::test
