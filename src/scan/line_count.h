// Counting whole lines in bulk: the LFs of a stretch of the buffer.
#pragma once

#include <cstddef>
#include <cstdint>

#include "scan/record_run.h"

namespace qfx {

// Passes the lines that begin at `from` (a line start) and end, LF
// included, before `limit`; stops before the first line of `longLine`
// bytes or more (0: lines of any length pass; otherwise at least 128).
// Reads no byte at or after `limit`.
RecordRun passLinesScalar(const uint8_t* bytes, size_t from, size_t limit, size_t longLine);
RecordRun passLinesSse2(const uint8_t* bytes, size_t from, size_t limit, size_t longLine);
RecordRun passLinesAvx2(const uint8_t* bytes, size_t from, size_t limit, size_t longLine);

}  // namespace qfx
