// The pieces the AVX2 scans share: LF bits, text bits and one string's
// pair hits of 64 bytes. Included only by the files built with AVX2 code
// generation, so each gets its own copy.
#pragma once

#include <immintrin.h>

#include <cstddef>
#include <cstdint>

#include "scan/block_count.h"
#include "scan/pair_filter.h"

namespace qfx {
namespace {

inline __m256i load32(const uint8_t* at) { return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at)); }

inline uint64_t movemask64(__m256i low, __m256i high) {
    return uint64_t{static_cast<uint32_t>(_mm256_movemask_epi8(low))} |
           uint64_t{static_cast<uint32_t>(_mm256_movemask_epi8(high))} << 32;
}

inline uint64_t avx2LineFeeds(const uint8_t* chunk) {
    const __m256i lf = _mm256_set1_epi8('\n');
    return movemask64(_mm256_cmpeq_epi8(load32(chunk), lf), _mm256_cmpeq_epi8(load32(chunk + 32), lf));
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

    // The LF bits and the text bits of 64 bytes, and where UTF-8
    // sequences may lie in them.
    void classify(const uint8_t* chunk, uint64_t& lineFeeds, uint64_t& text, LeadBytes& leads) const {
        const __m256i lf = _mm256_set1_epi8('\n');
        const __m256i first = load32(chunk);
        const __m256i second = load32(chunk + 32);
        lineFeeds = movemask64(_mm256_cmpeq_epi8(first, lf), _mm256_cmpeq_epi8(second, lf));
        text = movemask64(this->text(first), this->text(second));
        leads.high = movemask64(first, second);
        if (leads.high == 0) {
            leads = LeadBytes{};
            return;
        }
        // Bits 6, 5 and 4 of each byte moved into its sign.
        const __m256i first6 = _mm256_add_epi8(first, first);
        const __m256i second6 = _mm256_add_epi8(second, second);
        const __m256i first5 = _mm256_add_epi8(first6, first6);
        const __m256i second5 = _mm256_add_epi8(second6, second6);
        leads.bit6 = movemask64(first6, second6);
        leads.bit5 = movemask64(first5, second5);
        leads.bit4 = movemask64(_mm256_add_epi8(first5, first5), _mm256_add_epi8(second5, second5));
        const auto equal = [&](int value) {
            const __m256i byte = _mm256_set1_epi8(static_cast<char>(value));
            return movemask64(_mm256_cmpeq_epi8(first, byte), _mm256_cmpeq_epi8(second, byte));
        };
        const __m256i one = _mm256_set1_epi8(1);
        const __m256i c1 = _mm256_set1_epi8(static_cast<char>(0xC1));
        leads.overlong = movemask64(_mm256_cmpeq_epi8(_mm256_or_si256(first, one), c1),
                                    _mm256_cmpeq_epi8(_mm256_or_si256(second, one), c1));
        leads.e0 = equal(0xE0);
        leads.ed = equal(0xED);
    }
};

// The positions where both bytes of a pair filter match.
struct PairTest {
    __m256i firstValue;
    __m256i firstMask;
    __m256i secondValue;
    __m256i secondMask;
    size_t firstOffset;
    size_t secondOffset;

    explicit PairTest(const PairFilter& filter)
        : firstValue(_mm256_set1_epi8(static_cast<char>(filter.firstValue))),
          firstMask(_mm256_set1_epi8(static_cast<char>(filter.firstMask))),
          secondValue(_mm256_set1_epi8(static_cast<char>(filter.secondValue))),
          secondMask(_mm256_set1_epi8(static_cast<char>(filter.secondMask))),
          firstOffset(filter.firstOffset),
          secondOffset(filter.secondOffset) {}

    // The hits of the 32 positions from `at`.
    __m256i hits(const uint8_t* at) const {
        const __m256i a = load32(at + firstOffset);
        const __m256i b = load32(at + secondOffset);
        return _mm256_and_si256(_mm256_cmpeq_epi8(_mm256_or_si256(a, firstMask), firstValue),
                                _mm256_cmpeq_epi8(_mm256_or_si256(b, secondMask), secondValue));
    }

    // The hits of the 64 positions from `at`, as bits.
    uint64_t hits64(const uint8_t* at) const {
        const __m256i low = hits(at);
        const __m256i high = hits(at + 32);
        const __m256i any = _mm256_or_si256(low, high);
        if (_mm256_testz_si256(any, any)) return 0;
        return movemask64(low, high);
    }
};

}  // namespace
}  // namespace qfx
