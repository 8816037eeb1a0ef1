// Context windows (/W): a matching record printed with the lines before
// and after it, the after-window growing while its lines match.
#pragma once

#include <cstdint>

#include "search/string_list.h"

namespace qfx {

struct Program;

struct WindowState {
    // The counts of the strings already found, taken before an after-window
    // line is tested, to tell which strings that line holds.
    uint16_t savedCounts[kMaxStrings] = {};
};

// Prints the window around the current record and makes it the current
// record, so the search goes on behind it. The before-window never reaches
// below `windowFloor`; a window the buffer cannot hold ends after its last
// whole line. A failed read of its refill leaves it unprinted and ends the
// file's search (`readFailed`).
void printWindow(Program& program);
// Tests the line [lineStart, lineEnd) against every string, adding its
// matches to the record's; returns how many distinct strings it holds.
// The record's bounds are kept.
uint16_t testAfterLine(Program& program, uint16_t lineStart, uint16_t lineEnd);

}  // namespace qfx
