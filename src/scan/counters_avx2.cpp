// The line and block counters on 32-byte vectors. Built with AVX2 code
// generation; called only where the processor has AVX2.
#include <cstddef>
#include <cstdint>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "scan/block_count.h"
#include "scan/chunk_walk.h"
#include "scan/line_count.h"

namespace qfx {

#if defined(__x86_64__)

namespace {

uint64_t movemask64(__m256i low, __m256i high) {
    return uint64_t{static_cast<uint32_t>(_mm256_movemask_epi8(low))} |
           uint64_t{static_cast<uint32_t>(_mm256_movemask_epi8(high))} << 32;
}

uint64_t avx2LineFeeds(const uint8_t* chunk) {
    const __m256i lf = _mm256_set1_epi8('\n');
    const __m256i low = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(chunk));
    const __m256i high = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(chunk + 32));
    return movemask64(_mm256_cmpeq_epi8(low, lf), _mm256_cmpeq_epi8(high, lf));
}

// Any set of text bytes: the low nibble picks a row of the table for the
// byte's half (the sign bit chooses between the two tables), the high
// nibble a bit of that row.
struct NibbleLookup {
    __m256i low;
    __m256i high;
    __m256i bits;

    explicit NibbleLookup(const TextClasses& classes)
        : low(_mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(classes.nibbleLow)))),
          high(_mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(classes.nibbleHigh)))),
          bits(_mm256_setr_epi8(1, 2, 4, 8, 16, 32, 64, -128, 1, 2, 4, 8, 16, 32, 64, -128, 1, 2, 4, 8, 16, 32, 64,
                                -128, 1, 2, 4, 8, 16, 32, 64, -128)) {}

    __m256i text(__m256i v) const {
        const __m256i nibble = _mm256_set1_epi8(0x0F);
        const __m256i lowNibble = _mm256_and_si256(v, nibble);
        const __m256i highNibble = _mm256_and_si256(_mm256_srli_epi16(v, 4), nibble);
        const __m256i row =
            _mm256_blendv_epi8(_mm256_shuffle_epi8(low, lowNibble), _mm256_shuffle_epi8(high, lowNibble), v);
        const __m256i bit = _mm256_shuffle_epi8(bits, highNibble);
        return _mm256_cmpeq_epi8(_mm256_and_si256(row, bit), bit);
    }
};

}  // namespace

RecordRun passLinesAvx2(const uint8_t* bytes, size_t from, size_t limit, size_t longLine) {
    return walkLines(bytes, from, limit, longLine, avx2LineFeeds);
}

RecordRun passBlocksAvx2(const TextClasses& classes, const uint8_t* bytes, size_t from, size_t limit, size_t longRun) {
    const NibbleLookup lookup(classes);
    const __m256i lf = _mm256_set1_epi8('\n');
    return walkBlocks(classes, bytes, from, limit, longRun,
                      [&](const uint8_t* chunk, uint64_t& lineFeeds, uint64_t& text) {
                          const __m256i low = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(chunk));
                          const __m256i high = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(chunk + 32));
                          lineFeeds = movemask64(_mm256_cmpeq_epi8(low, lf), _mm256_cmpeq_epi8(high, lf));
                          text = movemask64(lookup.text(low), lookup.text(high));
                      });
}

#endif

}  // namespace qfx
