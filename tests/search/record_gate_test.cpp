// The record gate: the file header, names only and the end of a binary
// block.
#include "search/record_gate.h"

#include <gtest/gtest.h>

#include <string>

#include "output/output_world.h"

namespace qfx::test {
namespace {

// Passes records to printMatchingRecord and checks what reaches the screen or the output file,
// along with the state left behind. Settings and the output target are in place before the first
// record. The headerPrinted flag in the render state outlasts a record, which is how a second
// record of the same file goes out without another header.
TEST(RecordGate, HeaderOncePerFileAndTheSwitchesThatChangeIt) {
    const std::string header = "--------  C:\\SUB\\A.TXT\r\n";
    const struct {
        const char* what;
        void (*set)(RunSettings&);
        std::string written;
        // True does not mean that a header was written: /J and /N write none and still set the
        // flag. Only /BN leaves it false.
        bool headerDealtWith;
    } cases[] = {
        {"default", [](RunSettings&) {}, header + "one\r\none\r\n", true},
        {"/T", [](RunSettings& s) { s.totalsOnly = true; }, header, true},
        {"/J", [](RunSettings& s) { s.justMatches = true; }, "one\r\none\r\n", true},
        {"/N", [](RunSettings& s) { s.namesForNonMatches = true; }, "one\r\none\r\n", true},
        {"/BN", [](RunSettings& s) { s.noFileHeader = true; }, "one\r\none\r\n", false},
    };
    for (const auto& c : cases) {
        OutputWorld world;
        world.host.dos.addDirectory("C:\\SUB");
        world.host.dos.setCurrentDirectoryOf('C', "C:\\SUB");
        std::strcpy(world.program->buffer.fileName, "A.TXT");
        c.set(world.settings());
        world.toFile();
        // With a single record, a header repeated for each record would go unnoticed.
        for (int record = 0; record < 2; ++record) {
            world.setRecord("one\r\n");
            EXPECT_TRUE(printMatchingRecord(world.prog()));
        }
        EXPECT_EQ(world.fileText(), c.written) << c.what;
        EXPECT_EQ(world.program->render.headerPrinted, c.headerDealtWith) << c.what;
    }
}

TEST(RecordGate, NamesOnlyPrintsTheFirstWordPlainOrARecordWithoutSpaceWhole) {
    OutputWorld world;
    world.settings().namesOnly = true;
    world.settings().noFileHeader = true;
    world.setRecord("FILE1.ZIP    Archive with KEY\r\n");
    // Position 26 is "KEY", well past the first word, so the nine cells of "FILE1.ZIP" are
    // expected without highlighting.
    world.addSpan(26, 3);
    EXPECT_TRUE(printMatchingRecord(world.prog()));
    world.setRecord("FILE2.ZIP\r\n");
    // Covers "FILE". A record without a space is printed with its spans, hence four H cells and
    // then five N cells.
    world.addSpan(0, 4);
    EXPECT_TRUE(printMatchingRecord(world.prog()));
    EXPECT_EQ(world.screen.rowText(0), "FILE1.ZIP");
    EXPECT_EQ(world.attributes(0, 0, 9), "NNNNNNNNN");
    EXPECT_EQ(world.screen.rowText(1), "FILE2.ZIP");
    EXPECT_EQ(world.attributes(1, 0, 9), "HHHHNNNNN");
}

TEST(RecordGate, NamesOnlyReportsAFailedWriteOfTheFirstWord) {
    OutputWorld world;
    world.settings().namesOnly = true;
    world.settings().noFileHeader = true;
    // Two bytes cannot hold the nine of "FILE1.ZIP", so the write fails, the call returns false
    // and output to the file is switched off.
    world.host.dos.setDiskSpace(2);
    world.toFile();
    world.setRecord("FILE1.ZIP  text\r\n");
    EXPECT_FALSE(printMatchingRecord(world.prog()));
    EXPECT_FALSE(world.settings().outputToFile);
}

TEST(RecordGate, BinaryBlockWithoutLineEndEndsItsLineOnlyOnTheScreen) {
    for (const bool toFile : {false, true}) {
        OutputWorld world;
        // Set beforehand so that no header comes first and "abc" lands on row 0.
        world.program->render.headerPrinted = true;
        world.program->record.readAsBinary = true;
        if (toFile) world.toFile();
        world.setRecord("abc");
        printMatchingRecord(world.prog());
        world.setRecord("def");
        printMatchingRecord(world.prog());
        // The file receives the blocks back to back with no byte added, while on the screen each
        // block ends its own row.
        if (toFile) {
            EXPECT_EQ(world.fileText(), "abcdef");
        } else {
            EXPECT_EQ(world.screen.rowText(0), "abc");
            EXPECT_EQ(world.screen.rowText(1), "def");
            EXPECT_EQ(world.screen.rowText(2), "");
        }
    }
}

}  // namespace
}  // namespace qfx::test
