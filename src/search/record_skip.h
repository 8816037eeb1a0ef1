// The skip step of the search loop: before a record is taken, the records
// that cannot hold a match are passed in bulk and counted, so the exact
// path only sees records with a candidate. Chosen once at run start; the
// reference path (and every case the skip cannot pass exactly) passes
// nothing.
#pragma once

#include <cstddef>
#include <cstdint>

#include "scan/block_count.h"
#include "scan/multi_filter.h"
#include "scan/pair_filter.h"
#include "scan/scan_kernels.h"

namespace qfx {

struct Program;

struct SkipState {
    ScanKernels kernels;
    PairFilter oneString;
    MultiFilter manyStrings;
    TextClasses textClasses;
    // The first occurrence at or after `origin`, found in the data of
    // `pass` (a pass of the search loop: the buffer as one read left it).
    uint32_t pass = 0;
    uint16_t origin = 0;
    uint16_t found = 0;
};

// Installs the skip step the run's switches and strings allow in the
// `recordSkipper` slot; with `reference` set, none (skipNothing).
void chooseRecordSkipper(Program& program, bool reference);

}  // namespace qfx
