// The date, time and size filters: which file dates and times /SINCE and
// /BEFORE and which sizes /MIN and /MAX let through, with the limits set as
// the switches set them.
#include "select/filters.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "cli/arguments.h"
#include "core/program.h"
#include "host/memory/memory_dos.h"
#include "support/test_host.h"

namespace qfx {
namespace {

struct Stamp {
    int year, month, day, hours, minutes, seconds;
};

struct Case {
    const char* switches;
    Stamp file;
    bool accepted;
};

// Today is 15 June 1996, dates are written month first.
const Case kCases[] = {
    // A time of day is compared whatever the file's date; the date only
    // has to be today or later for /SINCE, today or earlier for /BEFORE.
    {"/SI:12:00", {1996, 6, 15, 12, 0, 0}, false},
    {"/SI:12:00", {1996, 6, 15, 12, 0, 2}, true},
    {"/SI:12:00", {1996, 6, 14, 13, 0, 0}, false},
    {"/SI:12:00", {1996, 6, 16, 13, 0, 0}, true},
    {"/SI:12:00", {1996, 6, 16, 11, 0, 0}, false},
    {"/BE:12:00", {1996, 6, 14, 9, 0, 0}, true},
    {"/BE:12:00", {1996, 6, 14, 15, 0, 0}, false},
    {"/BE:12:00", {1996, 6, 15, 11, 59, 58}, true},
    {"/BE:12:00", {1996, 6, 15, 12, 0, 0}, false},
    {"/BE:12:00", {1996, 6, 16, 9, 0, 0}, false},
    // Both days of the range are included.
    {"/SI:01/01/96 /BE:02/01/96", {1995, 12, 31, 23, 59, 58}, false},
    {"/SI:01/01/96 /BE:02/01/96", {1996, 1, 1, 0, 0, 0}, true},
    {"/SI:01/01/96 /BE:02/01/96", {1996, 1, 31, 23, 59, 58}, true},
    {"/SI:01/01/96 /BE:02/01/96", {1996, 2, 1, 0, 0, 0}, false},
    {"/SI", {1996, 6, 15, 0, 0, 0}, true},
    {"/SI", {1996, 6, 14, 23, 59, 58}, false},
    {"/SI", {2001, 1, 1, 0, 0, 0}, true},
    {"/BE", {1996, 6, 14, 23, 59, 58}, true},
    {"/BE", {1996, 6, 15, 0, 0, 0}, false},
    {"/BE:TOM", {1996, 6, 15, 23, 59, 58}, true},
    // Before midnight wraps round: every time of day is earlier.
    {"/BE:0:00", {1996, 6, 15, 23, 59, 58}, true},
    // A refused value leaves the limit on today.
    {"/SI:NOW", {1996, 6, 15, 8, 0, 0}, true},
    {"/SI:NOW", {1996, 6, 14, 8, 0, 0}, false},
    // Limits beyond the dates a file can carry lie before or after all.
    {"/SI:1/1/1970", {1980, 1, 1, 0, 0, 0}, true},
    {"/BE:1/1/80", {1980, 1, 1, 0, 0, 0}, false},
    {"/BE:6/1/1970", {1980, 1, 1, 0, 0, 0}, false},
    {"/BE:1/2/80", {1980, 1, 1, 23, 59, 58}, true},
    {"/BE:1/2/80", {1980, 1, 2, 0, 0, 0}, false},
    {"/SI:1/1/3000", {2107, 12, 31, 23, 59, 58}, false},
    {"/BE:1/1/3000", {2107, 12, 31, 23, 59, 58}, true},
    {"/SI:1/1/2100", {2099, 12, 31, 23, 59, 58}, false},
    {"/SI:1/1/2100", {2107, 12, 31, 23, 59, 58}, true},
    {"/BE:3/1/2100", {2100, 2, 28, 0, 0, 0}, true},
    {"/BE:3/1/2100", {2100, 3, 1, 0, 0, 0}, false},
};

TEST(DateFilters, AcceptTheFilesTheLimitsLetThrough) {
    for (const Case& c : kCases) {
        const Stamp& f = c.file;
        SCOPED_TRACE(std::string(c.switches) + " file " + std::to_string(f.year) + "-" + std::to_string(f.month) + "-" +
                     std::to_string(f.day) + " " + std::to_string(f.hours) + ":" + std::to_string(f.minutes) + ":" +
                     std::to_string(f.seconds));
        test::TestHost host;
        host.dos.setToday({1996, 6, 15});
        auto program = host.makeProgram();
        parseSwitchesOnly(*program, c.switches);
        program->find.attributes = kAttrArchive;
        program->find.date = packDate(f.year, f.month, f.day);
        program->find.time = packTime(f.hours, f.minutes, f.seconds);
        EXPECT_EQ(acceptFile(*program), c.accepted);
    }
}

// Both size limits include their own value.
TEST(SizeFilters, AcceptTheSizesTheLimitsLetThrough) {
    const struct {
        const char* switches;
        uint64_t size;
        bool accepted;
    } cases[] = {
        {"/MIN=100", 99, false},
        {"/MIN=100", 100, true},
        {"/MIN=100", 101, true},
        {"/MAX=100", 99, true},
        {"/MAX=100", 100, true},
        {"/MAX=100", 101, false},
        {"/MIN=100 /MAX=200", 99, false},
        {"/MIN=100 /MAX=200", 100, true},
        {"/MIN=100 /MAX=200", 101, true},
        {"/MIN=100 /MAX=200", 199, true},
        {"/MIN=100 /MAX=200", 200, true},
        {"/MIN=100 /MAX=200", 201, false},
        // A limit of 0 is a limit: only empty files.
        {"/MAX=0", 0, true},
        {"/MAX=0", 1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.switches) + " size " + std::to_string(c.size));
        test::TestHost host;
        auto program = host.makeProgram();
        ASSERT_TRUE(parseSwitchesOnly(*program, c.switches));
        program->find.attributes = kAttrArchive;
        program->find.size = c.size;
        EXPECT_EQ(acceptFile(*program), c.accepted);
    }
}

// The walk may leave out of a record only what no filter reads: the size,
// the date and time, and the read-only bit, which /I:R alone asks for.
TEST(FiltersNeedStatus, WhenAFilterReadsWhatARecordMayLeaveOut) {
    const struct {
        const char* switches;
        bool needed;
    } cases[] = {
        {"", false},     {"/MIN=1", true}, {"/MAX=10", true}, {"/SI", true},    {"/BE:12:00", true},
        {"/I:R", true},  {"/I:HR", true},  {"/I:RE", false},  {"/I:ER", false}, {"/I:HSA", false},
        {"/I:X", false}, {"/I", false},    {"/I:E", false},   {"/S /A", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.switches);
        test::TestHost host;
        auto program = host.makeProgram();
        ASSERT_TRUE(parseSwitchesOnly(*program, c.switches));
        EXPECT_EQ(filtersNeedStatus(program->settings), c.needed);
    }
}

}  // namespace
}  // namespace qfx
