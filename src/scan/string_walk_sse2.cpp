// The walks up to one string on 16-byte vectors (every x86-64 processor).
#include <cstddef>
#include <cstdint>

#include "scan/string_walk.h"

#if defined(__x86_64__)
#include "scan/chunk_walk.h"
#include "scan/lanes_sse2.h"
#endif

namespace qfx {

#if defined(__x86_64__)

// A `longLine` of 0 takes the same walk as other values here; there is no separate summing loop as
// in the AVX2 form.
RecordRun passLinesToStringSse2(const PairFilter& filter, const uint8_t* bytes, size_t from, size_t limit,
                                size_t dataEnd, size_t longLine) {
    const PairTest test(filter);
    return walkToString(
        LineWalk(from, longLine), filter, bytes, from, limit, dataEnd,
        [&](LineWalk& walk, size_t p) { return walk.chunk(p, sse2LineFeeds(bytes + p)); },
        [&](size_t p) { return test.hits64(bytes + p); }, findStringSse2);
}

RecordRun passBlocksToStringSse2(const PairFilter& filter, const TextClasses& classes, const uint8_t* bytes,
                                 size_t from, size_t dataEnd, size_t longRun) {
    // RangeLookup is built only when `rangesFit` is set; otherwise the scalar form gives the
    // result, by a search followed by a count. The AVX2 form has no such condition.
    if (!classes.rangesFit) return passBlocksToStringScalar(filter, classes, bytes, from, dataEnd, longRun);
    const PairTest test(filter);
    const RangeLookup ranges(classes);
    return walkToString(
        BlockWalk(classes, bytes, from, dataEnd, longRun), filter, bytes, from, dataEnd, dataEnd,
        [&](BlockWalk & walk, size_t p) __attribute__((always_inline)) {
            // Each chunk is classified first and then handed to the walk; `startsKnown(p)` is
            // asked before `walk.chunk` takes that chunk.
            ChunkBits bits;
            sse2Classify(ranges, bytes + p, walk.startsKnown(p), bits);
            return walk.chunk(p, bits);
        },
        [&](size_t p) { return test.hits64(bytes + p); }, findStringSse2);
}

#endif

}  // namespace qfx
