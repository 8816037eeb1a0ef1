// Whole runs on the in-memory host: what a search shows on the screen and
// in the output file, and how the page prompt ends a run.
#include <gtest/gtest.h>

#include <string>

#include "output/output_world.h"

namespace qfx::test {
namespace {

// Drives complete runs from a command tail to an exit code and checks the output file, the
// transcript and the keys left over. The helper makes a file in which every line matches KEY, so
// its line count decides whether a page fills up; runWith then sets the command tail and starts
// the program. Files, clock times and answers have to be in place before that call.
std::string numberedLines(int count) {
    std::string text;
    for (int i = 1; i <= count; ++i) text += "line " + std::to_string(i) + " KEY\r\n";
    return text;
}

int runWith(OutputWorld& world, const std::string& commandTail) {
    world.host.dos.setCommandTail(commandTail);
    return runProgram(world.prog());
}

TEST(WholeRun, SearchPrintsHeaderNumberedHighlightedLinesAndSummary) {
    OutputWorld world;
    world.host.dos.addFile("C:\\A.TXT", "one\r\ntwo KEY\r\nthree\r\n");
    // The two clock readings are one second apart; the summary shows 1.01 because elapsed time
    // adds one hundredth.
    world.host.dos.setTimes({{9, 0, 0, 0}, {9, 0, 1, 0}});
    EXPECT_EQ(runWith(world, "/# /O=OUT.TXT A.TXT key"), kExitNormal);
    const std::string text = world.fileText("C:\\OUT.TXT");
    // Cuts the text off before the line of equals signs that opens the summary. The line end just
    // before that line is cut too, so the one kept after "KEY" belongs to the record.
    EXPECT_EQ(text.substr(0, text.find("\r\n=")),
              "--------  C:\\A.TXT\r\n"
              "    2 two KEY\r\n");
    EXPECT_NE(text.find("Files: 1   Records: 3   Matches: 1   Elapsed Time: 00:00:01.01\r\n"), std::string::npos);
}

TEST(WholeRun, EscAtThePagePromptEndsWithCode3AndNoExitPrompt) {
    OutputWorld world;
    world.host.dos.addFile("C:\\A.TXT", numberedLines(40));
    // Answers go only to a read with no key pending, so the ESC reaches the page prompt and not a
    // poll made while printing.
    world.screen.answers = {kKeyEscape, 'x'};
    EXPECT_EQ(runWith(world, "/P A.TXT KEY"), kExitAborted);
    const std::string& shown = world.screen.transcript();
    EXPECT_EQ(occurrences(shown, "Hit any key for more (ESC to Quit)"), 1u);
    EXPECT_EQ(occurrences(shown, "Hit Any KEY to EXIT"), 0u);
    EXPECT_NE(shown.find("Elapsed Time"), std::string::npos);
    EXPECT_EQ(shown.find("line 30 KEY"), std::string::npos);
    // The 'x' is still there: after the ESC nothing waited for another key.
    EXPECT_EQ(world.screen.answers.size(), 1u);
}

TEST(WholeRun, PagedRunThatEndsNormallyAsksForAKeyToExit) {
    OutputWorld world;
    world.host.dos.addFile("C:\\A.TXT", numberedLines(5));
    // Five lines do not fill a page, so the first wait is the exit prompt; it takes 'x' and leaves
    // 'y'.
    world.screen.answers = {'x', 'y'};
    EXPECT_EQ(runWith(world, "/P A.TXT KEY"), kExitNormal);
    EXPECT_EQ(occurrences(world.screen.transcript(), "Hit Any KEY to EXIT"), 1u);
    EXPECT_EQ(world.screen.answers.size(), 1u);
}

}  // namespace
}  // namespace qfx::test
