// The pieces the SSE2 scans share: LF bits, text bits and one string's
// pair hits of 64 bytes.
#pragma once

#include <emmintrin.h>

#include <cstddef>
#include <cstdint>

#include "scan/block_count.h"
#include "scan/pair_filter.h"

namespace qfx {
namespace {

inline __m128i load16(const uint8_t* at) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at)); }

inline uint64_t bitsOf(__m128i mask, size_t quarter) {
    return uint64_t{static_cast<uint16_t>(_mm_movemask_epi8(mask))} << (16 * quarter);
}

inline uint64_t sse2LineFeeds(const uint8_t* chunk) {
    const __m128i lf = _mm_set1_epi8('\n');
    uint64_t mask = 0;
    for (size_t k = 0; k < 4; ++k) mask |= bitsOf(_mm_cmpeq_epi8(load16(chunk + 16 * k), lf), k);
    return mask;
}

// The text ranges as vectors, made once per scan rather than per chunk.
struct RangeLookup {
    __m128i start[TextClasses::kMaxRanges];
    __m128i span[TextClasses::kMaxRanges];
    uint8_t count;

    explicit RangeLookup(const TextClasses& classes) : start(), span(), count(classes.rangeCount) {
        for (uint8_t r = 0; r < count; ++r) {
            start[r] = _mm_set1_epi8(static_cast<char>(classes.rangeStart[r]));
            span[r] = _mm_set1_epi8(static_cast<char>(classes.rangeSpan[r]));
        }
    }
};

// Text by ranges: (byte - start) <= span, unsigned; and where UTF-8
// sequences may lie.
inline void sse2Classify(const RangeLookup& ranges, const uint8_t* chunk, uint64_t& lineFeeds, uint64_t& text,
                         LeadBytes& leads) {
    const __m128i lf = _mm_set1_epi8('\n');
    const __m128i one = _mm_set1_epi8(1);
    const __m128i c1 = _mm_set1_epi8(static_cast<char>(0xC1));
    const __m128i e0 = _mm_set1_epi8(static_cast<char>(0xE0));
    const __m128i ed = _mm_set1_epi8(static_cast<char>(0xED));
    lineFeeds = 0;
    text = 0;
    leads = LeadBytes{};
    for (size_t k = 0; k < 4; ++k) {
        const __m128i v = load16(chunk + 16 * k);
        __m128i inText = _mm_setzero_si128();
        for (uint8_t r = 0; r < ranges.count; ++r) {
            const __m128i offset = _mm_sub_epi8(v, ranges.start[r]);
            const __m128i capped = _mm_min_epu8(offset, ranges.span[r]);
            inText = _mm_or_si128(inText, _mm_cmpeq_epi8(capped, offset));
        }
        lineFeeds |= bitsOf(_mm_cmpeq_epi8(v, lf), k);
        text |= bitsOf(inText, k);
        const uint64_t high = bitsOf(v, k);
        leads.high |= high;
        if (high == 0) continue;
        // Bits 6, 5 and 4 of each byte moved into its sign.
        const __m128i v6 = _mm_add_epi8(v, v);
        const __m128i v5 = _mm_add_epi8(v6, v6);
        leads.bit6 |= bitsOf(v6, k);
        leads.bit5 |= bitsOf(v5, k);
        leads.bit4 |= bitsOf(_mm_add_epi8(v5, v5), k);
        leads.overlong |= bitsOf(_mm_cmpeq_epi8(_mm_or_si128(v, one), c1), k);
        leads.e0 |= bitsOf(_mm_cmpeq_epi8(v, e0), k);
        leads.ed |= bitsOf(_mm_cmpeq_epi8(v, ed), k);
    }
}

// The positions where both bytes of a pair filter match.
struct PairTest {
    __m128i firstValue;
    __m128i firstMask;
    __m128i secondValue;
    __m128i secondMask;
    size_t firstOffset;
    size_t secondOffset;

    explicit PairTest(const PairFilter& filter)
        : firstValue(_mm_set1_epi8(static_cast<char>(filter.firstValue))),
          firstMask(_mm_set1_epi8(static_cast<char>(filter.firstMask))),
          secondValue(_mm_set1_epi8(static_cast<char>(filter.secondValue))),
          secondMask(_mm_set1_epi8(static_cast<char>(filter.secondMask))),
          firstOffset(filter.firstOffset),
          secondOffset(filter.secondOffset) {}

    // The hits of the 16 positions from `at`.
    __m128i hits(const uint8_t* at) const {
        const __m128i a = load16(at + firstOffset);
        const __m128i b = load16(at + secondOffset);
        return _mm_and_si128(_mm_cmpeq_epi8(_mm_or_si128(a, firstMask), firstValue),
                             _mm_cmpeq_epi8(_mm_or_si128(b, secondMask), secondValue));
    }

    // The hits of the 64 positions from `at`, as bits.
    uint64_t hits64(const uint8_t* at) const {
        uint64_t mask = 0;
        for (size_t k = 0; k < 4; ++k) mask |= bitsOf(hits(at + 16 * k), k);
        return mask;
    }
};

}  // namespace
}  // namespace qfx
