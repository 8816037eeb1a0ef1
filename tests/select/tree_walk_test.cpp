// Whole /S runs on the in-memory host: the order of the walk, directory
// lines, groups of entries, subtotals and root totals, directories that are
// passed over, and the directories put back after an abort.
#include "select/tree_walk.h"

#include <gtest/gtest.h>

#include <string>

#include "cli/file_list.h"
#include "core/exits.h"
#include "output/output_world.h"
#include "support/test_host.h"
#include "support/watched_dos.h"

namespace qfx::test {
namespace {

std::string heading(const std::string& path) { return "--------  " + path + "\r\nKEY\r\n"; }

// A run whose results go to D:\OUT.TXT, searched for KEY from C:\CUR.
struct TreeRun {
    TreeRun() {
        host.dos.addDrive('D');
        host.dos.addDirectory("C:\\CUR");
        host.dos.setCurrentDirectoryOf('C', "C:\\CUR");
    }
    void file(const std::string& path) { host.dos.addFile(path, "KEY\r\n"); }
    int run(const std::string& arguments) { return host.run("/O=D:\\OUT.TXT " + arguments); }
    // The output file up to the summary.
    std::string results() const {
        const std::string text = host.dos.fileContent("D:\\OUT.TXT");
        return text.substr(0, text.find("\r\n===="));
    }
    std::string screen() const { return host.screen.transcript(); }
    std::string directoryOf(char drive) {
        char text[kDirTextSize] = {};
        if (!host.dos.currentDirectory(drive, text)) return "?";
        return text;
    }

    TestHost host;
};

// CUR holds A (with A1) and B, A before B.
void addSmallTree(TreeRun& r) {
    r.file("C:\\CUR\\T.TXT");
    r.file("C:\\CUR\\A\\T.TXT");
    r.file("C:\\CUR\\A\\A1\\T.TXT");
    r.file("C:\\CUR\\B\\T.TXT");
}

TEST(TreeWalk, DepthFirstOrderWithDirectoryLines) {
    const std::string own = heading("C:\\CUR\\T.TXT");
    const std::string a = heading("C:\\CUR\\A\\T.TXT");
    const std::string a1 = heading("C:\\CUR\\A\\A1\\T.TXT");
    const std::string b = heading("C:\\CUR\\B\\T.TXT");
    const struct {
        const char* arguments;
        std::string results;
        bool announced;  // the entry's own directory, on the screen only
    } cases[] = {
        {"/S *.TXT key", own + "C:\\CUR\\A\\\r\n" + a + "C:\\CUR\\A\\A1\\\r\n" + a1 + "C:\\CUR\\B\\\r\n" + b, false},
        {"/SN *.TXT key", own + a + a1 + b, false},
        {"/S C:\\CUR\\*.TXT key", own + "C:\\CUR\\A\\\r\n" + a + "C:\\CUR\\A\\A1\\\r\n" + a1 + "C:\\CUR\\B\\\r\n" + b,
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments);
        TreeRun r;
        addSmallTree(r);
        EXPECT_EQ(r.run(c.arguments), kExitNormal);
        EXPECT_EQ(r.results(), c.results);
        EXPECT_EQ(occurrences(r.screen(), "C:\\CUR\\\r\n"), c.announced ? 1u : 0u);
        EXPECT_EQ(r.directoryOf('C'), "C:\\CUR\\");
    }
}

// The second entry names a directory, so it starts a group of its own,
// walked from the root.
TEST(TreeWalk, EntryWithBackslashStartsAGroup) {
    TreeRun r;
    r.file("C:\\B0.TXT");
    r.file("C:\\CUR\\A1.TXT");
    r.file("C:\\CUR\\B1.TXT");
    r.file("C:\\CUR\\SUB\\A2.TXT");
    r.file("C:\\OTHER\\B3.TXT");
    EXPECT_EQ(r.run("/S A*.TXT,\\B*.TXT key"), kExitNormal);
    EXPECT_EQ(r.results(), heading("C:\\CUR\\A1.TXT") + "C:\\CUR\\SUB\\\r\n" + heading("C:\\CUR\\SUB\\A2.TXT") +
                               heading("C:\\B0.TXT") + "C:\\CUR\\\r\n" + heading("C:\\CUR\\B1.TXT") +
                               "C:\\CUR\\SUB\\\r\n" + "C:\\OTHER\\\r\n" + heading("C:\\OTHER\\B3.TXT"));
    EXPECT_EQ(occurrences(r.screen(), "C:\\\r\n"), 1u);
}

// Bare names after an entry are searched in the entry's directory, in every
// directory of its tree.
TEST(TreeWalk, BareNamesFollowTheGroupsDirectory) {
    TreeRun r;
    r.file("C:\\X\\A.TXT");
    r.file("C:\\X\\Y\\B.DOC");
    r.file("C:\\CUR\\C.DOC");
    EXPECT_EQ(r.run("/SN C:\\X\\*.TXT,*.DOC key"), kExitNormal);
    EXPECT_EQ(r.results(), heading("C:\\X\\A.TXT") + heading("C:\\X\\Y\\B.DOC"));
}

// A group after one that named a drive must be walked in its own tree, not
// in the directory the earlier group's walk ended in.
TEST(TreeWalk, LaterGroupIsWalkedInItsOwnTree) {
    TreeRun r;
    r.file("C:\\X\\Y\\Z\\T.TXT");
    r.file("C:\\R.DOC");
    r.file("C:\\W\\S.DOC");
    EXPECT_EQ(r.run("/SN C:\\X\\*.TXT,\\*.DOC key"), kExitNormal);
    EXPECT_EQ(r.results(), heading("C:\\X\\Y\\Z\\T.TXT") + heading("C:\\R.DOC") + heading("C:\\W\\S.DOC"));
}

// Directories whose real names differ only in case, as Linux has them: the
// first in byte order keeps the 8.3 name, the other gets an alias. A
// directory the user types is the one of that real name, else the first
// whose real name equals it but for case, else the one shown so; the walk
// goes back into its own directories by their 8.3 names, even where
// another's real name is that text (a name kept from before in the run),
// so each is walked once and the directories are put back.
TEST(TreeWalk, TypedDirectoriesByRealNameTheWalkByItsOwnNames) {
    const std::string docs = heading("C:\\CUR\\DOCS\\T.TXT") + heading("C:\\CUR\\DOCS\\IN\\T.TXT");
    const std::string alias = heading("C:\\CUR\\DOCS~1\\T.TXT") + heading("C:\\CUR\\DOCS~1\\IN\\T.TXT");
    const struct {
        const char* aliasRealName;  // of DOCS~1; DOCS is "Docs"
        const char* arguments;
        std::string results;
        const char* start = "C:\\CUR\\";  // and where C: is after the run
    } cases[] = {
        {"docs", "/SN docs\\*.TXT key", alias},
        {"docs", "/SN Docs\\*.TXT key", docs},
        {"docs", "/SN dOCs\\*.TXT key", docs},
        {"docs", "/SN DOCS~1\\*.TXT key", alias},
        {"docs", "docs\\*.TXT key", heading("C:\\CUR\\DOCS~1\\T.TXT")},
        {"docs", "/SN C:docs\\IN\\*.TXT,\\CUR\\Docs\\IN\\*.TXT key",
         heading("C:\\CUR\\DOCS~1\\IN\\T.TXT") + heading("C:\\CUR\\DOCS\\IN\\T.TXT")},
        {"docs", "/SN *.TXT key", docs + alias},
        {"DOCS", "/SN DOCS\\*.TXT key", alias},
        {"DOCS", "/SN *.TXT key", docs + alias},
        {"DOCS", "/SN \\CUR\\*.TXT key", docs + alias, "C:\\CUR\\DOCS\\"},
        {"DOCS", "/SN ..\\*.TXT key", docs + alias, "C:\\CUR\\DOCS\\"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.aliasRealName) + " " + c.arguments);
        TreeRun r;
        for (const char* directory : {"C:\\CUR\\DOCS", "C:\\CUR\\DOCS~1"}) {
            r.file(std::string(directory) + "\\T.TXT");
            r.file(std::string(directory) + "\\IN\\T.TXT");
        }
        r.host.dos.setRealName("C:\\CUR\\DOCS", "Docs");
        r.host.dos.setRealName("C:\\CUR\\DOCS~1", c.aliasRealName);
        r.host.dos.setCurrentDirectoryOf('C', c.start);
        EXPECT_EQ(r.run(c.arguments), kExitNormal);
        EXPECT_EQ(r.results(), c.results);
        EXPECT_EQ(r.directoryOf('C'), c.start);
    }
}

// An empty entry joins a bare name to the entry after it: the bare name is
// searched in each directory of the walk, which stays in its tree. Started
// from the root, the walk used to be pulled back there and never ended.
TEST(TreeWalk, BareNameBeforeADriveEntryOfTheSameGroup) {
    for (const char* start : {"C:\\CUR", "C:\\"}) {
        SCOPED_TRACE(start);
        TreeRun r;
        r.host.dos.setCurrentDirectoryOf('C', start);
        r.file("C:\\X\\A.TXT");
        r.file("C:\\X\\Y\\B.TXT");
        r.file("C:\\X\\Y\\D.DOC");
        // A walk that goes round in circles finds this file again and again
        // (a poll each time) and is ended here.
        r.file("C:\\ROOT.TXT");
        r.host.screen.raiseBreakAfterPolls(2000);
        EXPECT_EQ(r.run("/SN *.DOC,,C:\\X\\*.TXT key"), kExitNormal);
        EXPECT_EQ(r.results(), heading("C:\\X\\A.TXT") + heading("C:\\X\\Y\\D.DOC") + heading("C:\\X\\Y\\B.TXT"));
    }
}

TEST(TreeWalk, GroupThatCannotBeReached) {
    // A drive that cannot be selected ends the whole walk.
    TreeRun drive;
    addSmallTree(drive);
    drive.file("C:\\CUR\\T.DOC");
    EXPECT_EQ(drive.run("/SN Q:\\*.TXT,\\CUR\\*.DOC key"), kExitNoFiles);
    EXPECT_EQ(drive.results(), "");
    EXPECT_EQ(occurrences(drive.screen(), "%QFX-ERR-changing to drive Q:"), 1u);

    // A directory that cannot be made current: the group is skipped, not
    // searched where the walk stands; the other groups go on.
    for (const char* mistyped : {"C:\\NOSUCH\\*.TXT", "NOSUCH\\*.TXT"}) {
        SCOPED_TRACE(mistyped);
        TreeRun alone;
        addSmallTree(alone);
        EXPECT_EQ(alone.run(std::string("/SN ") + mistyped + " key"), kExitNoFiles);
        EXPECT_EQ(occurrences(alone.screen(), std::string("%QFX-ERR-changing paths \"") + mistyped + "\r\n"), 1u);
        EXPECT_EQ(alone.results(), "");
        EXPECT_EQ(alone.directoryOf('C'), "C:\\CUR\\");

        TreeRun others;
        addSmallTree(others);
        EXPECT_EQ(others.run(std::string("/SN ") + mistyped + ",\\CUR\\A\\*.TXT key"), kExitNormal);
        EXPECT_EQ(others.results(), heading("C:\\CUR\\A\\T.TXT") + heading("C:\\CUR\\A\\A1\\T.TXT"));
    }
}

// A group whose directory is relative is taken from where the run stands,
// not from where the walk of the group before it ended.
TEST(TreeWalk, RelativeGroupsStartFromTheSameDirectory) {
    TreeRun r;
    addSmallTree(r);
    EXPECT_EQ(r.run("/SN A\\*.TXT,B\\*.TXT key"), kExitNormal);
    EXPECT_EQ(r.results(),
              heading("C:\\CUR\\A\\T.TXT") + heading("C:\\CUR\\A\\A1\\T.TXT") + heading("C:\\CUR\\B\\T.TXT"));
    EXPECT_EQ(r.directoryOf('C'), "C:\\CUR\\");
}

// C:\ holds 100 bytes of its own, CUR nothing, DOS 200, WINDOWS nothing of
// its own and 400 in WINDOWS\SYSTEM.
TEST(TreeWalk, ListingTotals) {
    const struct {
        const char* arguments;
        const char* results;
    } cases[] = {
        // One subtotal per directory visited, empty ones included.
        {"/F /S /FS C:\\*.*",
         "          100  C:\\\r\n"
         "            0  C:\\CUR\r\n"
         "          200  C:\\DOS\r\n"
         "            0  C:\\WINDOWS\r\n"
         "          400  C:\\WINDOWS\\SYSTEM\r\n"},
        // The root's own files, then each directory below it with its tree.
        {"/F /S /FR C:\\*.*",
         "          100  C:\\\r\n"
         "            0  C:\\CUR\r\n"
         "          200  C:\\DOS\r\n"
         "          400  C:\\WINDOWS\r\n"},
        {"/F /FR C:\\*.*", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments);
        TreeRun r;
        r.host.dos.addFile("C:\\ROOT.TXT", std::string(100, 'r'));
        r.host.dos.addFile("C:\\DOS\\A.EXE", std::string(200, 'd'));
        r.host.dos.addFile("C:\\WINDOWS\\SYSTEM\\B.DLL", std::string(400, 's'));
        EXPECT_EQ(r.run(c.arguments), kExitNoMatches);
        EXPECT_EQ(r.results(), c.results);
    }
}

TEST(TreeWalk, HiddenSubdirectoryIsNotWalked) {
    TreeRun r;
    r.file("C:\\CUR\\A\\T.TXT");
    r.host.dos.addDirectory("C:\\CUR\\SECRET", kAttrHidden);
    r.file("C:\\CUR\\SECRET\\T.TXT");
    EXPECT_EQ(r.run("/SN /I:E *.TXT key"), kExitNormal);
    EXPECT_EQ(r.results(), heading("C:\\CUR\\A\\T.TXT"));
}

// Each bad name is reported once, however often its parent is read again,
// and the directories around it are walked.
TEST(TreeWalk, InvalidDirectoryNameIsReportedOnce) {
    TreeRun r;
    r.file("C:\\CUR\\A\\T.TXT");
    r.file("C:\\CUR\\A B\\T.TXT");
    r.file("C:\\CUR\\C\\T.TXT");
    r.file("C:\\CUR\\bad\\T.TXT");
    EXPECT_EQ(r.run("/SN *.TXT key"), kExitNormal);
    const std::string results = r.results();
    EXPECT_EQ(occurrences(results, "C:\\CUR\\\r\n%QFX-ERR-Invalid directory name 'A B'\r\n"), 1u);
    EXPECT_EQ(occurrences(results, "C:\\CUR\\\r\n%QFX-ERR-Invalid directory name 'bad'\r\n"), 1u);
    EXPECT_EQ(occurrences(results, "%QFX-ERR-"), 2u);
    EXPECT_NE(results.find(heading("C:\\CUR\\A\\T.TXT")), std::string::npos);
    EXPECT_NE(results.find(heading("C:\\CUR\\C\\T.TXT")), std::string::npos);
    EXPECT_EQ(occurrences(results, "--------"), 2u);
}

// A tree of any depth is walked: a directory is entered whatever the
// length of its path up to the host's limit of 4095 characters. One past
// it is reported once, by its own path and with the reason, and passed
// over; its siblings and the rest of the tree are walked, and every line
// carries the whole path.
TEST(TreeWalk, DirectoryPastTheLongestPathIsSkipped) {
    TreeRun r;
    std::string deep = "C:\\";
    for (int level = 0; level < 454; ++level) deep += "DDDDDDDD\\";  // 4089 characters
    r.file(deep + "T.TXT");
    r.file(deep + "LONGNAME\\T.TXT");  // 4098
    r.file(deep + "ZZ\\T.TXT");        // 4092
    r.file("C:\\ZLAST\\T.TXT");
    EXPECT_EQ(r.run("/SN C:\\*.TXT key"), kExitNormal);
    EXPECT_EQ(r.results(), heading(deep + "T.TXT") + "\r\nUN-ABLE TO CHANGE DIRECTORY\r\n" + deep + "LONGNAME\\\r\n" +
                               "%QFX-ERR-Path too long (more than 4095 characters)\r\n" + heading(deep + "ZZ\\T.TXT") +
                               heading("C:\\ZLAST\\T.TXT"));
    EXPECT_EQ(r.directoryOf('C'), "C:\\CUR\\");
    // The /F lines and the totals of each directory name it whole.
    for (const char* listed : {"/F", "/FS"}) {
        SCOPED_TRACE(listed);
        TreeRun listing;
        listing.file(deep + "ZZ\\T.TXT");
        listing.run(std::string(listed) + " /SN C:\\*.TXT");
        const std::string line = listed[2] == 'S' ? "  " + deep + "ZZ\r\n" : "  " + deep + "ZZ\\T.TXT\r\n";
        EXPECT_NE(listing.results().find(line), std::string::npos);
    }
}

// What permissions allow: NOX may be listed but not entered (reported,
// passed over), NOR entered but not listed (nothing found in it by a
// walk, but every name typed below it serves).
TEST(TreeWalk, DirectoriesThatCannotBeEnteredOrListed) {
    const struct {
        const char* arguments;
        std::string results;
        const char* onScreen;
    } cases[] = {
        {"/SN *.TXT key", "\r\nUN-ABLE TO CHANGE DIRECTORY\r\nC:\\CUR\\NOX\\\r\n" + heading("C:\\CUR\\OK\\T.TXT"), ""},
        {"/SN NOR\\IN\\*.TXT key", heading("C:\\CUR\\NOR\\IN\\T.TXT"), ""},
        {"NOR\\T.TXT key", heading("C:\\CUR\\NOR\\T.TXT"), ""},
        {"NOX\\*.TXT key", "", "%QFX-ERR-changing paths \"NOX\\*.TXT"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments);
        TreeRun r;
        for (const char* directory : {"NOR\\IN", "NOR", "NOX", "OK"})
            r.file("C:\\CUR\\" + std::string(directory) + "\\T.TXT");
        r.host.dos.setDirectoryAccess("C:\\CUR\\NOX", true, false);
        r.host.dos.setDirectoryAccess("C:\\CUR\\NOR", false, true);
        r.run(c.arguments);
        EXPECT_EQ(r.results(), c.results);
        EXPECT_NE(r.screen().find(c.onScreen), std::string::npos);
    }
}

// The directory that cannot be entered is named by its own path alone,
// not by what is left of a longer path walked before it.
TEST(TreeWalk, UnenterableDirectoryAfterALongerPathIsNamedWhole) {
    TreeRun r;
    r.file("C:\\CUR\\LONGNAME\\INNER\\T.TXT");
    r.file("C:\\CUR\\ZZ\\T.TXT");
    r.host.dos.setDirectoryAccess("C:\\CUR\\ZZ", true, false);
    r.run("/SN *.TXT key");
    EXPECT_EQ(r.results(),
              heading("C:\\CUR\\LONGNAME\\INNER\\T.TXT") + "\r\nUN-ABLE TO CHANGE DIRECTORY\r\nC:\\CUR\\ZZ\\\r\n");
}

// The walk goes on from where it left a directory: k subdirectories take a
// number of directory searches that grows with k, not with k squared.
TEST(TreeWalk, DirectorySearchesGrowLinearlyWithTheSubdirectories) {
    TestHost host;
    constexpr int kSubdirectories = 300;
    for (int i = 0; i < kSubdirectories; ++i) host.dos.addDirectory("C:\\D" + std::to_string(1000 + i));
    WatchedDos dos(host.dos);
    auto program = std::make_unique<Program>(Host{dos, host.screen});
    const char files[] = "*.XYZ";
    ASSERT_TRUE(takeFileList(*program, files, sizeof files - 1));
    program->settings.searchSubdirectories = true;
    program->settings.noDirectoryNames = true;
    EXPECT_TRUE(runTreeWalk(*program));
    EXPECT_LT(dos.searches, 6 * kSubdirectories);
}

// An abort deep in the tree of another drive: that drive gets back the
// directory it had before the walk, and the start directory is current.
TEST(TreeWalk, AbortDuringTheWalkPutsTheDirectoriesBack) {
    TestHost host;
    host.dos.addDrive('D');
    host.dos.addDirectory("D:\\OLD");
    host.dos.setCurrentDirectoryOf('D', "D:\\OLD");
    std::string lines;
    for (int i = 0; i < 3000; ++i) lines += "key\r\n";
    host.dos.addFile("D:\\X\\Y\\Z\\BIG.TXT", lines);
    host.screen.raiseBreakAfterPolls(2000);
    EXPECT_EQ(host.run("/S D:\\X\\*.TXT key"), kExitAborted);
    EXPECT_NE(host.screen.transcript().find("D:\\X\\Y\\Z\\"), std::string::npos);
    char directory[kDirTextSize] = {};
    ASSERT_TRUE(host.dos.currentDirectory('D', directory));
    EXPECT_STREQ(directory, "D:\\OLD\\");
    EXPECT_EQ(host.dos.currentDrive(), 'C');
    ASSERT_TRUE(host.dos.currentDirectory('C', directory));
    EXPECT_STREQ(directory, "C:\\");
}

// ESC stops a walk through a tree in which no file is selected: the
// keyboard is polled for every directory entered, not only per file found.
TEST(TreeWalk, EscapeStopsAWalkThatSelectsNoFile) {
    TestHost host;
    for (const char* path : {"C:\\A\\A1\\A2", "C:\\B", "C:\\C\\C1", "C:\\D"}) host.dos.addDirectory(path);
    auto program = host.makeProgram();
    const char files[] = "*.XYZ";
    ASSERT_TRUE(takeFileList(*program, files, sizeof files - 1));
    program->settings.searchSubdirectories = true;
    program->settings.noDirectoryNames = true;
    // The first poll, between groups, takes the x; ESC waits for the next.
    host.screen.pushKeys("x\x1b");
    EXPECT_THROW(runTreeWalk(*program), AbortRequest);
}

}  // namespace
}  // namespace qfx::test
