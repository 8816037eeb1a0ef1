// The line and block counters on 32-byte vectors. Built with AVX2 code
// generation; called only where the processor has AVX2.
#include <cstddef>
#include <cstdint>

#include "scan/block_count.h"
#include "scan/line_count.h"

#if defined(__x86_64__)
#include "scan/chunk_walk.h"
#include "scan/lanes_avx2.h"
#endif

namespace qfx {

#if defined(__x86_64__)

RecordRun passLinesAvx2(const uint8_t* bytes, size_t from, size_t limit, size_t longLine) {
    return walkTo(LineWalk(from, longLine), bytes, from, limit,
                  [&](LineWalk& walk, size_t p) { return walk.chunk(p, avx2LineFeeds(bytes + p)); });
}

RecordRun passBlocksAvx2(const TextClasses& classes, const uint8_t* bytes, size_t from, size_t limit, size_t longRun) {
    const NibbleLookup lookup(classes);
    return walkTo(
        BlockWalk(classes, bytes, from, limit, longRun), bytes, from,
        limit, [&](BlockWalk & walk, size_t p) __attribute__((always_inline)) {
            ChunkBits bits;
            lookup.classify(bytes + p, walk.startsKnown(p), bits);
            return walk.chunk(p, bits);
        });
}

#endif

}  // namespace qfx
