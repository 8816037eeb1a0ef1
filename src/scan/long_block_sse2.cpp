// The end of a run of ASCII text on 16-byte vectors.
#include <cstddef>
#include <cstdint>

#include "scan/long_block.h"

#if defined(__x86_64__)
#include "scan/chunk_walk.h"
#include "scan/lanes_sse2.h"
#endif

namespace qfx {

#if defined(__x86_64__)

size_t asciiTextEndSse2(const TextClasses& classes, const uint8_t* bytes, size_t from, size_t limit) {
    if (!classes.rangesFit) return asciiTextEndScalar(classes, bytes, from, limit);
    const RangeLookup ranges(classes);
    size_t p = from;
    for (; p + 64 <= limit; p += 64) {
        uint64_t lineFeeds = 0;
        uint64_t text = 0;
        uint64_t high = 0;
        uint64_t upper = 0;
        sse2Classify(ranges, bytes + p, lineFeeds, text, high, upper);
        const uint64_t others = ~(text & ~lineFeeds & ~high);
        if (others != 0) return p + firstBit(others);
    }
    return asciiTextEndScalar(classes, bytes, p, limit);
}

#endif

}  // namespace qfx
