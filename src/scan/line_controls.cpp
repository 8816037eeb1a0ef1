// The line-control scan: 16 bytes at a time on x86-64 (every such processor
// has the instructions), a byte at a time elsewhere and for the tail.
#include "scan/line_controls.h"

#if defined(__x86_64__)
#include <emmintrin.h>
#endif

namespace qfx {

size_t findLineControlScalar(const uint8_t* bytes, size_t from, size_t limit) {
    while (from < limit && !isLineControl(bytes[from])) ++from;
    return from;
}

size_t findLineControl(const uint8_t* bytes, size_t from, size_t limit) {
#if defined(__x86_64__)
    // Bytes below 14 are the candidates; text holds few that are not
    // line controls, so each candidate is tested on its own.
    const __m128i thirteen = _mm_set1_epi8(13);
    for (; from + 16 <= limit; from += 16) {
        const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + from));
        auto low = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_min_epu8(chunk, thirteen), chunk)));
        while (low != 0) {
            const size_t at = from + static_cast<size_t>(__builtin_ctz(low));
            if (isLineControl(bytes[at])) return at;
            low &= low - 1;
        }
    }
#endif
    return findLineControlScalar(bytes, from, limit);
}

}  // namespace qfx
