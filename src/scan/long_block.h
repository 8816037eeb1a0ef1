// Passing the blocks a long run of text is cut into. A block that reaches
// `blockLimit` counted bytes is cut before its last byte that begins a
// character and occurs in no search string (`keepWhole` names the bytes
// that do, as the strings are compared), so the cuts follow the search
// bytes and the UTF-8 sequences; the counters here cut exactly so.
#pragma once

#include <cstddef>
#include <cstdint>

#include "scan/block_count.h"
#include "scan/record_run.h"

namespace qfx {

// The end of the block that begins at `start` (a text byte) when it is cut
// at `blockLimit` bytes, or 0 when it ends otherwise (at an LF or a
// non-text byte before that) or the bytes before `dataEnd` cannot tell.
// `asciiEnd`: where the run of ASCII text bytes other than LF from `start`
// ends, as far as it is known (at least `start`).
size_t longBlockEnd(const TextClasses& classes, const bool* keepWhole, const uint8_t* bytes, size_t start,
                    size_t asciiEnd, size_t dataEnd, size_t blockLimit);

// The blocks that a run of ASCII text other than LF, from `start` (a block
// start) to `asciiEnd`, is cut into at `blockLimit` bytes, each as
// longBlockEnd cuts it, up to the first that ends after `limit` or would
// reach past `asciiEnd`.
RecordRun passAsciiBlocks(const bool* keepWhole, const uint8_t* bytes, size_t start, size_t asciiEnd, size_t limit,
                          size_t blockLimit);

// The first byte at or after `from` and before `limit` that is not an
// ASCII text byte other than LF, or `limit`.
size_t asciiTextEndScalar(const TextClasses& classes, const uint8_t* bytes, size_t from, size_t limit);
size_t asciiTextEndSse2(const TextClasses& classes, const uint8_t* bytes, size_t from, size_t limit);
size_t asciiTextEndAvx2(const TextClasses& classes, const uint8_t* bytes, size_t from, size_t limit);

}  // namespace qfx
