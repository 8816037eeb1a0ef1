// The walks over 64-byte chunks that the vector forms of the counters
// share: each vector form supplies the bit masks of one chunk (bit i for
// byte i), the walk turns them into records. Included only by the files
// built for one instruction set, so each gets its own copy.
#pragma once

#include <cstddef>
#include <cstdint>

#include "scan/block_count.h"
#include "scan/record_run.h"

namespace qfx {
namespace {

inline size_t afterLastBit(uint64_t mask) { return 64 - static_cast<size_t>(__builtin_clzll(mask)); }
inline size_t firstBit(uint64_t mask) { return static_cast<size_t>(__builtin_ctzll(mask)); }
inline size_t bitCount(uint64_t mask) { return static_cast<size_t>(__builtin_popcountll(mask)); }

// `lineFeeds(chunk)`: the LF bits of 64 bytes. Lines inside one chunk are
// shorter than 64 bytes, so only the line that reaches into a chunk from
// before can be long.
template <typename LineFeeds>
RecordRun walkLines(const uint8_t* bytes, size_t from, size_t limit, size_t longLine, LineFeeds lineFeeds) {
    RecordRun run{0, from};
    size_t p = from;
    for (; p + 64 <= limit; p += 64) {
        const uint64_t lf = lineFeeds(bytes + p);
        if (lf == 0) {
            if (longLine != 0 && p + 64 - run.resume >= longLine) return run;
            continue;
        }
        if (longLine != 0 && p + firstBit(lf) + 1 - run.resume >= longLine) return run;
        run.records += bitCount(lf);
        run.resume = p + afterLastBit(lf);
    }
    for (; p < limit; ++p) {
        if (bytes[p] != '\n') continue;
        if (longLine != 0 && p + 1 - run.resume >= longLine) return run;
        ++run.records;
        run.resume = p + 1;
    }
    return run;
}

// `classify(chunk, lineFeeds, text)`: the LF bits and the text bits of 64
// bytes. A block ends after an LF, and after a text byte other than LF
// that a non-text byte follows (the last byte of a chunk is settled with
// the next chunk's first). A run of text bytes other than LF lasts from
// the byte after the last break (LF or non-text) on.
template <typename Classify>
RecordRun walkBlocks(const TextClasses& classes, const uint8_t* bytes, size_t from, size_t limit, size_t longRun,
                     Classify classify) {
    RecordRun run{0, from};
    size_t runStart = from;
    bool lastWasRunByte = false;
    size_t p = from;
    for (; p + 64 <= limit; p += 64) {
        uint64_t lineFeeds = 0;
        uint64_t text = 0;
        classify(bytes + p, lineFeeds, text);
        const uint64_t runBytes = text & ~lineFeeds;
        const uint64_t breaks = ~runBytes;
        if (breaks == 0) {
            if (p + 64 - runStart >= longRun) return run;
            lastWasRunByte = true;
            continue;
        }
        if (p + firstBit(breaks) - runStart >= longRun) return run;
        const uint64_t nonText = ~text;
        const uint64_t ends = lineFeeds | (runBytes & (nonText >> 1));
        if (lastWasRunByte && (nonText & 1) != 0) {
            ++run.records;
            run.resume = p;
        }
        if (ends != 0) {
            run.records += bitCount(ends);
            run.resume = p + afterLastBit(ends);
        }
        runStart = p + afterLastBit(breaks);
        lastWasRunByte = (runBytes >> 63) != 0;
    }
    for (; p < limit; ++p) {
        const uint8_t ch = bytes[p];
        if (ch != '\n' && classes.text[ch]) {
            if (p + 1 - runStart >= longRun) return run;
            lastWasRunByte = true;
            continue;
        }
        if (ch == '\n') {
            ++run.records;
            run.resume = p + 1;
        } else if (lastWasRunByte) {
            ++run.records;
            run.resume = p;
        }
        runStart = p + 1;
        lastWasRunByte = false;
    }
    return run;
}

}  // namespace
}  // namespace qfx
