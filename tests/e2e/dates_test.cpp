// /SINCE and /BEFORE on the real binary, with files whose modification
// times are set (the environment is pinned to UTC, month-first dates).
#include <fcntl.h>
#include <sys/stat.h>

#include <ctime>

#include "e2e/e2e.h"

namespace qfx::test {
namespace {

void setModified(const TempDir& dir, const std::string& name, int year, int month, int day, int hours, int minutes,
                 int seconds) {
    std::tm when{};
    when.tm_year = year - 1900;
    when.tm_mon = month - 1;
    when.tm_mday = day;
    when.tm_hour = hours;
    when.tm_min = minutes;
    when.tm_sec = seconds;
    const time_t stamp = timegm(&when);
    const timespec times[2] = {{stamp, 0}, {stamp, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, dir.at(name).c_str(), times, 0), 0) << name;
}

bool searched(const std::string& out, const std::string& name) {
    return out.find("--------  C:\\" + name + "\n") != std::string::npos;
}

// A date range: both named days are included, and the switch written
// straight after the date (/#) still counts.
TEST(Dates, JanuaryRangeKeepsBothEndsAndTheSwitchAfterTheDate) {
    TempDir dir;
    for (const char* name : {"dec31.txt", "jan01.txt", "jan31.txt", "feb01.txt"}) dir.write(name, "key\n");
    setModified(dir, "dec31.txt", 1995, 12, 31, 23, 59, 59);
    setModified(dir, "jan01.txt", 1996, 1, 1, 0, 0, 0);
    setModified(dir, "jan31.txt", 1996, 1, 31, 23, 59, 59);
    setModified(dir, "feb01.txt", 1996, 2, 1, 0, 0, 0);
    const ProcessResult run = runQfx(dir, {"/SI:01/01/96/#", "/BE:02/01/96", "*.TXT", "key"});
    EXPECT_EQ(run.exitCode, 0) << run.out;
    EXPECT_FALSE(searched(run.out, "DEC31.TXT")) << run.out;
    EXPECT_TRUE(searched(run.out, "JAN01.TXT")) << run.out;
    EXPECT_TRUE(searched(run.out, "JAN31.TXT")) << run.out;
    EXPECT_FALSE(searched(run.out, "FEB01.TXT")) << run.out;
    EXPECT_NE(run.out.find("--------  C:\\JAN01.TXT\n    1 key\n"), std::string::npos) << run.out;
    EXPECT_EQ(summaryFigure(run.out, "Files: "), 2);
}

// With the C locale (month first) the ISO form is a date too, and a value
// with text left after its date refuses the switch, with its reason.
TEST(Dates, IsoDatesInAnyLocaleAndLeftoverTextRefuses) {
    TempDir dir;
    dir.write("old.txt", "key\n");
    dir.write("new.txt", "key\n");
    setModified(dir, "old.txt", 2024, 12, 26, 12, 0, 0);
    setModified(dir, "new.txt", 2024, 12, 27, 12, 0, 0);
    const ProcessResult iso = runQfx(dir, {"/SI=2024-12-27", "*.TXT", "key"});
    EXPECT_EQ(iso.exitCode, 0) << iso.out;
    EXPECT_TRUE(searched(iso.out, "NEW.TXT")) << iso.out;
    EXPECT_FALSE(searched(iso.out, "OLD.TXT")) << iso.out;

    const ProcessResult leftover = runShell(dir, R"("$0" /SI=12-27-24 '*.TXT' key < /dev/null)");
    EXPECT_EQ(leftover.exitCode, 1);
    EXPECT_NE(leftover.out.find("%QFX-ERR-Invalid switch /SI=12-27-24 (text after the date)\n"), std::string::npos)
        << leftover.out;
}

// A time limit compares the time of day alone; the old date passes the
// day test of /BEFORE.
TEST(Dates, BeforeATimeOfDayTakesOlderFilesByTheirTime) {
    TempDir dir;
    dir.write("morning.txt", "key\n");
    dir.write("evening.txt", "key\n");
    setModified(dir, "morning.txt", 1996, 1, 1, 9, 0, 0);
    setModified(dir, "evening.txt", 1996, 1, 1, 15, 0, 0);
    const ProcessResult run = runQfx(dir, {"/BE:12:00", "*.TXT", "key"});
    EXPECT_EQ(run.exitCode, 0) << run.out;
    EXPECT_TRUE(searched(run.out, "MORNING.TXT")) << run.out;
    EXPECT_FALSE(searched(run.out, "EVENING.TXT")) << run.out;
}

// No file is older than 1 January 1980 (older times show as that day), so
// a /BEFORE date on or before it selects nothing.
TEST(Dates, BeforeTheFirstDaySelectsNothing) {
    TempDir dir;
    dir.write("old.txt", "key\n");
    setModified(dir, "old.txt", 1975, 6, 1, 12, 0, 0);
    for (const char* limit : {"/BE:1/1/80", "/BE:6/1/1970"}) {
        const ProcessResult run = runQfx(dir, {limit, "*.TXT", "key"});
        EXPECT_EQ(run.exitCode, 1) << limit << "\n" << run.out;
        EXPECT_FALSE(searched(run.out, "OLD.TXT")) << run.out;
    }
    EXPECT_TRUE(searched(runQfx(dir, {"/BE:1/2/80", "*.TXT", "key"}).out, "OLD.TXT"));
}

}  // namespace
}  // namespace qfx::test
