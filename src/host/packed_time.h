// Dates and times as directory entries hold them, in 16 bits each: the
// year from 1980 in seven bits, the month and the day; the hours, the
// minutes and the seconds in steps of two.
#pragma once

#include <cstdint>

namespace qfx {

// The years a packed date holds.
constexpr int kFirstPackedYear = 1980;
constexpr int kLastPackedYear = kFirstPackedYear + 127;

// The fields are taken as they are: the caller keeps them in range.
constexpr uint16_t packDate(int year, int month, int day) {
    return static_cast<uint16_t>(((year - kFirstPackedYear) << 9) | (month << 5) | day);
}
// An odd second rounds down.
constexpr uint16_t packTime(int hours, int minutes, int seconds) {
    return static_cast<uint16_t>((hours << 11) | (minutes << 5) | (seconds / 2));
}

// The fields of a packed date and time.
constexpr int packedYear(uint16_t date) { return kFirstPackedYear + (date >> 9); }
constexpr int packedMonth(uint16_t date) { return (date >> 5) & 0x0F; }
constexpr int packedDay(uint16_t date) { return date & 0x1F; }
constexpr int packedHours(uint16_t time) { return time >> 11; }
constexpr int packedMinutes(uint16_t time) { return (time >> 5) & 0x3F; }
constexpr int packedSeconds(uint16_t time) { return (time & 0x1F) * 2; }

}  // namespace qfx
