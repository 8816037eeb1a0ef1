// Changing to the drive and directory of a path, the entry parts and the
// check of entry names.
#include "select/paths.h"

#include <string>

#include "search/search_fixture.h"

namespace qfx::test {
namespace {

// Checks how a path or list entry is split and acted on. Apart from the pure name split, the tests
// set up a SearchSession, call the function on its program and read back the effect: the current
// directory, the enumeration state or the screen text. This helper is the shared probe for where a
// change of path ended.
std::string currentDirectory(SearchSession& s) {
    char text[kDirTextSize] = {};
    s.host.dos.currentDirectory(0, text);
    return text;
}

TEST(ChangeToPath, DriveAndDirectoryParts) {
    const struct {
        const char* path;
        const char* directory;
        // One for a drive part plus one for a directory part, even if that drive is already
        // current: C:\SUB\*.TXT gives 2, D:*.TXT gives 1, a bare name 0.
        int changes;
    } cases[] = {
        {"C:\\SUB\\*.TXT", "C:\\SUB\\", 2},
        {"SUB\\*.TXT", "C:\\SUB\\", 1},
        {"SUB\\DEEP\\", "C:\\SUB\\DEEP\\", 1},
        {"\\*.TXT", "C:\\", 1},
        {"D:*.TXT", "D:\\", 1},
        {"D:\\", "D:\\", 2},
        {"*.TXT", "C:\\", 0},
        {"", "C:\\", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        SearchSession s;
        s.host.dos.addDirectory("C:\\SUB\\DEEP");
        EXPECT_TRUE(changeToPath(s.program, c.path));
        EXPECT_EQ(currentDirectory(s), c.directory);
        EXPECT_EQ(s.program.enumeration.pathChanges, c.changes);
    }
}

TEST(ChangeToPath, RelativeToTheCurrentDirectory) {
    SearchSession s;
    s.host.dos.addDirectory("C:\\SUB\\DEEP");
    ASSERT_TRUE(changeToPath(s.program, "SUB\\"));
    ASSERT_TRUE(changeToPath(s.program, "DEEP\\*.*"));
    EXPECT_EQ(currentDirectory(s), "C:\\SUB\\DEEP\\");
    ASSERT_TRUE(changeToPath(s.program, "..\\..\\*.*"));
    EXPECT_EQ(currentDirectory(s), "C:\\");
}

// The letter as typed stands in place of the second blank; the message
// ends its line.
TEST(ChangeToPath, MissingDriveMessage) {
    SearchSession s;
    EXPECT_FALSE(changeToPath(s.program, "q:\\*.*"));
    EXPECT_EQ(s.screen(), "%QFX-ERR-changing to drive q:\n");
    // Neither the refused drive nor the root directory after it is counted.
    EXPECT_EQ(s.program.enumeration.pathChanges, 0);
}

TEST(SaveEntryDrive, KeepsTheDirectoryOfTheEntryDrive) {
    SearchSession s;
    s.host.dos.addDirectory("D:\\WORK");
    s.host.dos.setCurrentDirectoryOf('D', "D:\\WORK");
    EXPECT_TRUE(saveEntryDrive(s.program, "*.TXT"));
    // Without a drive part there is no directory to put back, and the empty text records that.
    EXPECT_STREQ(s.program.enumeration.entryDirectory, "");
    EXPECT_TRUE(saveEntryDrive(s.program, "D:\\X\\*.TXT"));
    // This is where D: stood before the entry, not the entry's own D:\X.
    EXPECT_STREQ(s.program.enumeration.entryDirectory, "D:\\WORK\\");
    EXPECT_EQ(s.host.dos.currentDrive(), 'D');
    EXPECT_FALSE(saveEntryDrive(s.program, "Q:*.TXT"));
}

TEST(EntryParts, FileNamePart) {
    const struct {
        const char* entry;
        const char* name;
    } cases[] = {
        {"C:\\DIR\\SUB\\*.TXT", "*.TXT"},
        {"SUB\\A.B", "A.B"},
        {"D:X.TXT", "X.TXT"},
        {"*.*", "*.*"},
        {"C:\\", ""},
        {"A:B\\C", "C"},
    };
    for (const auto& c : cases) EXPECT_STREQ(fileNamePart(c.entry), c.name) << c.entry;
}

TEST(EntryNames, CheckReportsFilesAndDirectories) {
    const struct {
        const char* name;
        uint8_t attributes;
        bool valid;
        const char* message;
    } cases[] = {
        {"GOOD.TXT", kAttrArchive, true, ""},
        {"BAD NAME", kAttrArchive, false, "C:\\\n%QFX-ERR-Invalid file name 'BAD NAME'\n"},
        {"lower", kAttrDirectory, false, "C:\\\n%QFX-ERR-Invalid directory name 'lower'\n"},
        {".HIDDEN", kAttrArchive, false, "C:\\\n%QFX-ERR-Invalid file name '.HIDDEN'\n"},
        {"", kAttrArchive, false, "C:\\\n%QFX-ERR-Invalid file name ''\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SearchSession s;
        std::strcpy(s.program.find.name, c.name);
        // The directory bit only selects the wording, "file name" or "directory name".
        s.program.find.attributes = c.attributes;
        EXPECT_EQ(checkEntryName(s.program), c.valid);
        EXPECT_EQ(s.screen(), c.message);
    }
}

}  // namespace
}  // namespace qfx::test
