// Whole runs from the command line: the counts the summary decides the exit
// code from, and the strings as the command line gives them.
#include <gtest/gtest.h>

#include <string>

#include "search/two_paths.h"
#include "support/test_host.h"

namespace qfx::test {
namespace {

TEST(WholeSearchRun, ExitCodeFollowsFilesAndMatches) {
    const struct {
        const char* tail;
        int exitCode;
        const char* records;  // the output file up to the summary
    } cases[] = {
        {"/O=D:\\OUT.TXT *.TXT what,where", kExitNormal, "--------  C:\\A.TXT\r\nwhat where when\r\nwhat\r\nwhere\r\n"},
        {"/O=D:\\OUT.TXT *.NON what", kExitNoFiles, ""},
        {"/O=D:\\OUT.TXT *.TXT zzz", kExitNoMatches, ""},
        // The repeat WHEN is disabled before the run and not required.
        {"/M=AND /O=D:\\OUT.TXT *.TXT when,WHEN", kExitNormal, "--------  C:\\A.TXT\r\nwhat where when\r\nwhen\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tail);
        TestHost host;
        host.dos.addDrive('D');
        host.dos.addFile("C:\\A.TXT", "what where when\r\nwhat\r\nwhere\r\nwhen\r\n");
        EXPECT_EQ(host.run(c.tail), c.exitCode);
        const std::string output = host.dos.fileContent("D:\\OUT.TXT");
        EXPECT_EQ(output.substr(0, output.find("\r\n====")), c.records);
    }
}

// Past the span list's end, the highlighted runs of a record are the same
// whatever strings that never occur are added, in whatever order the
// strings are given, on both paths; also in a context window, whose
// after-lines add to the record's matches.
TEST(WholeSearchRun, HighlightsOfAFullRecordDoNotDependOnTheStringsGiven) {
    std::string ab;
    for (int i = 0; i < 120; ++i) ab += "ab";
    const Tree files = flatTree({"key\r\n" + ab + "\r\nab ab\r\n"});
    const std::string head = "/O=D:\\OUT.TXT /J /H=[] ";
    const Outcome lines = runOnce(files, "", head + "/A *.DAT a,b,q,w", {});
    EXPECT_EQ(lines.output, "[" + ab + "]\r\n[ab] [ab]\r\n");
    const Outcome window = runOnce(files, "", head + "/W=0,1 *.DAT key,a,b,q,w", {});
    for (const char* strings : {"a,b", "b,a", "q,b,a", "a,b,q", "a,b,q,w"}) {
        SCOPED_TRACE(strings);
        const std::string lineTail = head + "/A *.DAT " + strings;
        expectSameOutcome(runOnce(files, "", lineTail, {}), lines, "lines");
        expectSamePaths(files, "", lineTail);
        const std::string windowTail = head + "/W=0,1 *.DAT key," + strings;
        expectSameOutcome(runOnce(files, "", windowTail, {}), window, "window");
        expectSamePaths(files, "", windowTail);
    }
}

}  // namespace
}  // namespace qfx::test
