// Passing records up to the first occurrence of one string: the line and
// block counters walked together with the one-string filter, one pass over
// the bytes instead of a search and then a count.
#pragma once

#include <cstddef>
#include <cstdint>

#include "scan/block_count.h"
#include "scan/pair_filter.h"
#include "scan/record_run.h"

namespace qfx {

// What passLines gives up to `limit` or, when the string occurs whole
// before `dataEnd` at or after `from`, up to its first occurrence if that
// comes first. Reads no byte at or after `dataEnd` (which is at least
// `limit`).
RecordRun passLinesToStringScalar(const PairFilter& filter, const uint8_t* bytes, size_t from, size_t limit,
                                  size_t dataEnd, size_t longLine);
RecordRun passLinesToStringSse2(const PairFilter& filter, const uint8_t* bytes, size_t from, size_t limit,
                                size_t dataEnd, size_t longLine);
RecordRun passLinesToStringAvx2(const PairFilter& filter, const uint8_t* bytes, size_t from, size_t limit,
                                size_t dataEnd, size_t longLine);

// What passBlocks gives up to the first occurrence of the string whole
// before `dataEnd`, or up to `dataEnd`, telling UTF-8 sequences by the
// bytes up to `dataEnd` (passBlocksWithin).
RecordRun passBlocksToStringScalar(const PairFilter& filter, const TextClasses& classes, const uint8_t* bytes,
                                   size_t from, size_t dataEnd, size_t longRun);
RecordRun passBlocksToStringSse2(const PairFilter& filter, const TextClasses& classes, const uint8_t* bytes,
                                 size_t from, size_t dataEnd, size_t longRun);
RecordRun passBlocksToStringAvx2(const PairFilter& filter, const TextClasses& classes, const uint8_t* bytes,
                                 size_t from, size_t dataEnd, size_t longRun);

}  // namespace qfx
