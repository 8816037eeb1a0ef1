// The run summary: its layout, figures and exit codes, and the 13-column
// count field.
#include "output/summary.h"

#include <gtest/gtest.h>

#include <string>

#include "output/output_world.h"
#include "output/render.h"

namespace qfx::test {
namespace {

// With both line breaks this is 83 characters. The leading CR LF belongs to it, so text compared
// with it from the start fails if even one blank is printed before the rule.
const std::string kRule = "\r\n" + std::string(79, '=') + "\r\n";

// The zero defaults let summary({}) stand for a run that searched and matched nothing.
struct Figures {
    uint64_t bytes = 0;
    uint64_t files = 0;
    uint64_t records = 0;
    uint64_t matches = 0;
};

// The framework builds a new fixture for each test, so totals, settings and output file are not
// carried from one test to the next.
class Summary : public ::testing::Test {
protected:
    // The summary as written to the output file.
    std::string summary(const Figures& figures, TimeOfDay start = {10, 0, 0, 0}, TimeOfDay end = {10, 0, 0, 0}) {
        RunTotals& totals = world.program->totals;
        totals.totalByteCount = figures.bytes;
        totals.filesSearchedCount = figures.files;
        totals.totalRecordCount = figures.records;
        totals.totalMatchCount = figures.matches;
        world.settings().startTime = start;
        // The start time is read from the settings but the end time from the host's clock, which
        // is given this single reading.
        world.host.dos.setTimes({end});
        // A test may have turned output to the file before calling here; the check then leaves
        // that file as it is instead of calling toFile() a second time.
        if (!world.settings().outputToFile) world.toFile();
        printSummary(world.prog());
        return world.fileText();
    }
    uint8_t exitCode() { return world.settings().exitCode; }

    OutputWorld world;
};

// The times lie 2.49 seconds apart and 2.50 is shown: one hundredth is added to the difference.
// The rate uses the shown time: 123,456 bytes / 2.50 s = 49,382.4, cut to 49,382.
TEST_F(Summary, SearchRunShowsTwoLinesUnderTheRule) {
    EXPECT_EQ(summary({123456, 3, 1000, 7}, {10, 0, 0, 0}, {10, 0, 2, 49}),
              kRule +
                  "      123,456 bytes   49,382 cps   \r\n"
                  "Files: 3   Records: 1,000   Matches: 7   Elapsed Time: 00:00:02.50\r\n");
    EXPECT_EQ(exitCode(), kExitNormal);
}

// Start and end are equal here, and the added hundredth gives 00:00:00.01, so the rate has no zero
// divisor. Matches are 0 as well, but the code for no files takes precedence over the one for no
// matches.
TEST_F(Summary, RunWithoutFilesIsExitCode1WithZeroBytesAndZeroCps) {
    EXPECT_EQ(summary({}), kRule +
                               "            0 bytes   0 cps   \r\n"
                               "Files: 0   Records: 0   Matches: 0   Elapsed Time: 00:00:00.01\r\n");
    EXPECT_EQ(exitCode(), kExitNoFiles);
}

// From 23:59:59.50 to 00:00:00.70 is 1.20 seconds over midnight, plus the added hundredth 1.21.
// With filesOnly set, the rate and the record count are left out and the rest moves up to one
// line.
TEST_F(Summary, FileListingStandsOnOneLineAcrossMidnight) {
    world.settings().filesOnly = true;
    EXPECT_EQ(summary({5, 2, 0, 0}, {23, 59, 59, 50}, {0, 0, 0, 70}),
              kRule + "            5 bytes   Files: 2   Matches: 0   Elapsed Time: 00:00:01.21\r\n");
    EXPECT_EQ(exitCode(), kExitNoMatches);
}

// 5,000,000,000 bytes in 0.01 s give 500,000,000,000 cps, so the product needs 64 bits too. The
// byte count is exactly 13 characters long and therefore has no blanks in front.
TEST_F(Summary, TotalsBeyondSixteenAndThirtyTwoBitsPrintInFull) {
    EXPECT_EQ(summary({5'000'000'000ull, 70'000, 123'456'789'012ull, 65'536}),
              kRule +
                  "5,000,000,000 bytes   500,000,000,000 cps   \r\n"
                  "Files: 70,000   Records: 123,456,789,012   Matches: 65,536   Elapsed Time: 00:00:00.01\r\n");
    // A match count that a 16-bit counter would have wrapped to 0.
    EXPECT_EQ(exitCode(), kExitNormal);
}

TEST_F(Summary, PendingLineNumberFieldIsDropped) {
    world.toFile();
    world.program->render.lineNumbersActive = true;
    // The number is printed with no line text after it, so it is still pending when the summary
    // starts. Comparing only the first 83 characters is enough, since a field that was written
    // would stand before the rule.
    printLineNumber(world.prog());
    EXPECT_EQ(summary({}).substr(0, kRule.size()), kRule);
}

// kExitNormal counts as no code set yet. Rows that start with another code must keep it, even
// where the figures alone would call for kExitNoFiles or kExitNoMatches.
TEST(SummaryExitCode, SetOnlyWhileNoOtherCodeIsSet) {
    const struct {
        uint64_t files;
        uint64_t matches;
        uint8_t before;
        uint8_t after;
    } cases[] = {
        {0, 0, kExitNormal, kExitNoFiles},
        {2, 0, kExitNormal, kExitNoMatches},
        {2, 1, kExitNormal, kExitNormal},
        {0, 0, kExitAborted, kExitAborted},
        {2, 0, kExitOutputFailed, kExitOutputFailed},
        {2, 0, kExitRedirectFailed, kExitRedirectFailed},
    };
    for (const auto& c : cases) {
        OutputWorld world;
        world.program->totals.filesSearchedCount = c.files;
        world.program->totals.totalMatchCount = c.matches;
        world.settings().exitCode = c.before;
        printSummary(world.prog());
        EXPECT_EQ(world.settings().exitCode, c.after) << c.files << " " << c.matches << " " << int(c.before);
    }
}

// The commas count toward the width: 1,234,567,890 fills the 13 columns exactly, and
// 12,345,678,901 runs to 14 and is neither cut nor padded.
TEST(PrintCount13, RightAlignedInThirteenColumnsWithoutBlanksWhenLonger) {
    const struct {
        uint64_t value;
        const char* field;
    } cases[] = {
        {0, "            0"},
        {999, "          999"},
        {1234567890, "1,234,567,890"},
        {12345678901ull, "12,345,678,901"},
    };
    for (const auto& c : cases) {
        OutputWorld world;
        world.toFile();
        printCount13(world.prog(), c.value);
        EXPECT_EQ(world.fileText(), c.field);
    }
}

}  // namespace
}  // namespace qfx::test
