// The end of a run of ASCII text on 32-byte vectors. Built with AVX2 code
// generation; called only where the processor has AVX2.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "scan/long_block.h"

#if defined(__x86_64__)
#include "scan/lanes_avx2.h"
#endif

namespace qfx {

#if defined(__x86_64__)

namespace {

// ASCII text other than LF, 32 bytes at a time: the low nibble picks a row
// of the table for bytes below 80 (the shuffle gives 0, no text, for the
// bytes from 80), the high nibble a bit of that row. LF is no text here.
struct AsciiTextTest {
    __m256i rows;
    __m256i bits = _mm256_setr_epi8(1, 2, 4, 8, 16, 32, 64, -128, 1, 2, 4, 8, 16, 32, 64, -128, 1, 2, 4, 8, 16, 32, 64,
                                    -128, 1, 2, 4, 8, 16, 32, 64, -128);

    explicit AsciiTextTest(const TextClasses& classes) {
        uint8_t row[16];
        std::memcpy(row, classes.nibbleLow, sizeof row);
        row['\n' & 15] = static_cast<uint8_t>(row['\n' & 15] & ~(1u << ('\n' >> 4)));
        rows = _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(row)));
    }

    __m256i text(const uint8_t* at) const {
        const __m256i v = load32(at);
        const __m256i high = _mm256_and_si256(_mm256_srli_epi16(v, 4), _mm256_set1_epi8(0x0F));
        const __m256i bit = _mm256_shuffle_epi8(bits, high);
        return _mm256_cmpeq_epi8(_mm256_and_si256(_mm256_shuffle_epi8(rows, v), bit), bit);
    }
};

}  // namespace

size_t asciiTextEndAvx2(const TextClasses& classes, const uint8_t* bytes, size_t from, size_t limit) {
    const AsciiTextTest test(classes);
    size_t p = from;
    // Runs of text are long where this is asked: 64 bytes a test.
    for (; p + 64 <= limit; p += 64) {
        const __m256i low = test.text(bytes + p);
        const __m256i high = test.text(bytes + p + 32);
        const __m256i both = _mm256_and_si256(low, high);
        if (static_cast<uint32_t>(_mm256_movemask_epi8(both)) == 0xFFFFFFFFu) continue;
        const uint64_t others = ~movemask64(low, high);
        return p + static_cast<size_t>(__builtin_ctzll(others));
    }
    for (; p + 32 <= limit; p += 32) {
        const auto others = ~static_cast<uint32_t>(_mm256_movemask_epi8(test.text(bytes + p)));
        if (others != 0) return p + static_cast<size_t>(__builtin_ctz(others));
    }
    return asciiTextEndScalar(classes, bytes, p, limit);
}

#endif

}  // namespace qfx
