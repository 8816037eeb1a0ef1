// The end of a run of ASCII text on 16-byte vectors.
#include <cstddef>
#include <cstdint>

#include "scan/long_block.h"

#if defined(__x86_64__)
#include "scan/lanes_sse2.h"
#endif

namespace qfx {

#if defined(__x86_64__)

// Finds the first byte that is LF, not ASCII or outside the text ranges, 16 bytes a step; the
// scalar form takes the tail, or everything when rangesFit is false.
size_t asciiTextEndSse2(const TextClasses& classes, const uint8_t* bytes, size_t from, size_t limit) {
    if (!classes.rangesFit) return asciiTextEndScalar(classes, bytes, from, limit);
    const RangeLookup ranges(classes);
    size_t p = from;
    const __m128i lf = _mm_set1_epi8('\n');
    for (; p + 16 <= limit; p += 16) {
        const __m128i v = load16(bytes + p);
        __m128i inText = _mm_setzero_si128();
        for (uint8_t r = 0; r < ranges.count; ++r) {
            const __m128i offset = _mm_sub_epi8(v, ranges.start[r]);
            inText = _mm_or_si128(inText, _mm_cmpeq_epi8(_mm_min_epu8(offset, ranges.span[r]), offset));
        }
        // Only sign bits reach the movemask, so v itself can clear the bytes from 80: C3 has its
        // top bit set, 41 does not.
        const __m128i ascii = _mm_andnot_si128(_mm_or_si128(_mm_cmpeq_epi8(v, lf), v), inText);
        // The cast drops the upper ones that ~ makes in the int; with them others would never be
        // 0.
        const auto others = static_cast<uint16_t>(~_mm_movemask_epi8(ascii));
        if (others != 0) return p + static_cast<size_t>(__builtin_ctz(others));
    }
    return asciiTextEndScalar(classes, bytes, p, limit);
}

#endif

}  // namespace qfx
