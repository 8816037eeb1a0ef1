// The output file: line ends, appending (after a last line without its
// end too), a full disk and a file that cannot be created.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/switch_handlers.h"
#include "output/output_world.h"
#include "output/summary.h"

namespace qfx::test {
namespace {

TEST(FileOutput, LineEndsReachTheFileAsCrLfAndABareCrStays) {
    const struct {
        const char* run;
        const char* written;
    } cases[] = {
        {"a\nb", "a\r\nb"},
        {"c\r\nd", "c\r\nd"},
        {"e\rf", "e\rf"},
        {"g\n\n", "g\r\n\r\n"},
        {"h\r", "h\r"},
        // A LF opening a run always gets its CR.
        {"\n", "\r\n"},
    };
    OutputWorld world;
    world.toFile();
    size_t before = 0;
    for (const auto& c : cases) {
        ASSERT_TRUE(world.print(c.run));
        const std::string text = world.fileText();
        EXPECT_EQ(text.substr(before), c.written) << c.run;
        before = text.size();
    }
}

// Every write holds whole lines, however the line was printed (bracket
// characters come one by one), so runs appending to one file meet only at
// line ends; a line longer than the pending area takes several writes, and
// a last line without its end goes out when the file is closed.
TEST(FileOutput, EveryWriteHoldsWholeLines) {
    OutputWorld world;
    world.toFile();
    const std::string longLine(9000, 'L');
    world.print("head");
    world.print("er\r\n");
    world.settings().putChar(world.prog(), '[');
    world.print("x");
    world.settings().putChar(world.prog(), ']');
    world.print(" y\r\nz\n");
    world.print(longLine + "\n");
    world.print("tail");
    closeOutputFile(world.prog());
    const std::vector<std::string> writes = world.host.dos.writesTo(OutputWorld::kOutFile);
    ASSERT_EQ(writes.size(), 5u);
    EXPECT_EQ(writes[0], "header\r\n");
    EXPECT_EQ(writes[1], "[x] y\r\nz\r\n");
    EXPECT_EQ(writes[2] + writes[3], longLine + "\r\n");
    EXPECT_EQ(writes[4], "tail");
}

TEST(FileOutput, ExistingFileKeepsItsContentsAndGrowsAtTheEnd) {
    OutputWorld world;
    world.host.dos.addFile("C:\\QFX.OUT", "old line\r\n");
    ASSERT_TRUE(takeOutputFile(world.prog(), nullptr, 0));
    EXPECT_STREQ(world.settings().outputName, "QFX.OUT");
    EXPECT_STREQ(world.settings().outputDirectory, "C:\\");
    printString(world.prog(), "new line\n");
    closeOutputFile(world.prog());
    EXPECT_EQ(world.fileText("C:\\QFX.OUT"), "old line\r\nnew line\r\n");
    EXPECT_EQ(world.host.dos.openHandles(), 0);
}

// A file that ends inside a line (cut by a full disk or a size limit, or
// written by another program) gets a line end before the output appended
// to it, also when a line number comes first; one that ends with a line,
// or is empty, gets none, and neither does a file no output reaches.
TEST(FileOutput, AppendedOutputStartsOnALineOfItsOwn) {
    const uint8_t field[] = {' ', ' ', '7', ' '};
    const struct {
        const char* before;
        bool numbered;
        const char* printed;
        const char* after;
    } cases[] = {
        {"cut in a li", false, "new\n", "cut in a li\r\nnew\r\n"},
        {"cut in a li", true, "new\n", "cut in a li\r\n  7 new\r\n"},
        {"old\r\n", false, "new\n", "old\r\nnew\r\n"},
        {"Linux line\n", false, "new\n", "Linux line\nnew\r\n"},
        {"", false, "new\n", "new\r\n"},
        {"cut in a li", false, "", "cut in a li"},
    };
    for (const auto& c : cases) {
        OutputWorld world;
        world.host.dos.addFile(OutputWorld::kOutFile, c.before);
        world.toFile();
        if (c.numbered) queueLineNumberField(world.prog(), field, sizeof field);
        if (c.printed[0] != '\0') {
            ASSERT_TRUE(world.print(c.printed));
        }
        closeOutputFile(world.prog());
        EXPECT_EQ(world.host.dos.fileContent(OutputWorld::kOutFile), c.after)
            << c.before << (c.numbered ? " numbered" : "");
    }
}

TEST(FileOutput, FullDiskReportsOnceAndTheRestGoesToTheScreen) {
    OutputWorld world;
    world.host.dos.setDiskSpace(8);
    world.toFile();
    EXPECT_FALSE(printString(world.prog(), "0123456789\r\n"));
    EXPECT_FALSE(world.settings().outputToFile);
    printString(world.prog(), "after the failure\r\n");
    printSummary(world.prog());
    const std::string& shown = world.screen.transcript();
    EXPECT_EQ(occurrences(shown, "%QFX-ERR-Dos Error, Disk May be full"), 1u);
    EXPECT_NE(shown.find("after the failure"), std::string::npos);
    EXPECT_NE(shown.find("Elapsed Time"), std::string::npos);
    EXPECT_EQ(world.fileText(), "01234567");
    EXPECT_EQ(world.host.dos.openHandles(), 0);
    // The file lacks what it should hold: scripts see it.
    EXPECT_EQ(world.settings().exitCode, kExitOutputFailed);
}

TEST(FileOutput, FileThatCannotBeCreatedGivesTheHostsReasonAndExitCode4) {
    OutputWorld world;
    world.host.dos.failCreate(kErrAccessDenied);
    const char name[] = "C:\\NEW.OUT";
    EXPECT_FALSE(takeOutputFile(world.prog(), name, sizeof name - 1));
    EXPECT_EQ(world.settings().exitCode, kExitOutputFailed);
    EXPECT_FALSE(world.settings().outputToFile);
    EXPECT_EQ(world.screen.rowText(1), "%QFX-ERR-Error opening output file");
    EXPECT_EQ(world.screen.rowText(2), "Access denied");
    // What follows stays on the screen, on a line of its own.
    world.print("next");
    EXPECT_EQ(world.screen.rowText(3), "next");
}

}  // namespace
}  // namespace qfx::test
