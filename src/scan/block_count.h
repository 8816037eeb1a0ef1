// Counting the text blocks of a binary file in bulk. A block is a run of
// text bytes ended by an LF (which belongs to it) or by a non-text byte
// (which does not); non-text bytes between blocks belong to none. The
// bytes of a well-formed UTF-8 sequence are text whatever the table says.
#pragma once

#include <cstddef>
#include <cstdint>

#include "scan/record_run.h"

namespace qfx {

// Which bytes are text, in the forms the counters test them in.
struct TextClasses {
    bool text[256] = {};
    // Nibble tables: bit (high nibble & 7) of entry [low nibble] is set when
    // the byte is text; `nibbleLow` for high nibbles 0 to 7, `nibbleHigh`
    // for 8 to 15.
    uint8_t nibbleLow[16] = {};
    uint8_t nibbleHigh[16] = {};
    // The text bytes as ranges [start, start + span], when they fit.
    static constexpr uint8_t kMaxRanges = 8;
    uint8_t rangeCount = 0;
    bool rangesFit = false;
    uint8_t rangeStart[kMaxRanges] = {};
    uint8_t rangeSpan[kMaxRanges] = {};
};

void buildTextClasses(TextClasses& classes, const bool* textByte);

// The bits of 64 bytes the vector block counters take (bit i for byte i):
// LFs, text bytes by the table, and the well-formed UTF-8 sequences that
// begin there: all of them, those of three or four bytes, those of four.
// The sequences are told only when the three bytes after the chunk may be
// read; otherwise they are left 0 and `high` holds the bytes from 80 for
// the walk to tell them one by one.
struct ChunkBits {
    uint64_t lineFeeds = 0;
    uint64_t text = 0;
    uint64_t high = 0;
    uint64_t starts = 0;
    uint64_t starts3 = 0;
    uint64_t starts4 = 0;
};

// How far past its 64 bytes the sequences of a chunk are told from.
constexpr size_t kSequenceLookAhead = 3;

// Passes the blocks that begin at or after `from` (where a block may
// begin) and end before `limit`, the byte that ends a block by not being
// text included. Stops before the first block holding `longRun` or more
// text bytes other than LF in a row (at least 128): such a block is cut by
// rules these counters do not follow. Stops as well before a block, or
// between blocks, at a byte that begins a UTF-8 sequence `limit` cuts
// off: whether it is text cannot be told. Reads no byte at or after
// `limit`.
RecordRun passBlocksScalar(const TextClasses& classes, const uint8_t* bytes, size_t from, size_t limit, size_t longRun);
// The same, telling the sequences by the bytes up to `horizon` (at least
// `limit`) instead.
RecordRun passBlocksWithin(const TextClasses& classes, const uint8_t* bytes, size_t from, size_t limit, size_t horizon,
                           size_t longRun);
RecordRun passBlocksSse2(const TextClasses& classes, const uint8_t* bytes, size_t from, size_t limit, size_t longRun);
RecordRun passBlocksAvx2(const TextClasses& classes, const uint8_t* bytes, size_t from, size_t limit, size_t longRun);

}  // namespace qfx
