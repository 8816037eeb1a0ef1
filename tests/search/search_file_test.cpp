// Opening files for search: the files never searched, files the host
// refuses to open or read, the heading and the per-file state.
#include <string>

#include "cli/switch_handlers.h"
#include "search/search_fixture.h"

namespace qfx::test {
namespace {

// Three files of C:\ holding KEY, searched through *.TXT.
void addThreeFiles(SearchSession& s) {
    s.host.dos.addFile("C:\\A.TXT", "KEY in a\r\n");
    s.host.dos.addFile("C:\\B.TXT", "KEY in b\r\n");
    s.host.dos.addFile("C:\\C.TXT", "KEY in c\r\n");
    s.useStrings({"key"});
}

TEST(SearchFile, OutputFileIsNotSearched) {
    SearchSession s;
    addThreeFiles(s);
    const char path[] = "C:\\B.TXT";
    ASSERT_TRUE(takeOutputFile(s.program, path, sizeof path - 1));
    s.program.settings.justMatches = true;
    EXPECT_TRUE(s.runList("*.TXT"));
    EXPECT_EQ(s.host.dos.fileContent("C:\\B.TXT"), "KEY in b\r\nKEY in a\r\nKEY in c\r\n");
    EXPECT_EQ(s.program.totals.filesSearchedCount, 2u);
}

// A long real name shows as an 8.3 alias, so the typed name may differ
// from the listed one; the host still knows the file.
TEST(SearchFile, OutputFileKnownByTheHostIsNotSearched) {
    SearchSession s;
    addThreeFiles(s);
    const char path[] = "C:\\B.TXT";
    ASSERT_TRUE(takeOutputFile(s.program, path, sizeof path - 1));
    std::strcpy(s.program.settings.outputName, "found-things.text");
    EXPECT_TRUE(s.runList("*.TXT"));
    EXPECT_EQ(s.program.totals.filesSearchedCount, 2u);
}

TEST(SearchFile, StandardOutputIsNotSearched) {
    SearchSession s;
    addThreeFiles(s);
    s.host.dos.setStandardOutput("C:\\C.TXT");
    EXPECT_TRUE(s.runList("*.TXT"));
    EXPECT_EQ(s.program.totals.filesSearchedCount, 2u);
    EXPECT_EQ(s.program.totals.totalMatchCount, 2u);
}

TEST(SearchFile, RedirectedStringsFileIsNotSearchedWhileOpen) {
    SearchSession s;
    addThreeFiles(s);
    RunSettings& settings = s.program.settings;
    ASSERT_EQ(s.host.dos.openForReading("C:\\A.TXT", settings.redirectHandle), kNoError);
    settings.redirectOpen = true;
    std::strcpy(settings.redirectName, "A.TXT");
    std::strcpy(settings.redirectDirectory, "C:\\");
    EXPECT_TRUE(s.runList("*.TXT"));
    EXPECT_EQ(s.program.totals.filesSearchedCount, 2u);
    s.host.dos.close(settings.redirectHandle);
}

// A file that cannot be opened is reported and the rest of its
// specification is still searched.
TEST(SearchFile, FileThatCannotBeOpenedIsReportedAndSkipped) {
    SearchSession s;
    addThreeFiles(s);
    s.host.dos.failOpen("C:\\B.TXT", kErrAccessDenied);
    s.resultsToFile();
    EXPECT_TRUE(s.runList("*.TXT"));
    EXPECT_NE(s.screen().find("%QFX-ERR-reading file B.TXT: Access denied\n"), std::string::npos);
    EXPECT_EQ(s.results(), "KEY in a\r\nKEY in c\r\n");
    EXPECT_EQ(s.program.totals.filesSearchedCount, 2u);
    EXPECT_EQ(s.host.dos.openHandles(), 1);  // the output file
}

TEST(SearchFile, FileThatCannotBeReadIsReportedAndSkipped) {
    SearchSession s;
    addThreeFiles(s);
    s.host.dos.failReads("C:\\B.TXT");
    s.resultsToFile();
    EXPECT_TRUE(s.runList("*.TXT"));
    EXPECT_NE(s.screen().find("%QFX-ERR-reading file B.TXT"), std::string::npos);
    EXPECT_EQ(s.results(), "KEY in a\r\n\r\nKEY in c\r\n");  // the message's line end is a result line
    EXPECT_EQ(s.host.dos.openHandles(), 1);
}

// A heading once per file with a record to show; under /N one for every
// file opened, when it is opened.
TEST(SearchFile, Headings) {
    const struct {
        bool namesForNonMatches;
        const char* results;
    } cases[] = {
        {false, "--------  C:\\A.TXT\r\n    1 KEY 1\r\n    3 KEY 2\r\n"},
        {true, "--------  C:\\A.TXT\r\n    1 KEY 1\r\n    3 KEY 2\r\n--------  C:\\B.TXT\r\n"},
    };
    for (const auto& c : cases) {
        SearchSession s;
        s.host.dos.addFile("C:\\A.TXT", "KEY 1\r\nnone\r\nKEY 2\r\n");
        s.host.dos.addFile("C:\\B.TXT", "none\r\n");
        s.useStrings({"key"});
        s.resultsToFile(true);
        s.program.settings.lineNumbers = true;
        s.program.settings.namesForNonMatches = c.namesForNonMatches;
        EXPECT_TRUE(s.runList("*.TXT"));
        EXPECT_EQ(s.results(), c.results);
        EXPECT_FALSE(s.program.render.lineNumbersActive);
        EXPECT_EQ(s.program.totals.totalRecordCount, 4u);
    }
}

}  // namespace
}  // namespace qfx::test
