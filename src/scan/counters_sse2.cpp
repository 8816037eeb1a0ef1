// The line and block counters on 16-byte vectors (every x86-64 processor).
#include <cstddef>
#include <cstdint>

#if defined(__x86_64__)
#include <emmintrin.h>
#endif

#include "scan/block_count.h"
#include "scan/chunk_walk.h"
#include "scan/line_count.h"

namespace qfx {

#if defined(__x86_64__)

namespace {

uint64_t sse2LineFeeds(const uint8_t* chunk) {
    const __m128i lf = _mm_set1_epi8('\n');
    uint64_t mask = 0;
    for (size_t k = 0; k < 4; ++k) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(chunk + 16 * k));
        mask |= uint64_t{static_cast<uint16_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, lf)))} << (16 * k);
    }
    return mask;
}

// Text by ranges: (byte - start) <= span, unsigned.
void sse2Classify(const TextClasses& classes, const uint8_t* chunk, uint64_t& lineFeeds, uint64_t& text) {
    const __m128i lf = _mm_set1_epi8('\n');
    lineFeeds = 0;
    text = 0;
    for (size_t k = 0; k < 4; ++k) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(chunk + 16 * k));
        __m128i inText = _mm_setzero_si128();
        for (uint8_t r = 0; r < classes.rangeCount; ++r) {
            const __m128i offset = _mm_sub_epi8(v, _mm_set1_epi8(static_cast<char>(classes.rangeStart[r])));
            const __m128i capped = _mm_min_epu8(offset, _mm_set1_epi8(static_cast<char>(classes.rangeSpan[r])));
            inText = _mm_or_si128(inText, _mm_cmpeq_epi8(capped, offset));
        }
        lineFeeds |= uint64_t{static_cast<uint16_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, lf)))} << (16 * k);
        text |= uint64_t{static_cast<uint16_t>(_mm_movemask_epi8(inText))} << (16 * k);
    }
}

}  // namespace

RecordRun passLinesSse2(const uint8_t* bytes, size_t from, size_t limit, size_t longLine) {
    return walkLines(bytes, from, limit, longLine, sse2LineFeeds);
}

RecordRun passBlocksSse2(const TextClasses& classes, const uint8_t* bytes, size_t from, size_t limit, size_t longRun) {
    if (!classes.rangesFit) return passBlocksScalar(classes, bytes, from, limit, longRun);
    return walkBlocks(classes, bytes, from, limit, longRun,
                      [&](const uint8_t* chunk, uint64_t& lineFeeds, uint64_t& text) {
                          sse2Classify(classes, chunk, lineFeeds, text);
                      });
}

#endif

}  // namespace qfx
