// The skip step of the search loop: before a record is taken, the records
// that cannot hold a match are passed in bulk and counted, so the exact
// path only sees records with a candidate. Chosen once at run start; the
// reference path (and every case the skip cannot pass exactly) passes
// nothing.
#pragma once

#include <cstddef>

namespace qfx {

struct Program;
struct SearchState;

// Installs the skip step the run's switches and strings allow in the
// `recordSkipper` slot; with `reference` set, none (skipNothing).
void chooseRecordSkipper(Program& program, bool reference);

// Where the one-string filter's string first occurs at or after `from`:
// a place where it does not fit before `end` means it occurs nowhere
// before `end`. What the skip step found in the pass is taken as found.
size_t nextOneString(SearchState& search, size_t from, size_t end);

// The end of the block at `start` where it is ASCII text up to the
// long-line limit, cut as the block extractor cuts it, by a scan of the
// run kept for the pass; 0 where it is not, or the tables are not built.
size_t longAsciiBlockEnd(SearchState& search, size_t start);

}  // namespace qfx
