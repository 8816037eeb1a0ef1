// The default run driver over file lists: order of specifications, the
// directory each one is searched in, drive and path failures, invalid
// names, hidden files and the listing counts.
#include <cstring>
#include <string>
#include <utility>

#include "cli/file_list.h"
#include "search/search_fixture.h"
#include "select/filters.h"
#include "select/paths.h"

namespace qfx::test {
namespace {

// Searches for KEY with every heading in the results, so they show which
// files were searched in which directory.
struct ListRun : SearchSession {
    ListRun() {
        useStrings({"key"});
        resultsToFile(true);
    }
    void add(const std::string& path) { host.dos.addFile(path, "KEY\r\n"); }
};

std::string headings(std::initializer_list<const char*> paths) {
    std::string text;
    for (const char* path : paths) text += std::string("--------  ") + path + "\r\nKEY\r\n";
    return text;
}

TEST(FileList, SpecificationsInListOrderEachFileOncePerSpecification) {
    ListRun r;
    r.add("C:\\B.TXT");
    r.add("C:\\A.DOC");
    r.add("C:\\C.TXT");
    EXPECT_TRUE(r.runList("*.TXT,*.DOC"));
    EXPECT_EQ(r.results(), headings({"C:\\B.TXT", "C:\\C.TXT", "C:\\A.DOC"}));

    ListRun twice;
    twice.add("C:\\A.TXT");
    twice.add("C:\\B.DOC");
    EXPECT_TRUE(twice.runList("*.*,*.TXT"));
    EXPECT_EQ(twice.results(), headings({"C:\\A.TXT", "C:\\B.DOC", "C:\\A.TXT"}));
    EXPECT_EQ(twice.program.totals.filesSearchedCount, 3u);
}

// An entry without a drive part starts where the previous one left off.
TEST(FileList, EntryWithoutDriveStaysInThePreviousDirectory) {
    ListRun r;
    r.add("C:\\SUB\\X.TXT");
    r.add("C:\\SUB\\Y.DOC");
    r.add("C:\\Z.DOC");
    EXPECT_TRUE(r.runList("SUB\\*.TXT,*.DOC"));
    EXPECT_EQ(r.results(), headings({"C:\\SUB\\X.TXT", "C:\\SUB\\Y.DOC"}));
    // The change of directory is announced on the screen, once.
    const std::string screen = r.screen();
    EXPECT_NE(screen.find("C:\\SUB\\\n"), std::string::npos);
    EXPECT_EQ(screen.find("C:\\SUB\\\n"), screen.rfind("C:\\SUB\\\n"));
}

// After D:\X\*.TXT the directory that was current on D: is put back, and
// *.DOC is searched there, on drive D:.
TEST(FileList, EntryDriveDirectoryIsPutBack) {
    ListRun r;
    r.host.dos.addDirectory("D:\\OLD");
    r.host.dos.setCurrentDirectoryOf('D', "D:\\OLD");
    r.add("D:\\X\\A.TXT");
    r.add("D:\\X\\A.DOC");
    r.add("D:\\OLD\\B.DOC");
    r.add("C:\\C.DOC");
    EXPECT_TRUE(r.runList("D:\\X\\*.TXT,*.DOC"));
    EXPECT_EQ(r.results(), headings({"D:\\X\\A.TXT", "D:\\OLD\\B.DOC"}));
}

TEST(FileList, NoDirectoryNamesSuppressesTheAnnouncement) {
    ListRun r;
    r.program.settings.noDirectoryNames = true;
    r.add("C:\\SUB\\X.TXT");
    EXPECT_TRUE(r.runList("SUB\\*.TXT"));
    EXPECT_EQ(r.screen().find("C:\\SUB\\\n"), std::string::npos);
}

TEST(FileList, MissingDriveEndsTheList) {
    ListRun r;
    r.add("C:\\A.TXT");
    EXPECT_FALSE(r.runList("Q:\\*.TXT,*.TXT"));
    const std::string screen = r.screen();
    EXPECT_NE(screen.find("%QFX-ERR-changing to drive Q:"), std::string::npos);
    EXPECT_EQ(screen.find("%QFX-ERR-changing to drive Q:"), screen.rfind("%QFX-ERR-changing"));
    EXPECT_EQ(r.program.totals.filesSearchedCount, 0u);
}

TEST(FileList, MissingPathEndsTheList) {
    ListRun r;
    r.add("C:\\A.TXT");
    EXPECT_FALSE(r.runList("C:\\NOSUCH\\*.TXT,*.TXT"));
    // The message ends its line where it is shown; nothing reaches the
    // output file.
    EXPECT_NE(r.screen().find("%QFX-ERR-changing paths \"C:\\NOSUCH\\*.TXT\n"), std::string::npos);
    EXPECT_EQ(r.results(), "");
    EXPECT_EQ(r.program.totals.filesSearchedCount, 0u);
}

// A directory part of any length the file list holds is reached.
TEST(FileList, LongDirectoryPartIsReached) {
    ListRun r;
    const std::string directory = "C:\\" + std::string(60, 'D') + "\\SUBDIR\\";  // 70 characters
    r.add(directory + "T.TXT");
    const std::string entry = directory + "*.TXT";
    EXPECT_TRUE(r.runList(entry.c_str()));
    EXPECT_EQ(r.results(), "--------  " + directory + "T.TXT\r\nKEY\r\n");
}

TEST(FileList, InvalidNamesAreReportedAndSkipped) {
    SearchSession s;
    s.useStrings({"key"});
    s.host.dos.addFile("C:\\bad.txt", "KEY\r\n");
    s.host.dos.addFile("C:\\A B.TXT", "KEY\r\n");
    s.host.dos.addFile("C:\\\xE9T.TXT", "KEY\r\n");
    EXPECT_TRUE(s.runList("*.TXT"));
    const std::string screen = s.screen();
    EXPECT_NE(screen.find("C:\\\n%QFX-ERR-Invalid file name 'bad.txt'\n"), std::string::npos);
    EXPECT_NE(screen.find("C:\\\n%QFX-ERR-Invalid file name 'A B.TXT'\n"), std::string::npos);
    EXPECT_EQ(s.program.totals.filesSearchedCount, 1u);  // the name with a byte above 127
}

// Longer than an 8.3 name, a pattern can match only a real name.
TEST(FileList, NamePatternOfMoreThanTwelveCharactersSelectsByRealNameAlone) {
    ListRun r;
    r.add("C:\\ABCDEFGH.TXT");
    r.add("C:\\CMAKEL~1.TXT");
    r.host.dos.setRealName("C:\\CMAKEL~1.TXT", "CMakeLists.txt");
    EXPECT_TRUE(r.runList("ABCDEFGH.TXTX,CMAKELISTS.TXT"));
    EXPECT_EQ(r.results(), headings({"C:\\CMAKEL~1.TXT"}));
}

// An entry is selected when the pattern matches its 8.3 name or its real
// name, the real name as one string; /X excludes by either name. Every
// file comes once, in the order of the 8.3 names, shown by its 8.3 path;
// directory parts name a directory by its real name too. Under /U the
// host's own rules match the real name as well.
TEST(FileList, RealNamesSelectAsWellAsShortNames) {
    const char* const all[] = {"C:\\A~1.JSO",     "C:\\CMAKEL~1.TXT", "C:\\INDEX~1.HTM", "C:\\MAKEFILE",
                               "C:\\MAKEFI~1.AM", "C:\\X.H",          "C:\\X~1.HPP"};
    const struct {
        const char* list;
        const char* exclude;
        bool hostWildcards;
        std::string results;
    } cases[] = {
        {"*.HTML", nullptr, false, headings({"C:\\INDEX~1.HTM"})},
        {"*.JSON", nullptr, false, headings({"C:\\A~1.JSO"})},
        {"*", nullptr, false, headings({all[0], all[1], all[2], all[3], all[4], all[5], all[6]})},
        {"*.*", nullptr, false, headings({all[0], all[1], all[2], all[3], all[4], all[5], all[6]})},
        {"*.H", nullptr, false, headings({"C:\\X.H"})},
        {"MAKE*", nullptr, false, headings({"C:\\MAKEFILE", "C:\\MAKEFI~1.AM"})},
        {"*.HTM,INDEX.HTML", nullptr, false, headings({"C:\\INDEX~1.HTM", "C:\\INDEX~1.HTM"})},
        {"LIBLAPACK-DEV\\COPYRIGHT", nullptr, false, headings({"C:\\LIBLAP~1\\COPYRI~1"})},
        {"*.*", "*.HTML,MAKE*,X.HPP", false, headings({"C:\\A~1.JSO", "C:\\CMAKEL~1.TXT", "C:\\X.H"})},
        {"INDEX.*", nullptr, true, headings({"C:\\INDEX~1.HTM"})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.list);
        ListRun r;
        const std::pair<const char*, const char*> names[] = {
            {"A~1.JSO", "a.json"},    {"CMAKEL~1.TXT", "CMakeLists.txt"},  {"INDEX~1.HTM", "index.html"},
            {"MAKEFILE", "Makefile"}, {"MAKEFI~1.AM", "Makefile.am"},      {"X.H", "x.h"},
            {"X~1.HPP", "x.hpp"},     {"LIBLAP~1\\COPYRI~1", "copyright"},
        };
        for (const auto& [name, realName] : names) {
            r.add(std::string("C:\\") + name);
            r.host.dos.setRealName(std::string("C:\\") + name, realName);
        }
        r.host.dos.setRealName("C:\\LIBLAP~1", "liblapack-dev");
        r.program.settings.dosWildcards = c.hostWildcards;
        if (c.exclude != nullptr) {
            splitList(r.program.excludeList, c.exclude, std::strlen(c.exclude), true);
            r.program.settings.excludeListActive = true;
        }
        EXPECT_TRUE(r.runList(c.list));
        EXPECT_EQ(r.results(), c.results);
    }
}

// Under /F with subtotals no per-file line is printed, but every file is
// counted and its size totalled.
TEST(FileList, ListingWithSubtotalsCountsEveryFile) {
    SearchSession s;
    s.program.settings.filesOnly = true;
    s.program.settings.subdirectorySubtotals = true;
    s.host.dos.addFile("C:\\A.TXT", std::string(100, 'a'));
    s.host.dos.addFile("C:\\B.TXT", std::string(250, 'b'));
    s.resultsToFile();
    EXPECT_TRUE(s.runList("*.TXT"));
    EXPECT_EQ(s.program.totals.filesSearchedCount, 2u);
    EXPECT_EQ(s.program.totals.totalByteCount, 350u);
    EXPECT_EQ(s.results(), "          350  C:\\\r\n");
}

TEST(FileList, SizesAreTotalledIn64Bits) {
    SearchSession s;
    s.program.settings.filesOnly = true;
    s.program.settings.totalsOnly = true;
    s.host.dos.addFile("C:\\A.TXT", "");
    s.host.dos.addFile("C:\\B.TXT", "");
    s.host.dos.setReportedSize("C:\\A.TXT", 3'000'000'000ull);
    s.host.dos.setReportedSize("C:\\B.TXT", 3'000'000'000ull);
    EXPECT_TRUE(s.runList("*.TXT"));
    EXPECT_EQ(s.program.totals.totalByteCount, 6'000'000'000ull);
}

// The attribute filter: without /I hidden and system files are skipped;
// with /I every letter given must have its bit set.
TEST(FileFilters, Attributes) {
    const uint8_t hidden = kAttrHidden | kAttrArchive;
    const uint8_t system = kAttrSystem | kAttrArchive;
    const uint8_t readOnly = kAttrReadOnly | kAttrArchive;
    const uint8_t hiddenReadOnly = kAttrHidden | kAttrReadOnly;
    const struct {
        const char* name;
        uint8_t mask;
        uint8_t letters[5];  // hidden, system, archive, read-only, everything
        uint8_t attributes;
        bool accepted;
    } cases[] = {
        {"plain file", 0, {}, kAttrArchive, true},
        {"read-only file", 0, {}, readOnly, true},
        {"no attribute at all", 0, {}, 0, true},
        {"hidden file", 0, {}, hidden, false},
        {"system file", 0, {}, system, false},
        {"/I:R plain", 1, {0, 0, 0, 1, 0}, kAttrArchive, false},
        {"/I:R hidden read-only", 1, {0, 0, 0, 1, 0}, hiddenReadOnly, true},
        {"/I:AR read-only only", 1, {0, 0, 32, 1, 0}, kAttrReadOnly, false},
        {"/I:AR both", 1, {0, 0, 32, 1, 0}, readOnly, true},
        {"/I:SH hidden only", 1, {2, 4, 0, 0, 0}, hidden, false},
        {"/I:E system", 1, {0, 0, 0, 0, 1}, system, true},
    };
    for (const auto& c : cases) {
        SearchSession s;
        s.program.settings.attributeMask = c.mask;
        std::memcpy(s.program.settings.attributeLetters, c.letters, sizeof c.letters);
        s.program.find.attributes = c.attributes;
        EXPECT_EQ(acceptFile(s.program), c.accepted) << c.name;
    }
}

TEST(FileFilters, HiddenAndSystemFilesAreNeitherSearchedNorListed) {
    for (const bool listing : {false, true}) {
        ListRun r;
        r.program.settings.filesOnly = listing;
        r.host.dos.addFile("C:\\A.TXT", "KEY\r\n", kAttrHidden | kAttrArchive);
        r.host.dos.addFile("C:\\B.TXT", "KEY\r\n", kAttrSystem);
        r.host.dos.addFile("C:\\C.TXT", "KEY\r\n", kAttrReadOnly);
        EXPECT_TRUE(r.runList("*.TXT"));
        EXPECT_EQ(r.program.totals.filesSearchedCount, 1u) << listing;
        EXPECT_EQ(r.program.totals.totalByteCount, 5u) << listing;
    }
}

}  // namespace
}  // namespace qfx::test
