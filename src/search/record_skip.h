// The skip step of the search loop: before a record is taken, the records
// that cannot hold a match are passed in bulk and counted, so the exact
// path only sees records with a candidate. Chosen once at run start; the
// reference path (and every case the skip cannot pass exactly) passes
// nothing.
#pragma once

namespace qfx {

struct Program;

// Installs the skip step the run's switches and strings allow in the
// `recordSkipper` slot; with `reference` set, none (skipNothing).
void chooseRecordSkipper(Program& program, bool reference);

}  // namespace qfx
