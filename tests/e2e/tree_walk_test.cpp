// The /S tree walk on real directories: walk order and directory lines,
// groups, subtotals, dot-directories, links to directories, trees of any
// depth, and directories that cannot be read.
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

// A tree whose DOS paths pass 67 characters by far is walked whole, on
// one core as on several, and every header names its whole path (in real
// form a path a shell opens). A directory whose real path would pass
// 4095 characters is reported once, with the reason, and its siblings are
// walked.
TEST(TreeWalk, TreesOfAnyDepthAreWalked) {
    TempDir dir;
    std::string deep;
    std::string deepDos = "C:\\";
    for (int level = 0; level < 40; ++level) {
        deep += "level_" + std::to_string(10 + level) + "_directory/";
        deepDos += "LEVEL_~1\\";
        if (level % 10 == 9) dir.write(deep + "t.txt", "key\n");
    }
    ASSERT_EQ(deepDos.size(), 363u);
    dir.write("toolong/zz/t.txt", "key\n");
    // bash, as dash cannot enter a directory past the system's path limit.
    const ProcessResult made = runShell(dir,
                                        "cd toolong && exec bash -c 'n=$(printf n%.0s $(seq 255)); "
                                        "for i in $(seq 16); do mkdir $n && cd $n || exit 1; done; echo key > t.txt'");
    ASSERT_EQ(made.exitCode, 0) << made.err;
    std::string expected;
    // A file every ten levels, each level "LEVEL_~1\\" of nine characters.
    constexpr size_t kTenLevels = 90;
    for (size_t length = 3 + kTenLevels; length <= deepDos.size(); length += kTenLevels) {
        expected += heading(deepDos.substr(0, length) + "T.TXT");
    }
    std::string tooLong = "C:\\TOOLONG\\";
    for (int level = 0; level < 16; ++level) tooLong += "NNNNNN~1\\";
    expected += "\nUN-ABLE TO CHANGE DIRECTORY\n" + tooLong + "\n%QFX-ERR-Path too long (more than 4095 characters)\n" +
                heading("C:\\TOOLONG\\ZZ\\T.TXT");
    for (const char* threads : {"1", "4"}) {
        const ProcessResult run = runQfx(dir, {"/SN", "*.TXT", "key"}, {{"QFX_THREADS", threads}});
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_EQ(body(run.out), expected) << threads << " threads";
    }
    const ProcessResult opened = runShell(dir,
                                          "QFX_NAMES=real \"$0\" /SN '*.TXT' key | sed -n 's/^--------  //p' | while "
                                          "IFS= read -r p; do cat \"$p\"; done");
    EXPECT_EQ(opened.out, "key\nkey\nkey\nkey\nkey\n");
    // Too deep for remove_all, which takes whole paths.
    EXPECT_EQ(runShell(dir, "rm -rf toolong").exitCode, 0);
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
// (whose walk has its directories prefetched), prints what one thread prints:
// aliases that depend on one another, hidden directories, a link, a chain
// whose paths pass 67 characters, directories without files.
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
        ASSERT_NE(
            one.out.find(args[1] == "/J"
                             ? "key"
                             : "C:\\DEEP\\LEVEL0\\LEVEL1\\LEVEL2\\LEVEL3\\LEVEL4\\LEVEL5\\LEVEL6\\LEVEL7\\LEVEL8\\"),
            std::string::npos)
            << one.out;
        for (const char* threads : {"3", "8"}) {
            const ProcessResult many = runQfx(dir, args, {{"QFX_THREADS", threads}});
            EXPECT_EQ(many.exitCode, one.exitCode);
            EXPECT_EQ(withoutTimes(many.out), withoutTimes(one.out)) << threads << " threads";
        }
    }
}

}  // namespace
}  // namespace qfx::test
