// The /R switch on the real binary: strings from a file, the file itself
// left out of the search, and the exit code when the file is missing.
#include "e2e/e2e.h"

namespace qfx::test {
namespace {

TEST(Redirect, StringsTheCommandLineCannotHoldAreFoundInOtherFilesOnly) {
    TempDir dir;
    // A comma and blanks around a word; the file matches its own strings.
    dir.write("strings.txt", "x, y\r\n tail \r\n");
    dir.write("a.txt", "has x, y in it\r\nno tails here\r\nthe tail end\r\n");
    dir.write("b.txt", "x y\r\n");
    const ProcessResult run = runQfx(dir, {"/J", "/R=strings.txt", "*.TXT"});
    EXPECT_EQ(run.exitCode, 0) << run.out;
    EXPECT_EQ(run.out, "has x, y in it\nthe tail end\n");
}

TEST(Redirect, MissingFileEndsWithExitCodeFive) {
    TempDir dir;
    dir.write("a.txt", "abc\r\n");
    const ProcessResult run = runQfx(dir, {"/P", "/R=none.txt", "*.TXT", "abc"});
    EXPECT_EQ(run.exitCode, 5);
    EXPECT_NE(run.out.find("\n%QFX-ERR-Redirected input file does not exist"), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find("Files: "), std::string::npos) << run.out;
}

}  // namespace
}  // namespace qfx::test
