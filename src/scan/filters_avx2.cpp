// The one-string filter on 32-byte vectors, two at a time. Built with AVX2
// code generation; called only where the processor has AVX2.
#include <cstddef>
#include <cstdint>

#include "scan/pair_filter.h"

#if defined(__x86_64__)
#include "scan/chunk_walk.h"
#include "scan/lanes_avx2.h"
#endif

namespace qfx {

#if defined(__x86_64__)

size_t findStringAvx2(const PairFilter& filter, const uint8_t* bytes, size_t from, size_t limit) {
    const size_t length = filter.length;
    if (limit < length) return limit;
    const PairTest test(filter);
    size_t p = from;
    // Every load ends before `limit`, and so does every string starting at
    // a position tested. Hits are rare: one test for 128 positions, then
    // the 64 that hold one.
    for (; p + 128 + length - 1 <= limit; p += 128) {
        const __m256i a = _mm256_or_si256(test.hits(bytes + p), test.hits(bytes + p + 32));
        const __m256i b = _mm256_or_si256(test.hits(bytes + p + 64), test.hits(bytes + p + 96));
        const __m256i any = _mm256_or_si256(a, b);
        if (_mm256_testz_si256(any, any)) continue;
        for (size_t q = p; q < p + 128; q += 64) {
            const uint64_t hits = test.hits64(bytes + q);
            if (hits == 0) continue;
            const size_t found = confirmHits(filter, bytes, q, hits);
            if (found < q + 64) return found;
        }
    }
    for (; p + 64 + length - 1 <= limit; p += 64) {
        const uint64_t hits = test.hits64(bytes + p);
        if (hits == 0) continue;
        const size_t found = confirmHits(filter, bytes, p, hits);
        if (found < p + 64) return found;
    }
    return findInSteps<32>(filter, bytes, p, limit, [&](size_t q) {
        return uint64_t{static_cast<uint32_t>(_mm256_movemask_epi8(test.hits(bytes + q)))};
    });
}

#endif

}  // namespace qfx
