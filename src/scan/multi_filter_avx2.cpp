// The many-string filter with eight grams hashed at once. Built with AVX2
// code generation; called only where the processor has AVX2.
#include <cstddef>
#include <cstdint>

#include "scan/multi_filter.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace qfx {

#if defined(__x86_64__)

namespace {

// The bytes of the grams at 0, s, 2s and 3s of each 16-byte half, s the
// step (1 to 4).
__m256i gramShuffle(size_t step) {
    // The byte shuffle works within each 16-byte half, so both halves get the same indices. Step 3
    // gives 0 1 2 3, 3 4 5 6, 6 7 8 9, 9 10 11 12; step 4 ends at 15, the last byte of a half.
    alignas(32) int8_t indices[32];
    for (size_t half = 0; half < 2; ++half) {
        for (size_t gram = 0; gram < 4; ++gram) {
            for (size_t k = 0; k < 4; ++k) indices[half * 16 + gram * 4 + k] = static_cast<int8_t>(gram * step + k);
        }
    }
    return _mm256_load_si256(reinterpret_cast<const __m256i*>(indices));
}

// a..z to A..Z.
__m256i foldLetters(__m256i bytes) {
    // The compares are signed: bytes of 0x80 and up count as negative and are never taken for
    // letters.
    const __m256i lower = _mm256_and_si256(_mm256_cmpgt_epi8(bytes, _mm256_set1_epi8('a' - 1)),
                                           _mm256_cmpgt_epi8(_mm256_set1_epi8('z' + 1), bytes));
    return _mm256_sub_epi8(bytes, _mm256_and_si256(lower, _mm256_set1_epi8(0x20)));
}

template <bool fold>
size_t scanQuads(const MultiFilter& filter, const uint8_t* bytes, size_t from, size_t limit) {
    const size_t step = filter.step;
    const __m256i shuffle = gramShuffle(step);
    // The multiplier and shift must match quadBitOf, which chose the bits when the filter was
    // built.
    const __m256i multiplier = _mm256_set1_epi32(static_cast<int>(0x9E3779B1u));
    const __m256i low5 = _mm256_set1_epi32(31);
    const __m256i one = _mm256_set1_epi32(1);
    // The 64-bit bitmap words are read as 32-bit halves, which agree on little-endian x86: bit 100
    // is bit 36 of 64-bit word 1 and bit 4 of 32-bit word 3.
    const auto* words = reinterpret_cast<const int*>(filter.bitmap);
    size_t p = from;
    // Both halves' loads end before `limit`, and so do the grams.
    for (; p + 4 * step + 16 <= limit; p += 8 * step) {
        const __m128i first = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + p));
        const __m128i second = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + p + 4 * step));
        __m256i grams = _mm256_shuffle_epi8(_mm256_set_m128i(second, first), shuffle);
        if constexpr (fold) grams = foldLetters(grams);
        const __m256i bits = _mm256_srli_epi32(_mm256_mullo_epi32(grams, multiplier), 32 - kGramHashBits);
        const __m256i word = _mm256_i32gather_epi32(words, _mm256_srli_epi32(bits, 5), 4);
        const __m256i hit = _mm256_and_si256(_mm256_srlv_epi32(word, _mm256_and_si256(bits, low5)), one);
        auto hits = static_cast<unsigned>(_mm256_movemask_ps(_mm256_castsi256_ps(_mm256_cmpeq_epi32(hit, one))));
        if (hits == 0) continue;
        alignas(32) uint32_t gramAt[8];
        _mm256_store_si256(reinterpret_cast<__m256i*>(gramAt), grams);
        // Lanes are taken lowest first, which is text order, so the first confirmed one holds the
        // earliest occurrence. Different grams can share a bit, hence the confirmation.
        for (; hits != 0; hits &= hits - 1) {
            const auto lane = static_cast<size_t>(__builtin_ctz(hits));
            const size_t found = confirmGram(filter, bytes, p + lane * step, gramAt[lane], from, limit);
            if (found != limit) return found;
        }
    }
    // `p` is still on the grid, and `from` stays the lower bound, so a string that begins before
    // `p` and has its gram in the tail is not lost.
    return findAnyFromScalar(filter, bytes, from, p, limit);
}

}  // namespace

size_t findAnyAvx2(const MultiFilter& filter, const uint8_t* bytes, size_t from, size_t limit) {
    if (filter.gram != MultiFilter::Gram::Quad) return findAnyScalar(filter, bytes, from, limit);
    return filter.fold ? scanQuads<true>(filter, bytes, from, limit) : scanQuads<false>(filter, bytes, from, limit);
}

#endif

}  // namespace qfx
