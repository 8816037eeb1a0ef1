// The bulk scans of one instruction-set level, chosen once at start-up.
#pragma once

#include <cstddef>
#include <cstdint>

#include "scan/block_count.h"
#include "scan/line_count.h"
#include "scan/long_block.h"
#include "scan/multi_filter.h"
#include "scan/pair_filter.h"
#include "scan/simd_level.h"
#include "scan/string_walk.h"

namespace qfx {

// Each pointer starts at its scalar form, so a default-made table is complete and can be called
// without a null check. kernelsFor replaces pointers for the vector levels; those it leaves alone
// keep the scalar form.
struct ScanKernels {
    SimdLevel level = SimdLevel::Scalar;
    RecordRun (*passLines)(const uint8_t* bytes, size_t from, size_t limit, size_t longLine) = passLinesScalar;
    RecordRun (*passBlocks)(const TextClasses& classes, const uint8_t* bytes, size_t from, size_t limit,
                            size_t longRun) = passBlocksScalar;
    size_t (*findString)(const PairFilter& filter, const uint8_t* bytes, size_t from, size_t limit) = findStringScalar;
    size_t (*findAny)(const MultiFilter& filter, const uint8_t* bytes, size_t from, size_t limit) = findAnyScalar;
    // Two ends: records are passed up to `limit`, while the string may run on to `dataEnd`, so one
    // that begins before `limit` and ends after it still counts.
    RecordRun (*passLinesToString)(const PairFilter& filter, const uint8_t* bytes, size_t from, size_t limit,
                                   size_t dataEnd, size_t longLine) = passLinesToStringScalar;
    // No separate `limit`: blocks are passed up to `dataEnd` at most.
    RecordRun (*passBlocksToString)(const PairFilter& filter, const TextClasses& classes, const uint8_t* bytes,
                                    size_t from, size_t dataEnd, size_t longRun) = passBlocksToStringScalar;
    size_t (*asciiTextEnd)(const TextClasses& classes, const uint8_t* bytes, size_t from,
                           size_t limit) = asciiTextEndScalar;
};

ScanKernels kernelsFor(SimdLevel level);

}  // namespace qfx
