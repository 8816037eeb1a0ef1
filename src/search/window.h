// Context windows (/W): a matching record printed with the lines before
// and after it, the after-window growing while its lines match.
#pragma once

#include <cstdint>

namespace qfx {

struct SearchState;

// Prints the window around the current record and makes it the current
// record, so the search goes on behind it. The before-window never reaches
// below `windowFloor`; a window the buffer cannot hold ends after its last
// whole line. A failed read of its refill leaves it unprinted and ends the
// file's search (`readFailed`).
void printWindow(SearchState& search);
// Where the search loop's refill keeps the data from, so that the record
// at `start` is taken after it: its start, or while context windows are
// shown, the first of the lines a window would show before it (never below
// `windowFloor`) that still lets the record be taken, so the window keeps
// them. Never the buffer start: that refill could not move on.
uint16_t keepForRefill(const SearchState& search);
// Tests the line [lineStart, lineEnd) against every string, adding its
// matches to the record's; returns how many distinct strings it holds.
// The record's bounds are kept.
uint16_t testAfterLine(SearchState& search, uint16_t lineStart, uint16_t lineEnd);

}  // namespace qfx
