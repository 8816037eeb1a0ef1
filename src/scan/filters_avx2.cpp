// The one-string filter on 32-byte vectors, two at a time. Built with AVX2
// code generation; called only where the processor has AVX2.
#include <cstddef>
#include <cstdint>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "scan/pair_filter.h"

namespace qfx {

#if defined(__x86_64__)

namespace {

struct PairTest {
    __m256i firstValue;
    __m256i firstMask;
    __m256i secondValue;
    __m256i secondMask;

    __m256i hits(const uint8_t* first, const uint8_t* second) const {
        const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(first));
        const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(second));
        return _mm256_and_si256(_mm256_cmpeq_epi8(_mm256_or_si256(a, firstMask), firstValue),
                                _mm256_cmpeq_epi8(_mm256_or_si256(b, secondMask), secondValue));
    }
};

// The first whole occurrence among the hits of 64 positions from p.
bool confirm(const PairFilter& filter, const uint8_t* bytes, size_t p, uint64_t mask, size_t& found) {
    for (; mask != 0; mask &= mask - 1) {
        const size_t at = p + static_cast<size_t>(__builtin_ctzll(mask));
        if (occursAt(filter, bytes + at)) {
            found = at;
            return true;
        }
    }
    return false;
}

}  // namespace

size_t findStringAvx2(const PairFilter& filter, const uint8_t* bytes, size_t from, size_t limit) {
    const size_t length = filter.length;
    if (limit < length) return limit;
    const PairTest test{_mm256_set1_epi8(static_cast<char>(filter.firstValue)),
                        _mm256_set1_epi8(static_cast<char>(filter.firstMask)),
                        _mm256_set1_epi8(static_cast<char>(filter.secondValue)),
                        _mm256_set1_epi8(static_cast<char>(filter.secondMask))};
    const uint8_t* first = bytes + filter.firstOffset;
    const uint8_t* second = bytes + filter.secondOffset;
    size_t p = from;
    size_t found = limit;
    // Every load ends before `limit`, and so does every string starting at
    // a position tested.
    for (; p + 64 + length - 1 <= limit; p += 64) {
        const __m256i low = test.hits(first + p, second + p);
        const __m256i high = test.hits(first + p + 32, second + p + 32);
        if (_mm256_testz_si256(_mm256_or_si256(low, high), _mm256_or_si256(low, high))) continue;
        const uint64_t mask = uint64_t{static_cast<uint32_t>(_mm256_movemask_epi8(low))} |
                              uint64_t{static_cast<uint32_t>(_mm256_movemask_epi8(high))} << 32;
        if (confirm(filter, bytes, p, mask, found)) return found;
    }
    for (; p + 32 + length - 1 <= limit; p += 32) {
        const uint64_t mask = static_cast<uint32_t>(_mm256_movemask_epi8(test.hits(first + p, second + p)));
        if (confirm(filter, bytes, p, mask, found)) return found;
    }
    return findStringScalar(filter, bytes, p, limit);
}

#endif

}  // namespace qfx
