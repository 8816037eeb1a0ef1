// The one-string filter on 16-byte vectors.
#include <cstddef>
#include <cstdint>

#include "scan/pair_filter.h"

#if defined(__x86_64__)
#include "scan/chunk_walk.h"
#include "scan/lanes_sse2.h"
#endif

namespace qfx {

#if defined(__x86_64__)

// Tests two bytes of the string at 16 starts at once, then confirms the hits in full, lowest
// first.
size_t findStringSse2(const PairFilter& filter, const uint8_t* bytes, size_t from, size_t limit) {
    const size_t length = filter.length;
    // Otherwise `limit - length + 1` in findInSteps could wrap below zero.
    if (limit < length) return limit;
    const PairTest test(filter);
    return findInSteps<16>(filter, bytes, from, limit, [&](size_t q) {
        return uint64_t{static_cast<uint16_t>(_mm_movemask_epi8(test.hits(bytes + q)))};
    });
}

#endif

}  // namespace qfx
