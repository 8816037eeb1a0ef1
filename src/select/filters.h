// The file filters every directory entry passes before it is listed or
// searched.
#pragma once

#include <cstdint>

namespace qfx {

struct Program;
struct RunSettings;

// The last day the 16-bit day numbers count.
constexpr uint16_t kLastDayNumber = UINT16_MAX;

// The serial number of a day: consecutive days count on by one from
// 1 January 1980 (day 0); a day past its month's end counts into the next
// month. A date before 1980 gives 0 and one past the 16 bits (in 2159)
// 65535, so that an out-of-range limit stays before or after every file
// date instead of wrapping onto another date.
uint16_t toDayNumber(uint32_t year, uint32_t month, uint32_t day);

// Hundredths of a second since midnight, modulo 2 to the 32nd.
uint32_t toHundredths(uint32_t hours, uint32_t minutes, uint32_t seconds, uint32_t hundredths);

// The filters in their order for the entry in the find record: attributes,
// since, before, sizes. True when the entry is accepted.
bool acceptFile(Program& program);
// Hidden and system files only under /I; with /I the given letters'
// bits must all be set (/I:E accepts every file).
bool attributeTest(const Program& program);
// Whether a filter asks for what a record may leave for later
// (kStatusLater): the size, the date and time, or the read-only bit.
bool filtersNeedStatus(const RunSettings& settings);
// Under /SINCE: the file's day must not be earlier than the limit's, and
// under a time limit its time of day (whatever its date) must be later.
bool sinceTest(const Program& program);
// Under /BEFORE: the file's day must not be later than the stored day (the
// day before the one named), and under a time limit its time of day must
// be earlier than the stored time.
bool beforeTest(const Program& program);
// Sizes below /MIN or above /MAX are rejected; both limits included.
bool sizeTest(const Program& program);
// Whether the entry's 8.3 name or real name matches an entry of the /X
// exclude list.
bool excludeTest(Program& program);

}  // namespace qfx
