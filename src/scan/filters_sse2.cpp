// The one-string filter on 16-byte vectors.
#include <cstddef>
#include <cstdint>

#if defined(__x86_64__)
#include <emmintrin.h>
#endif

#include "scan/pair_filter.h"

namespace qfx {

#if defined(__x86_64__)

size_t findStringSse2(const PairFilter& filter, const uint8_t* bytes, size_t from, size_t limit) {
    const size_t length = filter.length;
    if (limit < length) return limit;
    const __m128i firstValue = _mm_set1_epi8(static_cast<char>(filter.firstValue));
    const __m128i firstMask = _mm_set1_epi8(static_cast<char>(filter.firstMask));
    const __m128i secondValue = _mm_set1_epi8(static_cast<char>(filter.secondValue));
    const __m128i secondMask = _mm_set1_epi8(static_cast<char>(filter.secondMask));
    const uint8_t* first = bytes + filter.firstOffset;
    const uint8_t* second = bytes + filter.secondOffset;
    size_t p = from;
    // Every load of the loop ends before `limit`, and so does every string
    // starting at a position it tests.
    for (; p + 16 + length - 1 <= limit; p += 16) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(first + p));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(second + p));
        const __m128i hits = _mm_and_si128(_mm_cmpeq_epi8(_mm_or_si128(a, firstMask), firstValue),
                                           _mm_cmpeq_epi8(_mm_or_si128(b, secondMask), secondValue));
        for (unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(hits)); mask != 0; mask &= mask - 1) {
            const size_t at = p + static_cast<size_t>(__builtin_ctz(mask));
            if (occursAt(filter, bytes + at)) return at;
        }
    }
    return findStringScalar(filter, bytes, p, limit);
}

#endif

}  // namespace qfx
