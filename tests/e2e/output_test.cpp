// The output channel on the real binary: the output file, a full disk, an
// output file that cannot be created.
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
    EXPECT_EQ(run.exitCode, 0);
}

TEST(Output, OutputFileThatCannotBeCreatedEndsWithCode4) {
    TempDir dir;
    dir.write("a.txt", "alpha\r\n");
    const ProcessResult run = runQfx(dir, {"/O=Z:\\PROC\\NOSUCH\\OUT.TXT", "*.TXT", "alpha"});
    EXPECT_EQ(run.exitCode, 4) << run.out;
    EXPECT_NE(run.out.find("%QFX-ERR-Error opening output file\n"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("Path not found"), std::string::npos) << run.out;
}

}  // namespace
}  // namespace qfx::test
