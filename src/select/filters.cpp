// The file filters: which directory entries are listed or searched.
#include "select/filters.h"

#include "core/program.h"
#include "host/packed_time.h"
#include "select/wildcard.h"

namespace qfx {

namespace {

// Floor division, so that days before the count's start keep their order.
int64_t floorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0 && (a < 0) != (b < 0)) ? 1 : 0); }

// Clamping has to come before the narrowing cast: 65536 cast directly would wrap to 0 and sort as
// the first day instead of the last.
uint16_t clampedDay(int64_t number) {
    if (number < 0) return 0;
    if (number > kLastDayNumber) return kLastDayNumber;
    return static_cast<uint16_t>(number);
}

// The letters whose bits a file must all have.
constexpr AttributeLetter kBitLetters[] = {AttributeLetter::Hidden, AttributeLetter::System, AttributeLetter::Archive,
                                           AttributeLetter::ReadOnly};

// The entry's packed date and time as the date limits count them.
uint16_t fileDay(const FindRecord& find) {
    return toDayNumber(packedYear(find.date), packedMonth(find.date), packedDay(find.date));
}
uint32_t fileTimeOfDay(const FindRecord& find) {
    // The record carries no hundredths, so a file stamped 10:00:00 counts as 3600000 and lies
    // before a limit of 10:00:00.50, which is 3600050.
    return toHundredths(packedHours(find.time), packedMinutes(find.time), packedSeconds(find.time), 0);
}

bool isTimeLimit(const DateTimeLimit& limit) { return limit.limitKind == LimitKind::TimeOfDay; }

}  // namespace

uint16_t toDayNumber(uint32_t year, uint32_t month, uint32_t day) {
    // January and February count as months 13 and 14 of the year before, which puts the leap day
    // at the end of the counted year, where the year term alone accounts for it.
    const bool earlyInYear = month == 1 || month == 2;
    const int64_t m = earlyInYear ? int64_t{month} + 12 : int64_t{month};
    const int64_t y = int64_t{year} - (earlyInYear ? 1977 : 1976);
    // The 306/10 term adds up the uneven month lengths, and 1524 shifts the sum so that 1 January
    // 1980 gives 0: m = 13 and y = 3 make 1095 + 0 + 428 + 1 - 1524. For 1 March 1980, m = 3 and y
    // = 4 make 1460 + 1 + 122 + 1 - 1524 = 60.
    return clampedDay(365 * y + floorDiv(y, 4) + floorDiv(306 * (m + 1), 10) + int64_t{day} - 1524);
}

uint32_t toHundredths(uint32_t hours, uint32_t minutes, uint32_t seconds, uint32_t hundredths) {
    return ((hours * 60 + minutes) * 60 + seconds) * 100 + hundredths;
}

bool attributeTest(const Program& program) {
    const RunSettings& settings = program.settings;
    const uint8_t attributes = program.find.attributes;
    if (settings.attributeMask == 0) return (attributes & (kAttrHidden | kAttrSystem)) == 0;
    // Must precede the loop, which would otherwise still demand the bits of other letters given
    // with this one.
    if (settings.attributeLetter(AttributeLetter::Everything) != 0) return true;
    for (AttributeLetter letter : kBitLetters) {
        const uint8_t bit = settings.attributeLetter(letter);
        // A zero bit means the letter was not given. With Hidden and Archive both given, a file
        // that is only hidden fails.
        if (bit != 0 && (attributes & bit) == 0) return false;
    }
    return true;
}

// Mirrors the conditions under which the tests below read those values; a new filter on size, date
// or the read-only bit must be added here too, or processSpec may let the record leave them out.
bool filtersNeedStatus(const RunSettings& settings) {
    const bool readOnlyAskedFor = settings.attributeMask != 0 &&
                                  settings.attributeLetter(AttributeLetter::ReadOnly) != 0 &&
                                  settings.attributeLetter(AttributeLetter::Everything) == 0;
    return settings.minSizeGiven || settings.maxSizeGiven || settings.sinceLimit.limitActive ||
           settings.beforeLimit.limitActive || readOnlyAskedFor;
}

bool sinceTest(const Program& program) {
    const DateTimeLimit& limit = program.settings.sinceLimit;
    if (!limit.limitActive) return true;
    if (isTimeLimit(limit) && fileTimeOfDay(program.find) <= limit.timeOfDay) return false;
    return fileDay(program.find) >= limit.dayNumber;
}

bool beforeTest(const Program& program) {
    const DateTimeLimit& limit = program.settings.beforeLimit;
    if (!limit.limitActive) return true;
    // Day 0 as the stored limit would still admit files of 1 January 1980, so a limit that admits
    // no day needs its own flag.
    if (limit.beforeFirstDay) return false;
    if (isTimeLimit(limit) && fileTimeOfDay(program.find) >= limit.timeOfDay) return false;
    return fileDay(program.find) <= limit.dayNumber;
}

bool sizeTest(const Program& program) {
    const RunSettings& settings = program.settings;
    const uint64_t size = program.find.size;
    if (settings.minSizeGiven && size < settings.minSize) return false;
    if (settings.maxSizeGiven && size > settings.maxSize) return false;
    return true;
}

bool acceptFile(Program& program) {
    if (!attributeTest(program)) return false;
    if (!sinceTest(program) || !beforeTest(program)) return false;
    const RunSettings& settings = program.settings;
    const bool sizeLimited = settings.minSizeGiven || settings.maxSizeGiven;
    return !sizeLimited || sizeTest(program);
}

bool excludeTest(Program& program) {
    if (!program.settings.excludeListActive) return false;
    const FileList& list = program.excludeList;
    // The count may exceed the array, so it is capped before indexing.
    const size_t kept = list.count < kListEntriesMax ? list.count : kListEntriesMax;
    for (size_t i = 0; i < kept; ++i) {
        const char* entry = list.entries[i];
        if (entry == nullptr) continue;
        // Passing false keeps an exclude match from recording highlight spans.
        if (matchFileName(program, entry, program.find.name, false) || matchRealName(entry, program.find.realName)) {
            return true;
        }
    }
    return false;
}

}  // namespace qfx
