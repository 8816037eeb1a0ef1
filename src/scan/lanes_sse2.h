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

// Where the well-formed UTF-8 sequences of 16 bytes begin, in byte masks:
// all of them, those of three or four bytes, those of four.
struct SequenceStarts {
    __m128i any;
    __m128i three;
    __m128i four;
};

// The sequences that begin in the 16 bytes at `at`, reading up to three
// bytes past them. As signed bytes each range of lead bytes is an
// interval, and so are the continuation bytes (80 to BF are those below
// C0) and the narrower second bytes of E0, ED, F0 and F4.
inline SequenceStarts sse2SequenceStarts(const uint8_t* at) {
    const auto byte = [](int value) { return _mm_set1_epi8(static_cast<char>(value)); };
    const auto between = [](__m128i v, __m128i below, __m128i above) {
        return _mm_and_si128(_mm_cmpgt_epi8(v, below), _mm_cmpgt_epi8(above, v));
    };
    const __m128i lead = load16(at);
    const __m128i next = load16(at + 1);
    const __m128i continuation = byte(0xC0);
    const __m128i second = _mm_cmpgt_epi8(continuation, next);
    const __m128i third = _mm_cmpgt_epi8(continuation, load16(at + 2));
    const __m128i fourth = _mm_cmpgt_epi8(continuation, load16(at + 3));
    const __m128i belowA0 = _mm_cmpgt_epi8(byte(0xA0), next);
    const __m128i below90 = _mm_cmpgt_epi8(byte(0x90), next);
    const __m128i narrowFails = _mm_or_si128(_mm_or_si128(_mm_and_si128(_mm_cmpeq_epi8(lead, byte(0xE0)), belowA0),
                                                          _mm_andnot_si128(belowA0, _mm_cmpeq_epi8(lead, byte(0xED)))),
                                             _mm_or_si128(_mm_and_si128(_mm_cmpeq_epi8(lead, byte(0xF0)), below90),
                                                          _mm_andnot_si128(below90, _mm_cmpeq_epi8(lead, byte(0xF4)))));
    const __m128i two = _mm_and_si128(between(lead, byte(0xC1), byte(0xE0)), second);
    const __m128i secondAndThird = _mm_andnot_si128(narrowFails, _mm_and_si128(second, third));
    const __m128i three = _mm_and_si128(between(lead, byte(0xDF), byte(0xF0)), secondAndThird);
    const __m128i four = _mm_and_si128(between(lead, byte(0xEF), byte(0xF5)), _mm_and_si128(secondAndThird, fourth));
    const __m128i longer = _mm_or_si128(three, four);
    return SequenceStarts{_mm_or_si128(two, longer), longer, four};
}

// Text by ranges: (byte - start) <= span, unsigned; the bytes from 80;
// and with `startsKnown` the UTF-8 sequences that begin there.
inline void sse2Classify(const RangeLookup& ranges, const uint8_t* chunk, bool startsKnown, ChunkBits& bits) {
    const __m128i lf = _mm_set1_epi8('\n');
    for (size_t k = 0; k < 4; ++k) {
        const __m128i v = load16(chunk + 16 * k);
        __m128i inText = _mm_setzero_si128();
        for (uint8_t r = 0; r < ranges.count; ++r) {
            const __m128i offset = _mm_sub_epi8(v, ranges.start[r]);
            const __m128i capped = _mm_min_epu8(offset, ranges.span[r]);
            inText = _mm_or_si128(inText, _mm_cmpeq_epi8(capped, offset));
        }
        bits.lineFeeds |= bitsOf(_mm_cmpeq_epi8(v, lf), k);
        bits.text |= bitsOf(inText, k);
        bits.high |= bitsOf(v, k);
    }
    if (bits.high == 0 || !startsKnown) return;
    for (size_t k = 0; k < 4; ++k) {
        const SequenceStarts starts = sse2SequenceStarts(chunk + 16 * k);
        bits.starts |= bitsOf(starts.any, k);
        bits.starts3 |= bitsOf(starts.three, k);
        bits.starts4 |= bitsOf(starts.four, k);
    }
}

// The positions where the three bytes of a pair filter match.
struct PairTest {
    __m128i firstValue;
    __m128i firstMask;
    __m128i secondValue;
    __m128i secondMask;
    __m128i thirdValue;
    __m128i thirdMask;
    size_t firstOffset;
    size_t secondOffset;
    size_t thirdOffset;
    bool thirdAlways;

    explicit PairTest(const PairFilter& filter)
        : firstValue(_mm_set1_epi8(static_cast<char>(filter.firstValue))),
          firstMask(_mm_set1_epi8(static_cast<char>(filter.firstMask))),
          secondValue(_mm_set1_epi8(static_cast<char>(filter.secondValue))),
          secondMask(_mm_set1_epi8(static_cast<char>(filter.secondMask))),
          thirdValue(_mm_set1_epi8(static_cast<char>(filter.thirdValue))),
          thirdMask(_mm_set1_epi8(static_cast<char>(filter.thirdMask))),
          firstOffset(filter.firstOffset),
          secondOffset(filter.secondOffset),
          thirdOffset(filter.thirdOffset),
          thirdAlways(filter.thirdAlways) {}

    // Where the first two bytes match, of the 16 positions from `at`.
    __m128i pairs(const uint8_t* at) const {
        const __m128i a = load16(at + firstOffset);
        const __m128i b = load16(at + secondOffset);
        return _mm_and_si128(_mm_cmpeq_epi8(_mm_or_si128(a, firstMask), firstValue),
                             _mm_cmpeq_epi8(_mm_or_si128(b, secondMask), secondValue));
    }

    // Where the third byte matches, of the 16 positions from `at`.
    __m128i thirds(const uint8_t* at) const {
        return _mm_cmpeq_epi8(_mm_or_si128(load16(at + thirdOffset), thirdMask), thirdValue);
    }

    // The hits of the 16 positions from `at`.
    __m128i hits(const uint8_t* at) const { return _mm_and_si128(pairs(at), thirds(at)); }

    // The hits of the 64 positions from `at`, as bits; unless the filter
    // says the pair matches often, the third byte tested only where it
    // matched.
    uint64_t hits64(const uint8_t* at) const {
        uint64_t mask = 0;
        if (thirdAlways) {
            for (size_t k = 0; k < 4; ++k) mask |= bitsOf(hits(at + 16 * k), k);
            return mask;
        }
        for (size_t k = 0; k < 4; ++k) {
            const __m128i pair = pairs(at + 16 * k);
            if (_mm_movemask_epi8(pair) == 0) continue;
            mask |= bitsOf(_mm_and_si128(pair, thirds(at + 16 * k)), k);
        }
        return mask;
    }
};

}  // namespace
}  // namespace qfx
