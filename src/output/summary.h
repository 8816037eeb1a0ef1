// Run totals, elapsed time, throughput and the two-line summary; the
// number formatting shared with the file listing.
#pragma once

#include <cstddef>
#include <cstdint>

#include "host/types.h"

namespace qfx {

struct OutputProgram;
struct Program;

// Longest grouped 64-bit number: 20 digits and 6 commas.
constexpr size_t kGroupedSize = 27;

// Decimal with a ',' between groups of three digits from the right.
void groupDigits(uint64_t value, char* out /* kGroupedSize */);
// Right-aligned in 13 characters: blanks through putChar, digits through
// printString; a longer number gets no blank.
void printCount13(OutputProgram& program, uint64_t value);
// HH:MM:SS.hh into `out` (12 bytes); a hundredths value of 100 shows 99.
void formatTime(const TimeOfDay& time, char* out);
// Elapsed time between two times of day, across midnight, plus one
// hundredth (so never zero).
TimeOfDay elapsedTime(const TimeOfDay& start, const TimeOfDay& end);
// Bytes per second, rounded half up; elapsed in hundredths (at least 1).
uint64_t throughput(uint64_t bytes, uint64_t hundredths);
void printSummary(Program& program);

}  // namespace qfx
