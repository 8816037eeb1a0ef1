// The /S tree walk on real directories: walk order and directory lines,
// groups, subtotals, dot-directories, links to directories, trees deeper
// than a directory text can hold, and directories that cannot be read.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include "e2e/e2e.h"

namespace qfx::test {
namespace {

// What came between the banner and the summary.
std::string body(const std::string& out) {
    const size_t banner = out.find("V1.50\n");
    const size_t summary = out.rfind("\n=====");
    if (banner == std::string::npos || summary == std::string::npos || summary < banner + 6) return out;
    return out.substr(banner + 6, summary - banner - 6);
}

std::string heading(const std::string& path) { return "--------  " + path + "\nkey\n"; }

TEST(TreeWalk, WalksDepthFirstInNameOrder) {
    TempDir dir;
    dir.write("t.txt", "key\n");
    dir.write("beta/t.txt", "key\n");
    dir.write("alpha/t.txt", "key\n");
    dir.write("alpha/deep/t.txt", "key\n");
    dir.write("alpha/deep/other.doc", "key\n");
    dir.write("root.doc", "key\n");
    const struct {
        std::vector<std::string> args;
        std::string body;
    } cases[] = {
        {{"/S", "*.TXT", "key"},
         heading("C:\\T.TXT") + "C:\\ALPHA\\\n" + heading("C:\\ALPHA\\T.TXT") + "C:\\ALPHA\\DEEP\\\n" +
             heading("C:\\ALPHA\\DEEP\\T.TXT") + "C:\\BETA\\\n" + heading("C:\\BETA\\T.TXT")},
        {{"/SN", "*.TXT", "key"},
         heading("C:\\T.TXT") + heading("C:\\ALPHA\\T.TXT") + heading("C:\\ALPHA\\DEEP\\T.TXT") +
             heading("C:\\BETA\\T.TXT")},
        // Two groups: the second is walked from ALPHA only.
        {{"/SN", "T.TXT,\\ALPHA\\*.DOC", "key"},
         heading("C:\\T.TXT") + heading("C:\\ALPHA\\T.TXT") + heading("C:\\ALPHA\\DEEP\\T.TXT") +
             heading("C:\\BETA\\T.TXT") + heading("C:\\ALPHA\\DEEP\\OTHER.DOC")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args[0] + " " + c.args[1]);
        const ProcessResult run = runQfx(dir, c.args);
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_EQ(body(run.out), c.body) << run.out;
    }
}

// Dot-directories are hidden and never walked; /FS prints a line for each
// directory visited, empty ones too, and no directory lines.
TEST(TreeWalk, SubtotalsPerDirectorySkipHiddenOnes) {
    TempDir dir;
    dir.write("a.txt", std::string(10, 'a'));
    dir.makeDirectory("empty");
    dir.write("sub/b.txt", std::string(5, 'b'));
    dir.write(".git/config", std::string(1000, 'g'));
    const ProcessResult run = runQfx(dir, {"/F", "/S", "/FS", "/I:E", "*.*"});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(body(run.out),
              "           10  C:\\\n"
              "            0  C:\\EMPTY\n"
              "            5  C:\\SUB\n");
    EXPECT_EQ(summaryBytes(run.out), 15);
}

// Links to directories are not followed, so a link back up cannot make the
// walk go round.
TEST(TreeWalk, LinkToADirectoryIsNotFollowed) {
    TempDir dir;
    dir.write("top/t.txt", "key\n");
    ASSERT_EQ(symlink("..", dir.at("top/up").c_str()), 0);
    ASSERT_EQ(symlink("../top", dir.at("top/self").c_str()), 0);
    const ProcessResult run = runQfx(dir, {"/SN", "*.TXT", "key"});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(body(run.out), heading("C:\\TOP\\T.TXT"));
}

// Paths longer than 67 characters cannot be entered: each such directory
// is reported once by its own name, and its siblings and the rest of the
// tree are walked.
TEST(TreeWalk, DirectoryTooDeepForADirectoryTextIsSkipped) {
    TempDir dir;
    const std::string deep = "aaaaaaaa/bbbbbbbb/cccccccc/dddddddd/eeeeeeee/ffffffff/seven/";
    const std::string deepDos = "C:\\AAAAAAAA\\BBBBBBBB\\CCCCCCCC\\DDDDDDDD\\EEEEEEEE\\FFFFFFFF\\SEVEN\\";  // 63
    dir.write(deep + "longnam1/t.txt", "key\n");  // C:\...\LONGNAM1\ has 72 characters
    dir.write(deep + "longnam1/z/t.txt", "key\n");
    dir.write(deep + "longnam2/t.txt", "key\n");
    dir.write(deep + "zz/t.txt", "key\n");  // 66
    dir.write("zlast/t.txt", "key\n");
    const ProcessResult run = runQfx(dir, {"/SN", "*.TXT", "key"});
    EXPECT_EQ(run.exitCode, 0);
    const std::string unable = "\nUN-ABLE TO CHANGE DIRECTORY\n";
    EXPECT_EQ(body(run.out), unable + deepDos + "LONGNAM1\\\n" + unable + deepDos + "LONGNAM2\\\n" +
                                 heading(deepDos + "ZZ\\T.TXT") + heading("C:\\ZLAST\\T.TXT"))
        << run.out;
}

// A group whose directory does not exist is reported and skipped, not
// searched from wherever the walk stands (the whole disk, for a mistyped
// directory of Z:); groups with relative directories all start from the
// start directory.
TEST(TreeWalk, MistypedGroupDirectoryIsSkippedAndTheOthersAreWalked) {
    TempDir dir;
    dir.write("t.txt", "key\n");
    dir.write("alpha/t.txt", "key\n");
    dir.write("beta/t.txt", "key\n");
    const ProcessResult run = runQfx(dir, {"/SN", "NOSUCH\\*.TXT,ALPHA\\*.TXT,BETA\\*.TXT", "key"});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_NE(run.out.find("%QFX-ERR-changing paths \"NOSUCH\\*.TXT\n"), std::string::npos) << run.out;
    EXPECT_EQ(summaryFigure(run.out, "Files: "), 2) << run.out;
    EXPECT_NE(run.out.find(heading("C:\\ALPHA\\T.TXT") + heading("C:\\BETA\\T.TXT")), std::string::npos) << run.out;
    const ProcessResult alone = runQfx(dir, {"/F", "/S", "Z:\\NOSUCHDIR\\*.CONF"});
    EXPECT_EQ(alone.exitCode, 1) << alone.out;
    EXPECT_EQ(summaryFigure(alone.out, "Files: "), 0);
}

// A directory without permissions cannot be entered: the walk passes over
// it and goes on (as root it is read like any other).
TEST(TreeWalk, UnreadableDirectoryDoesNotStopTheWalk) {
    TempDir dir;
    dir.write("a/t.txt", "key\n");
    dir.write("locked/t.txt", "key\n");
    dir.write("z/t.txt", "key\n");
    ASSERT_EQ(chmod(dir.at("locked").c_str(), 0), 0);
    const ProcessResult run = runQfx(dir, {"/SN", "*.TXT", "key"});
    chmod(dir.at("locked").c_str(), 0755);
    EXPECT_EQ(run.exitCode, 0);
    const std::vector<std::string> lines = linesOf(run.out);
    const auto timesSearched = [&](const std::string& path) {
        return std::count(lines.begin(), lines.end(), "--------  " + path);
    };
    EXPECT_EQ(timesSearched("C:\\A\\T.TXT"), 1) << run.out;
    EXPECT_EQ(timesSearched("C:\\Z\\T.TXT"), 1) << run.out;
    EXPECT_EQ(timesSearched("C:\\LOCKED\\T.TXT"), geteuid() == 0 ? 1 : 0) << run.out;
}

// A tree of some hundreds of directories, searched on several threads
// (whose walk reads directories ahead), prints what one thread prints:
// aliases that depend on one another, hidden directories, a link, a chain
// deeper than a directory text can hold, directories without files.
TEST(TreeWalk, EveryCoreWalksAndPrintsAsOneCore) {
    TempDir dir;
    for (int top = 0; top < 12; ++top) {
        const std::string a = "Directory number " + std::to_string(top);
        dir.write(a + "/keep.txt", "key " + std::to_string(top) + "\n");
        for (int mid = 0; mid < 8; ++mid) {
            const std::string b = a + "/sub-directory-" + std::to_string(mid);
            dir.makeDirectory(b);
            for (int leaf = 0; leaf < 3; ++leaf) {
                dir.write(b + "/leaf" + std::to_string(leaf) + "/notes.txt", leaf == 1 ? "key\nno\nkey key\n" : "no\n");
            }
        }
    }
    dir.write(".hidden/h.txt", "key\n");
    std::string deep = "deep";
    for (int i = 0; i < 16; ++i) {
        deep += "/level" + std::to_string(i);
        dir.write(deep + "/d.txt", "key\n");
    }
    ASSERT_EQ(symlink("deep", dir.at("deeplink").c_str()), 0);
    const std::vector<std::vector<std::string>> commands = {
        {"/S", "*.TXT", "key"},
        {"/S", "/T", "*.*", "key"},
        {"/SN", "/J", "*.TXT,\\DEEP\\*.TXT", "key"},
        {"/S", "/FS", "*.TXT", "key"},
    };
    for (const auto& args : commands) {
        SCOPED_TRACE(args[0] + " " + args[1] + " " + args[2]);
        const ProcessResult one = runQfx(dir, args, {{"QFX_THREADS", "1"}});
        ASSERT_NE(one.out.find("C:\\DEEP\\"), std::string::npos) << one.out;
        for (const char* threads : {"3", "8"}) {
            const ProcessResult many = runQfx(dir, args, {{"QFX_THREADS", threads}});
            EXPECT_EQ(many.exitCode, one.exitCode);
            EXPECT_EQ(withoutTimes(many.out), withoutTimes(one.out)) << threads << " threads";
        }
    }
}

}  // namespace
}  // namespace qfx::test
