// The line and block counters on 16-byte vectors (every x86-64 processor).
#include <cstddef>
#include <cstdint>

#include "scan/block_count.h"
#include "scan/line_count.h"

#if defined(__x86_64__)
#include "scan/chunk_walk.h"
#include "scan/lanes_sse2.h"
#endif

namespace qfx {

#if defined(__x86_64__)

// Counts records 64 bytes at a time: walkTo takes a walk object over the stretch, and the lambda
// turns the bytes at each position it is given into bit masks for the walk's chunk().
RecordRun passLinesSse2(const uint8_t* bytes, size_t from, size_t limit, size_t longLine) {
    return walkTo(LineWalk(from, longLine), bytes, from, limit,
                  [&](LineWalk& walk, size_t p) { return walk.chunk(p, sse2LineFeeds(bytes + p)); });
}

RecordRun passBlocksSse2(const TextClasses& classes, const uint8_t* bytes, size_t from, size_t limit, size_t longRun) {
    if (!classes.rangesFit) return passBlocksScalar(classes, bytes, from, limit, longRun);
    const RangeLookup ranges(classes);
    return walkTo(
        BlockWalk(classes, bytes, from, limit, longRun), bytes, from,
        limit, [&](BlockWalk & walk, size_t p) __attribute__((always_inline)) {
            // sse2Classify ORs its masks into bits, so each chunk takes a new ChunkBits; a reused
            // one would carry over bits of the chunk before.
            ChunkBits bits;
            sse2Classify(ranges, bytes + p, walk.startsKnown(p), bits);
            return walk.chunk(p, bits);
        });
}

#endif

}  // namespace qfx
