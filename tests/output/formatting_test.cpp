// Number and time formatting, elapsed time and throughput of the summary,
// and the attribute tables.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "output/attributes.h"
#include "output/render.h"
#include "output/summary.h"

namespace qfx {
namespace {

// Checks the pure formatting and arithmetic helpers behind the summary, and the colour tables,
// with no screen or host. Two small wrappers turn the buffers filled by groupDigits and formatTime
// into strings, so that the tests can compare them in tables of cases. The time functions depend
// on each other: elapsedTime may return 100 hundredths, and formatTime is what shows that as 99.
std::string grouped(uint64_t value) {
    char text[kGroupedSize];
    groupDigits(value, text);
    return text;
}

// The buffer holds exactly the eleven characters of "01:02:03.04" and the closing zero; a longer
// format would overrun it.
std::string timeText(TimeOfDay time) {
    char text[12];
    formatTime(time, text);
    return text;
}

// The lengths on both sides of a comma are covered (three and four digits), and the largest 64-bit
// value gives the longest text: twenty digits and six commas.
TEST(GroupDigits, CommaBeforeEachGroupOfThreeFromTheRight) {
    const struct {
        uint64_t value;
        const char* text;
    } cases[] = {
        {0, "0"},
        {7, "7"},
        {123, "123"},
        {1234, "1,234"},
        {123456, "123,456"},
        {1234567, "1,234,567"},
        {1234567890, "1,234,567,890"},
        {UINT64_MAX, "18,446,744,073,709,551,615"},
    };
    for (const auto& c : cases) EXPECT_EQ(grouped(c.value), c.text) << c.value;
}

TEST(FormatTime, TwoDigitFieldsAndHundredthsOfHundredShowNinetyNine) {
    EXPECT_EQ(timeText({1, 2, 3, 4}), "01:02:03.04");
    EXPECT_EQ(timeText({23, 59, 59, 98}), "23:59:59.98");
    // A hundredths field of 100 is no clock time; it comes from elapsedTime, which adds one
    // without a carry.
    EXPECT_EQ(timeText({0, 0, 0, 100}), "00:00:00.99");
}

// One hundredth is added to the plain difference. From 23:59:59.50 to 00:00:00.70 the difference
// is 1.20 seconds across midnight, shown as 1.21.
TEST(ElapsedTime, AddsOneHundredthWithoutCarryAndCrossesMidnight) {
    const struct {
        TimeOfDay start;
        TimeOfDay end;
        const char* shown;
    } cases[] = {
        // Within the same hundredth: never zero.
        {{10, 0, 0, 0}, {10, 0, 0, 0}, "00:00:00.01"},
        {{23, 59, 59, 50}, {0, 0, 0, 70}, "00:00:01.21"},
        {{12, 0, 0, 0}, {13, 30, 15, 25}, "01:30:15.26"},
        // .99 + 1 would be 100: shown as 99, the seconds stay.
        {{10, 0, 0, 0}, {10, 0, 4, 99}, "00:00:04.99"},
        // Borrowing across every field.
        {{9, 59, 59, 99}, {10, 0, 0, 0}, "00:00:00.02"},
    };
    // Compared as text, because the .99 case depends on both functions: the sum of 100 hundredths
    // is cut to 99 only when it is formatted.
    for (const auto& c : cases) EXPECT_EQ(timeText(elapsedTime(c.start, c.end)), c.shown) << c.shown;
}

// The rate is bytes * 100 / hundredths, rounded to the nearest whole number: 2 bytes in 3
// hundredths are 66.67, so 67. The large cases need 64 bits in the product as well as in the
// result.
TEST(Throughput, RoundsHalfUpWith64BitValues) {
    const struct {
        uint64_t bytes;
        uint64_t hundredths;
        uint64_t cps;
    } cases[] = {
        {0, 250, 0},
        {123456, 250, 49382},  // 49382.4
        {1, 3, 33},
        {2, 3, 67},
        {1, 200, 1},  // exactly one half
        {5'000'000'000ull, 100, 5'000'000'000ull},
        {10'000'000'000ull, 3, 333'333'333'333ull},
        {7, 0, 700},  // a zero time counts as one hundredth
    };
    for (const auto& c : cases) EXPECT_EQ(throughput(c.bytes, c.hundredths), c.cps) << c.bytes << "/" << c.hundredths;
}

// The background becomes the foreground, and the foreground's low three bits become the
// background: 0x1F gives 0x71. The exceptions are 0x4C and 0x5D, which would end as 0x44 and 0x55,
// a colour on itself, and get foreground 6 instead. 0x7F still gives 0x77.
TEST(AttributeTables, ReverseExchangesColoursWithTwoExceptions) {
    const struct {
        uint8_t attr;
        uint8_t reversed;
    } cases[] = {
        {0x07, 0x70}, {0x70, 0x07}, {0x1F, 0x71}, {0x4C, 0x46}, {0x5D, 0x56},
        {0x4D, 0x54}, {0x5C, 0x45}, {0x00, 0x00}, {0x7F, 0x77},
    };
    for (const auto& c : cases) EXPECT_EQ(reverseAttribute(c.attr), c.reversed) << int(c.attr);
    const uint8_t fallback[8] = {0x07, 0x14, 0x24, 0x34, 0x41, 0x51, 0x64, 0x74};
    // The index is the background colour: it stands in the high digit of each entry, beside a
    // foreground that differs from it.
    for (uint8_t colour = 0; colour < 8; ++colour) EXPECT_EQ(fallbackHighlight(colour), fallback[colour]);
}

}  // namespace
}  // namespace qfx
