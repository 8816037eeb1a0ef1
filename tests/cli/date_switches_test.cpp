// /SINCE and /BEFORE: what each value form stores, the day count, and where
// the parse goes on after a value whose "/" would otherwise start words.
#include "cli/date_switches.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "cli/arguments.h"
#include "cli/cli_support.h"
#include "select/filters.h"

namespace qfx {
namespace {

// Parses typed switch values and checks the limit left in the program's settings, the refusal
// message and the place where the tokenizer stands afterwards. The tables state their expected
// days through toDayNumber itself, so they rest on the day count tests that come first. Each table
// row gets a fresh host and program, so nothing carries over from one row to the next. The last
// test runs the whole program instead, to combine the environment with the command line. The fixed
// day below supplies what a value leaves out: "5" becomes 5 June 1996.
constexpr CalendarDate kToday{1996, 6, 15};

// Lets the tables write plain int literals. The casts are unchecked, so a negative argument would
// turn into a huge unsigned number.
uint16_t day(int year, int month, int dayOfMonth) {
    return toDayNumber(static_cast<uint32_t>(year), static_cast<uint32_t>(month), static_cast<uint32_t>(dayOfMonth));
}
// Builds expected times independently of toHundredths: 12:30:00 is 750 minutes, 45,000 seconds,
// 4,500,000 hundredths. Hours are not limited, so 25:00 gives 9,000,000, which the /SINCE table
// relies on.
constexpr uint32_t hundredths(uint32_t h, uint32_t m, uint32_t s) { return ((h * 60 + m) * 60 + s) * 100; }

// Compares the count with the calendar of std::chrono, which supplies month lengths and leap
// years. 1 January 1980 must be day 0; 31 December 2099 is day 43,829, well inside 16 bits.
TEST(DayNumbers, CountEveryCalendarDayFrom1980To2099) {
    using namespace std::chrono;
    const sys_days first = 1980y / January / 1;
    const sys_days last = 2099y / December / 31;
    for (sys_days date = first; date <= last; date += days{1}) {
        const year_month_day ymd{date};
        const int y = static_cast<int>(ymd.year());
        const int m = static_cast<int>(static_cast<unsigned>(ymd.month()));
        const int d = static_cast<int>(static_cast<unsigned>(ymd.day()));
        // ASSERT stops at the first wrong day; one slip in a leap year would otherwise report a
        // failure for each of the thousands of days after it.
        ASSERT_EQ(day(y, m, d), (date - first).count()) << y << "-" << m << "-" << d;
    }
}

TEST(DayNumbers, OutOfRangeDatesStayBeforeOrAfterEveryFileDate) {
    // A day past its month's end counts on into the next month.
    EXPECT_EQ(day(1996, 2, 31), day(1996, 3, 2));
    // February 1995 has 28 days, so the 31st is three days over and lands on 3 March; in the leap
    // year 1996 it is only two over, hence 2 March.
    EXPECT_EQ(day(1995, 2, 31), day(1995, 3, 3));
    // Before 1980 nothing is earlier than the first day.
    EXPECT_EQ(day(1979, 12, 31), 0);
    // Years below 1980 are held at day 0, so an unsigned subtraction of 1980 must not wrap them to
    // a large number.
    EXPECT_EQ(day(100, 1, 1), 0);
    // Past the last file date the count keeps its order and then holds at
    // its end instead of wrapping onto an early date.
    uint16_t previous = day(2107, 12, 31);
    // Starts from 2107, the last year a FAT file date can hold. A count of days from 1980 outgrows
    // 16 bits during 2159, so from 2160 on the numbers are equal; that is why the check is "not
    // smaller" and not "greater".
    for (int year = 2108; year <= 2200; ++year) {
        const uint16_t number = day(year, 1, 1);
        EXPECT_GE(number, previous) << year;
        previous = number;
    }
    EXPECT_EQ(day(2200, 1, 1), UINT16_MAX);
    // The largest year a 16-bit field can hold must end at the same ceiling. The "/SI:1/1/65535"
    // row relies on this, while 65536 is refused as a value.
    EXPECT_EQ(day(65535, 12, 31), UINT16_MAX);
}

TEST(Hundredths, CountFromMidnight) {
    EXPECT_EQ(toHundredths(0, 0, 0, 0), 0u);
    EXPECT_EQ(toHundredths(12, 30, 15, 7), 4'501'507u);
    // The last hundredth of a day: 86,400 seconds make 8,640,000 hundredths, less one.
    EXPECT_EQ(toHundredths(23, 59, 59, 99), 8'639'999u);
}

// One row: what is typed, and the state expected afterwards. The last three fields are compared
// for refused values too, so a refusal has to leave known contents in the limit, not just return
// false.
struct Case {
    const char* switches;  // as typed at the switch prompt
    DateOrder order;
    // The expected result of parseSwitchesOnly. It also decides whether a pending message must be
    // present or absent.
    bool accepted;
    LimitKind kind;
    uint16_t dayNumber;
    uint32_t timeOfDay;
};

constexpr DateOrder kMdy = DateOrder::MonthDayYear;
constexpr DateOrder kDmy = DateOrder::DayMonthYear;
constexpr DateOrder kYmd = DateOrder::YearMonthDay;
constexpr uint32_t kNoTime = UINT32_MAX;  // what a /SINCE limit starts with

// Today is 15 June 1996. A refused value leaves the limit in force, of
// kind none, on today.
const std::vector<Case>& sinceCases() {
    // Built once, at the first call, because day() runs at run time. In the word rows the leading
    // letters decide: T, TO and TODX give today, TOM gives tomorrow, Y and YX give yesterday,
    // while TX and TOX fit no word. Two-digit years from 80 up belong to the 1900s and lower ones
    // to the 2000s, so 1/1/80 is day 0 and 12/31/79 lies in 2079.
    static const std::vector<Case> cases = {
        {"/SI", kMdy, true, LimitKind::Date, day(1996, 6, 15), kNoTime},
        {"/SI:TODAY", kMdy, true, LimitKind::Date, day(1996, 6, 15), kNoTime},
        {"/since=today", kMdy, true, LimitKind::Date, day(1996, 6, 15), kNoTime},
        {"/SI:T", kMdy, true, LimitKind::Date, day(1996, 6, 15), kNoTime},
        {"/SI:TO", kMdy, true, LimitKind::Date, day(1996, 6, 15), kNoTime},
        {"/SI:Y", kMdy, true, LimitKind::Date, day(1996, 6, 14), kNoTime},
        {"/SI:YESTERDAY", kMdy, true, LimitKind::Date, day(1996, 6, 14), kNoTime},
        {"/SI:YX", kMdy, true, LimitKind::Date, day(1996, 6, 14), kNoTime},
        {"/SI:TOM", kMdy, true, LimitKind::Date, day(1996, 6, 16), kNoTime},
        {"/SI:TOMORROW", kMdy, true, LimitKind::Date, day(1996, 6, 16), kNoTime},
        {"/SI:TODX", kMdy, true, LimitKind::Date, day(1996, 6, 15), kNoTime},
        {"/SI:TX", kMdy, false, LimitKind::None, day(1996, 6, 15), kNoTime},
        {"/SI:TOX", kMdy, false, LimitKind::None, day(1996, 6, 15), kNoTime},
        {"/SI:NOW", kMdy, false, LimitKind::None, day(1996, 6, 15), kNoTime},
        // One field is the day, never minutes.
        {"/SI:5", kMdy, true, LimitKind::Date, day(1996, 6, 5), kNoTime},
        {"/SI:30", kMdy, true, LimitKind::Date, day(1996, 6, 30), kNoTime},
        // The value is read whole: text after the day refuses it.
        {"/SI:1-2-96", kMdy, false, LimitKind::None, day(1996, 6, 15), kNoTime},
        {"/SI:0", kMdy, false, LimitKind::None, day(1996, 6, 15), kNoTime},
        {"/SI:32", kMdy, false, LimitKind::None, day(1996, 6, 15), kNoTime},
        {"/SI:256", kMdy, false, LimitKind::None, day(1996, 6, 15), kNoTime},
        {"/SI:5/", kMdy, false, LimitKind::None, day(1996, 6, 15), kNoTime},
        {"/SI:#5", kMdy, false, LimitKind::None, day(1996, 6, 15), kNoTime},
        // The country's order.
        {"/SI:12/25", kMdy, true, LimitKind::Date, day(1996, 12, 25), kNoTime},
        {"/SI:12/25", kDmy, false, LimitKind::None, day(1996, 6, 15), kNoTime},
        {"/SI:25/12", kDmy, true, LimitKind::Date, day(1996, 12, 25), kNoTime},
        {"/SI:12/25", kYmd, true, LimitKind::Date, day(1996, 12, 25), kNoTime},
        {"/SI:25/12/95", kDmy, true, LimitKind::Date, day(1995, 12, 25), kNoTime},
        {"/SI:95/12/25", kYmd, true, LimitKind::Date, day(1995, 12, 25), kNoTime},
        {"/SI:13/1", kMdy, false, LimitKind::None, day(1996, 6, 15), kNoTime},
        // Years.
        {"/SI:12/25/95", kMdy, true, LimitKind::Date, day(1995, 12, 25), kNoTime},
        {"/SI:12/25/05", kMdy, true, LimitKind::Date, day(2005, 12, 25), kNoTime},
        {"/SI:12/25/1995", kMdy, true, LimitKind::Date, day(1995, 12, 25), kNoTime},
        {"/SI:1/1/80", kMdy, true, LimitKind::Date, 0, kNoTime},
        {"/SI:12/31/79", kMdy, true, LimitKind::Date, day(2079, 12, 31), kNoTime},
        {"/SI:2/31/96", kMdy, true, LimitKind::Date, day(1996, 3, 2), kNoTime},
        {"/SI:1/1/2100", kMdy, true, LimitKind::Date, day(2100, 1, 1), kNoTime},
        {"/SI:1/1/1970", kMdy, true, LimitKind::Date, 0, kNoTime},
        {"/SI:1/1/3000", kMdy, true, LimitKind::Date, UINT16_MAX, kNoTime},
        {"/SI:1/1/65535", kMdy, true, LimitKind::Date, UINT16_MAX, kNoTime},
        {"/SI:1/1/65536", kMdy, false, LimitKind::None, day(1996, 6, 15), kNoTime},
        {"/SI:1//96", kMdy, false, LimitKind::None, day(1996, 6, 15), kNoTime},
        // Times keep today as their day; hours are not limited.
        {"/SI:12:30", kMdy, true, LimitKind::TimeOfDay, day(1996, 6, 15), hundredths(12, 30, 0)},
        {"/SI:12:30:15", kMdy, true, LimitKind::TimeOfDay, day(1996, 6, 15), hundredths(12, 30, 15)},
        {"/SI:25:00", kMdy, true, LimitKind::TimeOfDay, day(1996, 6, 15), hundredths(25, 0, 0)},
        {"/SI:12:60", kMdy, false, LimitKind::None, day(1996, 6, 15), kNoTime},
        {"/SI:12:30:60", kMdy, false, LimitKind::None, day(1996, 6, 15), kNoTime},
        {"/SI:12:", kMdy, false, LimitKind::None, day(1996, 6, 15), kNoTime},
        // A later switch starts afresh.
        {"/SI:12:30 /SI:5", kMdy, true, LimitKind::Date, day(1996, 6, 5), kNoTime},
        {"/SI:5 /SI:X", kMdy, false, LimitKind::None, day(1996, 6, 15), kNoTime},
    };
    // The table is static, so the reference stays valid for the caller.
    return cases;
}

// A /BEFORE limit is one day, or one hundredth, below what is typed.
const std::vector<Case>& beforeCases() {
    // The step back is applied to the finished value: TODAY gives the 14th, and 12:30 gives
    // 4,499,999 with the day still the 15th. A refused value is not stepped back, so its day stays
    // the 15th. For the year 3000 the count is first held at 65,535 and then lowered to 65,534;
    // day 0 has nothing below it and stays 0.
    static const std::vector<Case> cases = {
        {"/BE", kMdy, true, LimitKind::Date, day(1996, 6, 14), 0},
        {"/BE:TODAY", kMdy, true, LimitKind::Date, day(1996, 6, 14), 0},
        {"/BEFORE=06/15/96", kMdy, true, LimitKind::Date, day(1996, 6, 14), 0},
        {"/BE:Y", kMdy, true, LimitKind::Date, day(1996, 6, 13), 0},
        {"/BE:TOM", kMdy, true, LimitKind::Date, day(1996, 6, 15), 0},
        {"/BE:12:30", kMdy, true, LimitKind::TimeOfDay, day(1996, 6, 15), hundredths(12, 30, 0) - 1},
        {"/BE:0:00", kMdy, true, LimitKind::TimeOfDay, day(1996, 6, 15), UINT32_MAX},
        {"/BE:12:60", kMdy, false, LimitKind::None, day(1996, 6, 15), 0},
        // At the ends of the count the day stays put instead of wrapping.
        {"/BE:1/1/80", kMdy, true, LimitKind::Date, 0, 0},
        {"/BE:1/1/1970", kMdy, true, LimitKind::Date, 0, 0},
        {"/BE:1/1/3000", kMdy, true, LimitKind::Date, UINT16_MAX - 1, 0},
    };
    return cases;
}

// Runs each row on its own host and program. The flag selects which of the two limits the row
// describes; the other one must stay untouched.
void checkCases(const std::vector<Case>& cases, bool since) {
    for (const Case& c : cases) {
        SCOPED_TRACE(c.switches);
        test::TestHost host;
        host.dos.setToday(kToday);
        host.dos.setDateOrder(c.order);
        auto program = host.makeProgram();
        std::string line = c.switches;
        EXPECT_EQ(parseSwitchesOnly(*program, line.c_str()), c.accepted);
        const DateTimeLimit& limit = since ? program->settings.sinceLimit : program->settings.beforeLimit;
        const DateTimeLimit& other = since ? program->settings.beforeLimit : program->settings.sinceLimit;
        // Holds for refused rows as well: the switch turns its limit on before its value is
        // judged, and the kind None is what tells a refusal apart.
        EXPECT_TRUE(limit.limitActive);
        EXPECT_EQ(limit.limitKind, c.kind);
        EXPECT_EQ(limit.dayNumber, c.dayNumber);
        EXPECT_EQ(limit.timeOfDay, c.timeOfDay);
        // Catches a switch that writes into the limit of its counterpart.
        EXPECT_FALSE(other.limitActive);
        // A refusal names the switch.
        const char* message = program->settings.pendingMessage;
        if (c.accepted) {
            EXPECT_EQ(message, nullptr);
        } else {
            // A std::string must not be built from a null pointer, so a missing message has to
            // leave the function here. The rows after it are then not run.
            ASSERT_NE(message, nullptr);
            // rfind with position 0 tests for a prefix only. The reason in brackets is not
            // compared here; ValuesAreReadWholeInEveryLocale compares whole messages.
            EXPECT_EQ(std::string(message).rfind("\r\n%QFX-ERR-Invalid switch /", 0), 0u) << message;
        }
    }
}

TEST(DateSwitches, SinceValuesStoreTheirLimit) { checkCases(sinceCases(), true); }
TEST(DateSwitches, BeforeValuesStoreTheirLimit) { checkCases(beforeCases(), false); }

// A lone day needs no field order, yet "/SI:5" is refused along with the full date when the order
// is unknown. An empty value, the day words and times do not depend on it and still pass.
TEST(DateSwitches, UnknownCountryOrderRefusesOnlyDates) {
    for (const char* switches : {"/SI:5", "/SI:12/25/95"}) {
        test::TestHost host;
        host.dos.setToday(kToday);
        // The false marks the order as unknown. The month-first order passed beside it must then
        // be ignored, or 12/25/95 would be accepted.
        host.dos.setDateOrder(kMdy, false);
        auto program = host.makeProgram();
        EXPECT_FALSE(parseSwitchesOnly(*program, switches)) << switches;
        EXPECT_EQ(program->settings.sinceLimit.limitKind, LimitKind::None) << switches;
    }
    for (const char* switches : {"/SI", "/SI:TOM", "/SI:12:30"}) {
        test::TestHost host;
        host.dos.setToday(kToday);
        host.dos.setDateOrder(kMdy, false);
        auto program = host.makeProgram();
        EXPECT_TRUE(parseSwitchesOnly(*program, switches)) << switches;
    }
}

// Where the parse goes on after the value.
TEST(DateSwitches, TheParseGoesOnBehindTheValue) {
    // Expected state after a whole argument line. The files and strings show that the rest of the
    // line was split at the right place, not merely that the date was read.
    struct PositionCase {
        const char* source;
        uint16_t since;
        std::vector<std::string> files;
        std::vector<std::string> strings;
        bool excludeBinary;  // /X was taken as a switch
    };
    // A "/" inside the date belongs to the value; a "/" followed by a letter ends it. In
    // "/SI:01/02/96/X" two slashes join the date and the third starts the switch X, and in
    // "/SI:5/X/J" the first slash after 5 already does.
    const PositionCase cases[] = {
        {"/SI:01/02/96/X *.* abc", day(1996, 1, 2), {"*.*"}, {"abc"}, true},
        {"/SI:01/02/96 /X *.* abc", day(1996, 1, 2), {"*.*"}, {"abc"}, true},
        {"/si:1/2/96/x *.* abc", day(1996, 1, 2), {"*.*"}, {"abc"}, true},
        {"/SI:1/2/96\t/X *.* abc", day(1996, 1, 2), {"*.*"}, {"abc"}, true},
        {"/SI:TODAY/X *.* abc", day(1996, 6, 15), {"*.*"}, {"abc"}, true},
        {"/SI:5/X/J *.* abc", day(1996, 6, 5), {"*.*"}, {"abc"}, true},
        // Without ":" or "=" there is no value: since today, and the date
        // is read as the file list (its "/" a directory separator).
        {"/SI 01/02/96 abc", day(1996, 6, 15), {"01\\02\\96"}, {"abc"}, false},
        // A blank right after ":" is an empty value: today.
        {"/SI: 01/02/96 abc", day(1996, 6, 15), {"01\\02\\96"}, {"abc"}, false},
        {"/X /SI=2/1/96 *.* abc", day(1996, 2, 1), {"*.*"}, {"abc"}, true},
    };
    for (const PositionCase& c : cases) {
        SCOPED_TRACE(c.source);
        test::TestHost host;
        host.dos.setToday(kToday);
        // No date order is set here, so the rows rest on the test host's own one, which is month
        // first: 01/02/96 is 2 January and 2/1/96 is 1 February.
        auto program = host.makeProgram();
        // parseArguments goes on to the file list and search strings, which parseSwitchesOnly does
        // not cover. ASSERT skips the remaining checks, since the lists mean little after a
        // refusal.
        ASSERT_TRUE(parseArguments(*program, c.source));
        EXPECT_EQ(program->settings.sinceLimit.dayNumber, c.since);
        EXPECT_EQ(test::listEntries(program->fileList), c.files);
        EXPECT_EQ(test::storedStrings(*program), c.strings);
        EXPECT_EQ(program->settings.excludeBinary, c.excludeBinary);
    }
}

// Letters after a time are text of the value, not a word of their own: the
// value is refused, and the parse goes on behind it only at the next "/".
TEST(DateSwitches, LettersAfterATimeRefuseIt) {
    test::TestHost host;
    host.dos.setToday(kToday);
    auto program = host.makeProgram();
    EXPECT_FALSE(parseArguments(*program, "/BE:12:30PM/X *.* abc"));
    EXPECT_STREQ(program->settings.pendingMessage, "\r\n%QFX-ERR-Invalid switch /BE:12:30PM (text after the time)");
    // The refused value is consumed up to the slash, and parsing stops there: X is still unread.
    EXPECT_STREQ(program->tokenizer.rest(), "/X *.* abc");
}

// Every value is read whole, and the ISO form YYYY-MM-DD is a date in every
// locale beside the locale's own order. Today is 15 June 1996.
TEST(DateSwitches, ValuesAreReadWholeInEveryLocale) {
    constexpr size_t kLocales = 4;  // month first, day first, year first, unknown
    // Read together with the array below: index 3 carries month first but is marked unknown, so
    // its order must have no effect. The four outcomes of each row follow the same index.
    const DateOrder orders[kLocales] = {kMdy, kDmy, kYmd, kMdy};
    const bool known[kLocales] = {true, true, true, false};
    // A day number, or the reason of the refusal.
    struct Outcome {
        // Meaningful only when the reason is null; a refusal fills it with 0, which is never
        // compared.
        uint16_t dayNumber;
        const char* reason;
    };
    auto on = [](int y, int m, int d) { return Outcome{day(y, m, d), nullptr}; };
    auto no = [](const char* reason) { return Outcome{0, reason}; };
    const char* unknownOrder = "the locale's order of the date is unknown";
    const char* textAfter = "text after the date";
    // The same text can differ by locale: 27/12/24 has no month 27 when the month comes first, is
    // 27 December 2024 when the day does, and 24 December 2027 when the year does. With two fields
    // the year is today's, so year first reads 12/27 as month and day. Dashes join only the form
    // with a four-digit year; in 12-27-24 the 12 is taken as the day and the rest is left over as
    // text.
    const struct {
        const char* value;
        Outcome outcomes[kLocales];
    } cases[] = {
        {"2024-12-27", {on(2024, 12, 27), on(2024, 12, 27), on(2024, 12, 27), on(2024, 12, 27)}},
        {"2024-1-5", {on(2024, 1, 5), on(2024, 1, 5), on(2024, 1, 5), on(2024, 1, 5)}},
        {"1979-12-31", {on(1980, 1, 1), on(1980, 1, 1), on(1980, 1, 1), on(1980, 1, 1)}},
        {"2024-12-27x", {no(textAfter), no(textAfter), no(textAfter), no(textAfter)}},
        {"2024-12-27T10:00", {no(textAfter), no(textAfter), no(textAfter), no(textAfter)}},
        {"2024-12",
         {no("not a date or a time"), no("not a date or a time"), no("not a date or a time"),
          no("not a date or a time")}},
        {"2024-13-01",
         {no("a month from 1 to 12 expected"), no("a month from 1 to 12 expected"), no("a month from 1 to 12 expected"),
          no("a month from 1 to 12 expected")}},
        {"2024/12/27", {no("a number too large"), no("a number too large"), on(2024, 12, 27), no(unknownOrder)}},
        {"12-27-24", {no(textAfter), no(textAfter), no(textAfter), no(unknownOrder)}},
        {"24-12-27", {no(textAfter), no(textAfter), no(textAfter), no(unknownOrder)}},
        {"12/27/24",
         {on(2024, 12, 27), no("a month from 1 to 12 expected"), no("a month from 1 to 12 expected"),
          no(unknownOrder)}},
        {"27/12/24", {no("a month from 1 to 12 expected"), on(2024, 12, 27), on(2027, 12, 24), no(unknownOrder)}},
        {"12/27/24/", {no(textAfter), no(textAfter), no(textAfter), no(unknownOrder)}},
        {"12/27", {on(1996, 12, 27), no("a month from 1 to 12 expected"), on(1996, 12, 27), no(unknownOrder)}},
        {"5", {on(1996, 6, 5), on(1996, 6, 5), on(1996, 6, 5), no(unknownOrder)}},
        {"5x", {no(textAfter), no(textAfter), no(textAfter), no(unknownOrder)}},
        {"12//24",
         {no("not a date or a time"), no("not a date or a time"), no("not a date or a time"), no(unknownOrder)}},
        {"NOW",
         {no("TODAY, YESTERDAY or TOMORROW expected"), no("TODAY, YESTERDAY or TOMORROW expected"),
          no("TODAY, YESTERDAY or TOMORROW expected"), no("TODAY, YESTERDAY or TOMORROW expected")}},
    };
    for (const auto& c : cases) {
        for (size_t locale = 0; locale < kLocales; ++locale) {
            SCOPED_TRACE(std::string(c.value) + " in locale " + std::to_string(locale));
            test::TestHost host;
            host.dos.setToday(kToday);
            host.dos.setDateOrder(orders[locale], known[locale]);
            auto program = host.makeProgram();
            // Uses "=" where other tests use ":". The message must repeat the switch exactly as
            // typed, so the same string serves as input and as part of the expected text.
            const std::string word = std::string("/SI=") + c.value;
            const Outcome& expected = c.outcomes[locale];
            const bool accepted = parseSwitchesOnly(*program, word.c_str());
            EXPECT_EQ(accepted, expected.reason == nullptr);
            if (expected.reason == nullptr) {
                EXPECT_EQ(program->settings.sinceLimit.limitKind, LimitKind::Date);
                EXPECT_EQ(program->settings.sinceLimit.dayNumber, expected.dayNumber);
            } else {
                EXPECT_EQ(program->settings.sinceLimit.limitKind, LimitKind::None);
                // The whole text is compared, so changing the wording of a reason means changing
                // this table too.
                const std::string message = "\r\n%QFX-ERR-Invalid switch " + word + " (" + expected.reason + ")";
                EXPECT_STREQ(program->settings.pendingMessage, message.c_str());
            }
        }
    }
    // Times are read whole as well; they need no date order.
    const struct {
        const char* value;
        // Null means the time is accepted.
        const char* reason;
    } times[] = {
        {"12:30", nullptr},
        {"12:30:15", nullptr},
        {"12:30x", "text after the time"},
        {"12:30:15:00", "text after the time"},
        {"12:", "not a date or a time"},
        {"12:60", "minutes and seconds from 0 to 59 expected"},
    };
    for (const auto& t : times) {
        SCOPED_TRACE(t.value);
        test::TestHost host;
        // An unknown order must not affect times. Today is not set, because only acceptance and
        // the message are checked, not the stored day.
        host.dos.setDateOrder(kMdy, false);
        auto program = host.makeProgram();
        const std::string word = std::string("/BE=") + t.value;
        EXPECT_EQ(parseSwitchesOnly(*program, word.c_str()), t.reason == nullptr);
        if (t.reason != nullptr) {
            const std::string message = "\r\n%QFX-ERR-Invalid switch " + word + " (" + t.reason + ")";
            EXPECT_STREQ(program->settings.pendingMessage, message.c_str());
        }
    }
}

TEST(DateSwitches, ARefusedValueIsNotReadAgain) {
    test::TestHost host;
    host.dos.setToday(kToday);
    auto program = host.makeProgram();
    EXPECT_FALSE(parseSwitchesOnly(*program, "/SI:13/45/96 /X"));
    // The value fails at month 13, but the tokenizer must already stand behind all of it and the
    // blank. If it stood at the first inner slash, "/45/96" would be taken for further switches.
    EXPECT_STREQ(program->tokenizer.rest(), "/X");
}

// A carriage return ends the source: what stands behind it is no argument.
TEST(DateSwitches, NothingBehindACarriageReturnIsRead) {
    test::TestHost host;
    host.dos.setToday(kToday);
    auto program = host.makeProgram();
    EXPECT_TRUE(parseSwitchesOnly(*program, "/SI:1/2/96\r/X"));
    EXPECT_EQ(program->settings.sinceLimit.dayNumber, day(1996, 1, 2));
    // The value ends at the carriage return and the date is stored, but the X behind it must not
    // take effect.
    EXPECT_FALSE(program->settings.excludeBinary);
}

// The environment variable is a source of its own; the command line's
// switch replaces its limit.
TEST(DateSwitches, TheCommandLineReplacesTheEnvironmentsLimit) {
    test::TestHost host;
    host.dos.setToday(kToday);
    // A time is stored here and a date on the command line, so the kind has to change as well as
    // the day. The X stands only here.
    host.dos.setEnvironment("QFX", "/SI:12:30/X");
    const test::RunResult run = test::runWith(host, "/SI:01/02/96 *.* abc");
    // If the argument phase had ended the program, the settings below would not be those of a run.
    ASSERT_TRUE(run.ran());
    // Refers into the program owned by the run result, so it is valid only as long as that result
    // lives.
    const DateTimeLimit& limit = run.program->settings.sinceLimit;
    EXPECT_EQ(limit.limitKind, LimitKind::Date);
    EXPECT_EQ(limit.dayNumber, day(1996, 1, 2));
    // Only the limit is replaced: a switch the command line does not repeat keeps its effect from
    // the environment.
    EXPECT_TRUE(run.program->settings.excludeBinary);
}

}  // namespace
}  // namespace qfx
