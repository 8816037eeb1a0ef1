// Whole runs from the command line: the counts the summary decides the exit
// code from, and the strings as the command line gives them.
#include <gtest/gtest.h>

#include <string>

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

}  // namespace
}  // namespace qfx::test
