// The pieces the AVX2 scans share: LF bits, text bits and one string's
// pair hits of 64 bytes. Included only by the files built with AVX2 code
// generation, so each gets its own copy.
#pragma once

#include <immintrin.h>

#include <array>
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

// The low and the high nibble of each of 32 bytes.
struct Nibbles {
    __m256i low;
    __m256i high;

    explicit Nibbles(__m256i v)
        : low(_mm256_and_si256(v, _mm256_set1_epi8(0x0F))),
          high(_mm256_and_si256(_mm256_srli_epi16(v, 4), _mm256_set1_epi8(0x0F))) {}
};

// Where the well-formed UTF-8 sequences of 32 bytes begin, in byte masks:
// all of them, those of three or four bytes, those of four.
struct SequenceStarts {
    __m256i any;
    __m256i three;
    __m256i four;
};

// The sequences by nibble tables: a byte's high nibble, its low nibble and
// the high nibble of the byte after it each pick a row of classes, and a
// class in all three rows is a lead byte with an allowed second byte:
//   bit 0 C2-CF, bit 1 D0-DF, bit 2 E1-EC and EE-EF, each then 80-BF;
//   bit 3 E0 then A0-BF, bit 4 ED then 80-9F;
//   bit 5 F1-F3 then 80-BF, bit 6 F0 then 90-BF, bit 7 F4 then 80-8F.
// The third and fourth bytes only have to be continuation bytes.
struct Utf8Lookup {
    __m256i leadHigh = broadcast({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x01, 0x02, 0x1C, 0xE0});
    __m256i leadLow =
        broadcast({0x4A, 0x26, 0x27, 0x27, 0x87, 0x07, 0x07, 0x07, 0x07, 0x07, 0x07, 0x07, 0x07, 0x13, 0x07, 0x07});
    __m256i secondHigh = broadcast({0, 0, 0, 0, 0, 0, 0, 0, 0xB7, 0x77, 0x6F, 0x6F, 0, 0, 0, 0});

    static __m256i broadcast(const std::array<uint8_t, 16>& row) {
        return _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(row.data())));
    }

    // The sequences that begin in the 32 bytes at `at`, whose nibbles are
    // given, reading up to three bytes past them.
    SequenceStarts starts(const uint8_t* at, const Nibbles& lead) const {
        const __m256i nibble = _mm256_set1_epi8(0x0F);
        const __m256i next = load32(at + 1);
        // Continuation bytes, 80 to BF, are those below C0 as signed bytes.
        const __m256i continuation = _mm256_set1_epi8(static_cast<char>(0xC0));
        const __m256i third = _mm256_cmpgt_epi8(continuation, load32(at + 2));
        const __m256i fourth = _mm256_cmpgt_epi8(continuation, load32(at + 3));
        const __m256i classes = _mm256_and_si256(
            _mm256_and_si256(_mm256_shuffle_epi8(leadHigh, lead.high), _mm256_shuffle_epi8(leadLow, lead.low)),
            _mm256_shuffle_epi8(secondHigh, _mm256_and_si256(_mm256_srli_epi16(next, 4), nibble)));
        // Each lead byte has classes of one length only, in bits 0-1, 2-4 or
        // 5-7: saturating additions carry "any", "three or four" and "four"
        // into the sign.
        const __m256i any = _mm256_adds_epu8(classes, _mm256_set1_epi8(0x7F));
        const __m256i longer = _mm256_adds_epu8(classes, _mm256_set1_epi8(0x7C));
        const __m256i four = _mm256_adds_epu8(classes, _mm256_set1_epi8(0x60));
        const __m256i cut = _mm256_or_si256(_mm256_andnot_si256(third, longer), _mm256_andnot_si256(fourth, four));
        return SequenceStarts{_mm256_andnot_si256(cut, any), _mm256_andnot_si256(cut, longer),
                              _mm256_andnot_si256(cut, four)};
    }
};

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

    __m256i text(__m256i v) const { return text(v, Nibbles(v)); }

    __m256i text(__m256i v, const Nibbles& nibbles) const {
        const __m256i row =
            _mm256_blendv_epi8(_mm256_shuffle_epi8(low, nibbles.low), _mm256_shuffle_epi8(high, nibbles.low), v);
        const __m256i bit = _mm256_shuffle_epi8(bits, nibbles.high);
        return _mm256_cmpeq_epi8(_mm256_and_si256(row, bit), bit);
    }

    // The LF bits, the text bits and the bytes from 80 of 64 bytes, and
    // with `startsKnown` the UTF-8 sequences that begin there.
    void classify(const uint8_t* chunk, bool startsKnown, ChunkBits& bits) const {
        const __m256i lf = _mm256_set1_epi8('\n');
        const __m256i first = load32(chunk);
        const __m256i second = load32(chunk + 32);
        bits.lineFeeds = movemask64(_mm256_cmpeq_epi8(first, lf), _mm256_cmpeq_epi8(second, lf));
        const Nibbles firstNibbles(first);
        const Nibbles secondNibbles(second);
        bits.text = movemask64(text(first, firstNibbles), text(second, secondNibbles));
        if (!startsKnown) {
            bits.high = movemask64(first, second);
            return;
        }
        if (_mm256_movemask_epi8(_mm256_or_si256(first, second)) == 0) return;
        const SequenceStarts low = sequences.starts(chunk, firstNibbles);
        const SequenceStarts high = sequences.starts(chunk + 32, secondNibbles);
        bits.starts = movemask64(low.any, high.any);
        bits.starts3 = movemask64(low.three, high.three);
        bits.starts4 = movemask64(low.four, high.four);
    }

    Utf8Lookup sequences;
};

// The positions where the three bytes of a pair filter match.
struct PairTest {
    __m256i firstValue;
    __m256i firstMask;
    __m256i secondValue;
    __m256i secondMask;
    __m256i thirdValue;
    __m256i thirdMask;
    size_t firstOffset;
    size_t secondOffset;
    size_t thirdOffset;
    bool thirdAlways;

    explicit PairTest(const PairFilter& filter)
        : firstValue(_mm256_set1_epi8(static_cast<char>(filter.firstValue))),
          firstMask(_mm256_set1_epi8(static_cast<char>(filter.firstMask))),
          secondValue(_mm256_set1_epi8(static_cast<char>(filter.secondValue))),
          secondMask(_mm256_set1_epi8(static_cast<char>(filter.secondMask))),
          thirdValue(_mm256_set1_epi8(static_cast<char>(filter.thirdValue))),
          thirdMask(_mm256_set1_epi8(static_cast<char>(filter.thirdMask))),
          firstOffset(filter.firstOffset),
          secondOffset(filter.secondOffset),
          thirdOffset(filter.thirdOffset),
          thirdAlways(filter.thirdAlways) {}

    // Where the first two bytes match, of the 32 positions from `at`;
    // `masked` false only where none of the bytes is a folded letter, so
    // they compare as they are.
    template <bool masked = true>
    __m256i pairs(const uint8_t* at) const {
        __m256i a = load32(at + firstOffset);
        __m256i b = load32(at + secondOffset);
        if constexpr (masked) {
            a = _mm256_or_si256(a, firstMask);
            b = _mm256_or_si256(b, secondMask);
        }
        return _mm256_and_si256(_mm256_cmpeq_epi8(a, firstValue), _mm256_cmpeq_epi8(b, secondValue));
    }

    // Where the third byte matches, of the 32 positions from `at`.
    template <bool masked = true>
    __m256i thirds(const uint8_t* at) const {
        __m256i c = load32(at + thirdOffset);
        if constexpr (masked) c = _mm256_or_si256(c, thirdMask);
        return _mm256_cmpeq_epi8(c, thirdValue);
    }

    // The hits of the 32 positions from `at`.
    template <bool masked = true>
    __m256i hits(const uint8_t* at) const {
        return _mm256_and_si256(pairs<masked>(at), thirds<masked>(at));
    }

    // The hits of the 64 positions from `at`, as bits. Unless the filter
    // says the pair matches often, the third byte is tested only where it
    // matched: for a string of rarer bytes that is seldom.
    template <bool masked = true>
    uint64_t hits64(const uint8_t* at) const {
        if (thirdAlways) {
            const __m256i low = hits<masked>(at);
            const __m256i high = hits<masked>(at + 32);
            const __m256i any = _mm256_or_si256(low, high);
            if (_mm256_testz_si256(any, any)) return 0;
            return movemask64(low, high);
        }
        __m256i low = pairs<masked>(at);
        __m256i high = pairs<masked>(at + 32);
        const __m256i any = _mm256_or_si256(low, high);
        if (_mm256_testz_si256(any, any)) return 0;
        low = _mm256_and_si256(low, thirds<masked>(at));
        high = _mm256_and_si256(high, thirds<masked>(at + 32));
        return movemask64(low, high);
    }
};

}  // namespace
}  // namespace qfx
