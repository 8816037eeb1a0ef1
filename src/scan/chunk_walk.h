// The walks over 64-byte chunks that the vector forms of the counters
// share: each vector form supplies the bit masks of one chunk (bit i for
// byte i), the walk turns them into records, and takes the bytes after
// the last whole chunk one by one. Included only by the files built for
// one instruction set, so each gets its own copy.
#pragma once

#include <string.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "scan/block_count.h"
#include "scan/pair_filter.h"
#include "scan/record_run.h"
#include "scan/utf8_text.h"

namespace qfx {
namespace {

inline size_t afterLastBit(uint64_t mask) { return 64 - static_cast<size_t>(__builtin_clzll(mask)); }
inline size_t firstBit(uint64_t mask) { return static_cast<size_t>(__builtin_ctzll(mask)); }
inline size_t bitCount(uint64_t mask) { return static_cast<size_t>(__builtin_popcountll(mask)); }

// Lines: `chunk` takes the LF bits of 64 bytes, `bytes` a stretch byte by
// byte; both false once the walk stops before a long line. Lines inside
// one chunk are shorter than 64 bytes, so only the line that reaches into
// a chunk from before can be long, and only when the chunk before had no
// LF (a long line is at least 128 bytes). Where the next line begins is
// kept as the last chunk with an LF and its bits, and worked out only
// when needed.
struct LineWalk {
    size_t records = 0;
    size_t longLine;
    size_t lastChunk;
    uint64_t lastLineFeeds = 0;
    bool chunkBeforeHadLineFeed = false;
    // The LFs of a chunk taken: all but in a walk that ends inside the
    // chunk, which takes those before its end.
    uint64_t taken = ~uint64_t{0};

    LineWalk(size_t from, size_t longLine) : longLine(longLine), lastChunk(from) {}

    size_t resume() const { return lastChunk + (lastLineFeeds != 0 ? afterLastBit(lastLineFeeds) : 0); }
    RecordRun result() const { return RecordRun{records, resume()}; }

    bool chunk(size_t p, uint64_t lf) {
        lf &= taken;
        if (lf == 0) {
            chunkBeforeHadLineFeed = false;
            return longLine == 0 || p + 64 - resume() < longLine;
        }
        if (longLine != 0 && !chunkBeforeHadLineFeed && p + firstBit(lf) + 1 - resume() >= longLine) return false;
        chunkBeforeHadLineFeed = true;
        records += bitCount(lf);
        lastChunk = p;
        lastLineFeeds = lf;
        return true;
    }

    bool bytes(const uint8_t* bytes, size_t p, size_t end) {
        size_t next = resume();
        bool passing = true;
        for (; p < end; ++p) {
            if (bytes[p] != '\n') continue;
            if (longLine != 0 && p + 1 - next >= longLine) {
                passing = false;
                break;
            }
            ++records;
            next = p + 1;
        }
        lastChunk = next;
        lastLineFeeds = 0;
        return passing;
    }
};

// Blocks: a block ends after an LF, and after a text byte other than LF
// that a non-text byte follows (the last byte of a chunk is settled with
// the next chunk's first). A run of text bytes other than LF lasts from
// the byte after the last break (LF or non-text) on; it can reach
// `longRun` (at least 128) only in a chunk after one without a break.
// Where the run began and where the next block begins are kept as a chunk
// and its bits, and worked out only when needed. The bytes of a UTF-8
// sequence are text: the vector forms tell where the sequences begin,
// reading up to three bytes past the chunk, and the walk hands on the
// bits of one that runs into the next chunk. The last chunk before
// `horizon` tells them byte by byte; where `horizon` cuts a sequence off,
// it is walked byte by byte, and the walk stops where it does.
struct BlockWalk {
    const TextClasses& classes;
    const uint8_t* data;
    size_t horizon;
    size_t longRun;
    size_t records = 0;
    size_t lastEndChunk;
    uint64_t lastEnds = 0;
    size_t lastBreakChunk;
    uint64_t lastBreaks = uint64_t{1} << 63;  // the run begins at `from`
    bool chunkBeforeHadBreak = false;
    bool lastWasRunByte = false;
    // The bytes at the start of the next chunk that a sequence begun in
    // this one takes.
    uint64_t sequenceCarry = 0;

    BlockWalk(const TextClasses& classes, const uint8_t* data, size_t from, size_t horizon, size_t longRun)
        : classes(classes),
          data(data),
          horizon(horizon),
          longRun(longRun),
          lastEndChunk(from),
          lastBreakChunk(from - 64) {}

    size_t resume() const { return lastEndChunk + (lastEnds != 0 ? afterLastBit(lastEnds) : 0); }
    size_t runStart() const { return lastBreakChunk + afterLastBit(lastBreaks); }
    RecordRun result() const { return RecordRun{records, resume()}; }

    // Whether the sequences of the chunk at p can be told from its bits.
    bool startsKnown(size_t p) const { return p + 64 + kSequenceLookAhead <= horizon; }

    // The bytes of a chunk that the UTF-8 sequences told by its bits take,
    // and the bits of those that run into the next chunk.
    [[gnu::always_inline]] uint64_t sequenceBytes(const ChunkBits& bits) {
        const uint64_t taken = sequenceCarry | bits.starts | bits.starts << 1 | bits.starts3 << 2 | bits.starts4 << 3;
        sequenceCarry = bits.starts >> 63 | bits.starts3 >> 62 | bits.starts4 >> 61;
        return taken;
    }

    // The same for the last chunk before `horizon`, byte by byte; false
    // when `horizon` cuts a sequence off.
    bool sequenceBytesNearHorizon(size_t p, uint64_t high, uint64_t& taken) {
        taken = sequenceCarry;
        sequenceCarry = 0;
        for (uint64_t leads = high & ~taken; leads != 0; leads &= leads - 1) {
            const size_t at = firstBit(leads);
            const int length = utf8SequenceAt(data, p + at, horizon);
            if (length == kUtf8CutShort) return false;
            if (length == 0) continue;
            const size_t end = at + static_cast<size_t>(length);
            if (end <= 64) {
                taken |= ((uint64_t{1} << length) - 1) << at;
            } else {
                taken |= ~uint64_t{0} << at;
                sequenceCarry = (uint64_t{1} << (end - 64)) - 1;
            }
        }
        return true;
    }

    [[gnu::always_inline]] bool chunk(size_t p, const ChunkBits& bits) {
        uint64_t text = bits.text;
        if (startsKnown(p)) {
            if ((bits.starts | sequenceCarry) != 0) text |= sequenceBytes(bits);
        } else if ((bits.high | sequenceCarry) != 0) {
            const uint64_t carried = sequenceCarry;
            uint64_t taken = 0;
            if (!sequenceBytesNearHorizon(p, bits.high, taken)) {
                sequenceCarry = carried;
                bytes(data, p, p + 64);
                return false;
            }
            text |= taken;
        }
        return wholeChunk(p, bits.lineFeeds, text);
    }

    [[gnu::always_inline]] bool wholeChunk(size_t p, uint64_t lineFeeds, uint64_t text) {
        const uint64_t runBytes = text & ~lineFeeds;
        const uint64_t breaks = ~runBytes;
        if (breaks == 0) {
            chunkBeforeHadBreak = false;
            lastWasRunByte = true;
            return p + 64 - runStart() < longRun;
        }
        if (!chunkBeforeHadBreak && p + firstBit(breaks) - runStart() >= longRun) return false;
        const uint64_t nonText = ~text;
        const uint64_t ends = lineFeeds | (runBytes & (nonText >> 1));
        // A block ended by this chunk's first byte: in random data as often
        // as not, so without a branch.
        const bool endedBefore = lastWasRunByte && (nonText & 1) != 0;
        records += bitCount(ends) + (endedBefore ? 1 : 0);
        if (ends != 0 || endedBefore) {
            lastEndChunk = p;
            lastEnds = ends;
        }
        lastBreakChunk = p;
        lastBreaks = breaks;
        chunkBeforeHadBreak = true;
        lastWasRunByte = (runBytes >> 63) != 0;
        return true;
    }

    bool bytes(const uint8_t* bytes, size_t p, size_t end) {
        size_t next = resume();
        size_t start = runStart();
        bool passing = true;
        size_t sequenceEnd = p + static_cast<size_t>(__builtin_ctzll(~sequenceCarry));
        for (; p < end; ++p) {
            const uint8_t ch = bytes[p];
            bool text = p < sequenceEnd;
            if (!text) {
                const int length = utf8SequenceAt(bytes, p, horizon);
                if (length == kUtf8CutShort) {
                    passing = false;
                    break;
                }
                if (length != 0) sequenceEnd = p + static_cast<size_t>(length);
                text = length != 0 || classes.text[ch];
            }
            if (ch != '\n' && text) {
                if (p + 1 - start >= longRun) {
                    passing = false;
                    break;
                }
                lastWasRunByte = true;
                continue;
            }
            if (ch == '\n') {
                ++records;
                next = p + 1;
            } else if (lastWasRunByte) {
                ++records;
                next = p;
            }
            start = p + 1;
            lastWasRunByte = false;
        }
        lastEndChunk = next;
        lastEnds = 0;
        lastBreakChunk = start - 64;
        lastBreaks = uint64_t{1} << 63;
        chunkBeforeHadBreak = false;
        return passing;
    }
};

// `chunk(walk, p)`: feeds the walk the masks of the 64 bytes at p.
template <typename Walk, typename Chunk>
RecordRun walkTo(Walk walk, const uint8_t* bytes, size_t from, size_t limit, Chunk chunk) {
    size_t p = from;
    for (; p + 64 <= limit; p += 64) {
        if (!chunk(walk, p)) return walk.result();
    }
    walk.bytes(bytes, p, limit);
    return walk.result();
}

// The first whole occurrence among the hits of 64 positions from p, or
// p + 64.
inline size_t confirmHits(const PairFilter& filter, const uint8_t* bytes, size_t p, uint64_t hits) {
    for (; hits != 0; hits &= hits - 1) {
        const size_t at = p + firstBit(hits);
        if (occursAt(filter, bytes + at)) return at;
    }
    return p + 64;
}

// A search for the string from p in steps of `width` positions (at most
// 64), `hits(q)` giving the hit bits of the `width` positions from q: the
// steps whose loads end before `limit` (at least the string's length),
// then one step that ends at the last start, the positions before p left
// out.
template <size_t width, typename Hits>
size_t findInSteps(const PairFilter& filter, const uint8_t* bytes, size_t p, size_t limit, Hits hits) {
    const size_t length = filter.length;
    for (; p + width + length - 1 <= limit; p += width) {
        const size_t found = confirmHits(filter, bytes, p, hits(p));
        if (found < p + 64) return found;
    }
    const size_t starts = limit - length + 1;
    if (p >= starts || starts < width) return findStringScalar(filter, bytes, p, limit);
    const size_t q = starts - width;
    const size_t found = confirmHits(filter, bytes, q, hits(q) & (~uint64_t{0} << (p - q)));
    return found < q + 64 ? found : limit;
}

// Where the line after the LF counted last begins: after the last LF of
// [p, end) when there is one, otherwise after the last of [from, p),
// otherwise at `from`. Adds the LFs of [p, end) to `records`.
// Where the line that holds `p` begins, the walk having begun at `from`.
inline size_t lineStartBefore(const uint8_t* bytes, size_t from, size_t p) {
    const void* before = memrchr(bytes + from, '\n', p - from);
    return before != nullptr ? static_cast<size_t>(static_cast<const uint8_t*>(before) - bytes) + 1 : from;
}

inline size_t countTail(const uint8_t* bytes, size_t from, size_t p, size_t end, size_t& records) {
    size_t next = 0;
    bool any = false;
    for (size_t q = p; q < end; ++q) {
        if (bytes[q] != '\n') continue;
        ++records;
        next = q + 1;
        any = true;
    }
    return any ? next : lineStartBefore(bytes, from, p);
}

// countTail where `end` lies in the chunk at p, whose LF bits are
// `lineFeeds`: the LFs before `end` taken from them at once.
inline size_t countTailInChunk(const uint8_t* bytes, size_t from, size_t p, size_t end, uint64_t lineFeeds,
                               size_t& records) {
    const uint64_t before = lineFeeds & ((uint64_t{1} << (end - p)) - 1);
    records += bitCount(before);
    return before != 0 ? p + afterLastBit(before) : lineStartBefore(bytes, from, p);
}

// The first occurrence that starts before `limit` and ends before
// `dataEnd`, or `limit`.
inline size_t findBefore(const PairFilter& filter, const uint8_t* bytes, size_t p, size_t limit, size_t dataEnd,
                         size_t (*find)(const PairFilter&, const uint8_t*, size_t, size_t)) {
    const size_t searched = std::min(dataEnd, limit + filter.length - 1);
    return std::min(find(filter, bytes, p, searched), limit);
}

// The walk of walkTo up to `limit`, stopped before the record in which the
// string first occurs whole before `dataEnd`: the records it passes are
// those of walkTo up to that occurrence, in one pass over the bytes
// instead of a search and a walk. `hits(p)`: the pair hits of the 64
// positions from p; `find`: the string search of the same level, for what
// is left after the last whole chunk.
template <typename Walk, typename Chunk, typename Hits>
RecordRun walkToString(Walk walk, const PairFilter& filter, const uint8_t* bytes, size_t from, size_t limit,
                       size_t dataEnd, Chunk chunk, Hits hits,
                       size_t (*find)(const PairFilter&, const uint8_t*, size_t, size_t)) {
    // Whole chunks below `limit` whose every load ends before `dataEnd`, and
    // so does every string starting at a position tested.
    const size_t lastLoad = dataEnd + 1 >= filter.length ? dataEnd + 1 - filter.length : 0;
    const size_t chunksEnd = std::min(limit, lastLoad);
    size_t p = from;
    while (p + 64 <= chunksEnd) {
        // The chunks without a hit go by in a loop of their own, which calls
        // nothing and so keeps its tables in registers.
        uint64_t candidates = 0;
        for (; p + 64 <= chunksEnd; p += 64) {
            candidates = hits(p);
            if (candidates != 0) break;
            if (!chunk(walk, p)) return walk.result();
        }
        if (candidates == 0) break;
        const size_t found = confirmHits(filter, bytes, p, candidates);
        if (found < p + 64) {
            // Lines take the LFs before the occurrence from the chunk's bits.
            if constexpr (std::is_same_v<Walk, LineWalk>) {
                walk.taken = (uint64_t{1} << (found - p)) - 1;
                chunk(walk, p);
            } else {
                walk.bytes(bytes, p, found);
            }
            return RecordRun{walk.result().records, walk.result().resume, found};
        }
        if (!chunk(walk, p)) return walk.result();
        p += 64;
    }
    const size_t found = findBefore(filter, bytes, p, limit, dataEnd, find);
    walk.bytes(bytes, p, found);
    return RecordRun{walk.result().records, walk.result().resume, found < limit ? found : SIZE_MAX};
}

}  // namespace
}  // namespace qfx
