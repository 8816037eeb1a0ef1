// The end of a run of ASCII text on 32-byte vectors. Built with AVX2 code
// generation; called only where the processor has AVX2.
#include <cstddef>
#include <cstdint>

#include "scan/long_block.h"

#if defined(__x86_64__)
#include "scan/lanes_avx2.h"
#endif

namespace qfx {

#if defined(__x86_64__)

size_t asciiTextEndAvx2(const TextClasses& classes, const uint8_t* bytes, size_t from, size_t limit) {
    const NibbleLookup lookup(classes);
    size_t p = from;
    const __m256i lf = _mm256_set1_epi8('\n');
    for (; p + 32 <= limit; p += 32) {
        const __m256i v = load32(bytes + p);
        // The text test of a byte from 80 looks at the second table; those
        // bytes are left out by their sign.
        const __m256i ascii = _mm256_andnot_si256(_mm256_or_si256(_mm256_cmpeq_epi8(v, lf), v), lookup.text(v));
        const auto others = ~static_cast<uint32_t>(_mm256_movemask_epi8(ascii));
        if (others != 0) return p + static_cast<size_t>(__builtin_ctz(others));
    }
    return asciiTextEndScalar(classes, bytes, p, limit);
}

#endif

}  // namespace qfx
