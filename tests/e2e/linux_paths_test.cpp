// Paths written the Linux way on the real binary: "/" between the
// directories of a file list, and absolute paths as the values of /O, /R
// and /X, opened as written and never replaced by the start directory.
#include <filesystem>
#include <set>

#include "e2e/e2e.h"

namespace qfx::test {
namespace {

// The names in a directory, to show that a run added none.
std::set<std::string> namesIn(const TempDir& dir) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
        names.insert(entry.path().filename().string());
    }
    return names;
}

TEST(LinuxPaths, SlashesSeparateTheDirectoriesOfTheFileList) {
    TempDir dir;
    dir.write("gnutls/gnutls.h", "int gnutls_init(void);\n");
    dir.write("gnutls/x509.h", "gnutls_init here too\n");
    dir.write("other/gnutls.h", "gnutls_init elsewhere\n");
    const struct {
        std::string fileList;
        int files;
    } cases[] = {
        {"gnutls/*.h", 2},
        {"other/../gnutls/x509.h", 1},
        {"Z:" + dir.path() + "/gnutls/*.h", 2},
    };
    for (const auto& c : cases) {
        const ProcessResult run = runQfx(dir, {"/T", c.fileList, "gnutls_init"});
        EXPECT_EQ(run.exitCode, 0) << c.fileList << "\n" << run.out;
        EXPECT_EQ(summaryFigure(run.out, "Files: "), c.files) << c.fileList << "\n" << run.out;
    }
}

// The output file named by an absolute path is that file, its name in the
// case written; the start directory gets nothing, also when the file
// cannot be opened.
TEST(LinuxPaths, OutputFileByAbsolutePathIsWrittenThereAndNowhereElse) {
    TempDir start;
    TempDir elsewhere;
    start.write("a.txt", "hello there\r\n");
    elsewhere.makeDirectory("found");
    const std::set<std::string> before = namesIn(start);

    const std::string target = elsewhere.path() + "/found/Found.txt";
    const ProcessResult run = runQfx(start, {"/O=" + target, "*.TXT", "hello"});
    EXPECT_EQ(run.exitCode, 0) << run.out;
    EXPECT_NE(readFile(target).find("hello there\r\n"), std::string::npos) << run.out;
    EXPECT_EQ(std::filesystem::directory_iterator(elsewhere.at("found"))->path().filename(), "Found.txt");
    EXPECT_EQ(namesIn(start), before);

    // Written in the environment variable too, with ":".
    const ProcessResult fromVariable = runQfx(start, {"*.TXT", "hello"}, {{"QFX", "/O:" + target + " /T"}});
    EXPECT_EQ(fromVariable.exitCode, 0) << fromVariable.out;
    EXPECT_EQ(occurrences(readFile(target), "--------  C:\\A.TXT"), 2u);

    const ProcessResult missing = runQfx(start, {"/O=" + elsewhere.path() + "/nosuch/out.txt", "*.TXT", "hello"});
    EXPECT_EQ(missing.exitCode, 4) << missing.out;
    EXPECT_NE(missing.out.find("%QFX-ERR-Error opening output file"), std::string::npos) << missing.out;
    EXPECT_EQ(namesIn(start), before);
}

TEST(LinuxPaths, RedirectedStringsAndExclusionsByAbsolutePath) {
    TempDir start;
    TempDir lists;
    start.write("a.txt", "alpha\r\n");
    start.write("b.txt", "beta\r\n");
    start.write("skip.txt", "alpha beta\r\n");
    lists.write("Words.lst", "alpha\r\nbeta\r\n");
    const ProcessResult run =
        runQfx(start, {"/R=" + lists.path() + "/Words.lst", "/X=" + lists.path() + "/skip.txt", "/T", "*.TXT"});
    EXPECT_EQ(run.exitCode, 0) << run.out;
    EXPECT_EQ(summaryFigure(run.out, "Files: "), 2) << run.out;
    EXPECT_EQ(summaryFigure(run.out, "Matches: "), 2) << run.out;
    EXPECT_EQ(run.out.find("SKIP.TXT"), std::string::npos) << run.out;
}

}  // namespace
}  // namespace qfx::test
