// The walks up to one string on 32-byte vectors. Built with AVX2 code
// generation; called only where the processor has AVX2.
#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "scan/string_walk.h"

#if defined(__x86_64__)
#include "scan/chunk_walk.h"
#include "scan/lanes_avx2.h"
#endif

namespace qfx {

#if defined(__x86_64__)

namespace {

// The sum against zero adds each group of eight bytes into a 64-bit lane, so full byte counts
// cannot overflow: the total is at most 32 * 255 = 8160.
uint64_t laneSum(__m256i counts) {
    const __m256i sums = _mm256_sad_epu8(counts, _mm256_setzero_si256());
    return static_cast<uint64_t>(_mm256_extract_epi64(sums, 0) + _mm256_extract_epi64(sums, 1) +
                                 _mm256_extract_epi64(sums, 2) + _mm256_extract_epi64(sums, 3));
}

// Lines of any length all pass: the LFs are summed in byte lanes (each
// lane takes one byte of every chunk, so 255 chunks fill it), and where
// the last line begins is found at the end.
constexpr size_t kChunksPerSum = 255;

template <bool masked>
RecordRun countLinesToString(const PairFilter& filter, const uint8_t* bytes, size_t from, size_t limit,
                             size_t dataEnd) {
    const PairTest test(filter);
    const __m256i lf = _mm256_set1_epi8('\n');
    // One past the last position where the string can start. For a `dataEnd` of 1000 and a length
    // of 5 this is 996: a start at 995 ends just at 1000. A string longer than the data gives 0,
    // and no chunk is walked.
    const size_t lastLoad = dataEnd + 1 >= filter.length ? dataEnd + 1 - filter.length : 0;
    const size_t chunksEnd = std::min(limit, lastLoad);
    size_t records = 0;
    size_t p = from;
    while (p + 64 <= chunksEnd) {
        // A batch ends after 255 chunks, 16320 bytes, before a lane could wrap from 255 to 0.
        const size_t sumEnd = std::min(chunksEnd, p + kChunksPerSum * 64);
        __m256i low = _mm256_setzero_si256();
        __m256i high = _mm256_setzero_si256();
        uint64_t candidates = 0;
        for (; p + 64 <= sumEnd; p += 64) {
            candidates = test.hits64<masked>(bytes + p);
            if (candidates != 0) break;
            // An equal byte compares as -1, so subtracting it adds one.
            low = _mm256_sub_epi8(low, _mm256_cmpeq_epi8(load32(bytes + p), lf));
            high = _mm256_sub_epi8(high, _mm256_cmpeq_epi8(load32(bytes + p + 32), lf));
        }
        // After a break the lanes hold only the chunks before `p`; the chunk with candidates is
        // not in them and is counted below.
        records += laneSum(low) + laneSum(high);
        if (candidates == 0) continue;
        const size_t found = confirmHits(filter, bytes, p, candidates);
        if (found < p + 64) {
            const size_t resume = countTailInChunk(bytes, from, p, found, avx2LineFeeds(bytes + p), records);
            return RecordRun{records, resume, found};
        }
        // All candidates were false: the chunk's lines count in full, and since the break skipped
        // the loop's own step, `p` moves on here.
        records += bitCount(avx2LineFeeds(bytes + p));
        p += 64;
    }
    const size_t found = findBefore(filter, bytes, p, limit, dataEnd, findStringAvx2);
    const size_t resume = countTail(bytes, from, p, found, records);
    // A position at `limit` or later is no find for the caller, so `found` then says SIZE_MAX.
    return RecordRun{records, resume, found < limit ? found : SIZE_MAX};
}

}  // namespace

RecordRun passLinesToStringAvx2(const PairFilter& filter, const uint8_t* bytes, size_t from, size_t limit,
                                size_t dataEnd, size_t longLine) {
    if (longLine == 0) {
        // Without a folded letter among the bytes tested, they compare as
        // they are.
        const bool masked = (filter.firstMask | filter.secondMask | filter.thirdMask) != 0;
        return masked ? countLinesToString<true>(filter, bytes, from, limit, dataEnd)
                      : countLinesToString<false>(filter, bytes, from, limit, dataEnd);
    }
    const PairTest test(filter);
    // With a nonzero `longLine` the line feeds go to a LineWalk chunk by chunk, as a bit mask that
    // keeps their places and not as mere sums.
    return walkToString(
        LineWalk(from, longLine), filter, bytes, from, limit, dataEnd,
        [&](LineWalk& walk, size_t p) { return walk.chunk(p, avx2LineFeeds(bytes + p)); },
        [&](size_t p) { return test.hits64(bytes + p); }, findStringAvx2);
}

RecordRun passBlocksToStringAvx2(const PairFilter& filter, const TextClasses& classes, const uint8_t* bytes,
                                 size_t from, size_t dataEnd, size_t longRun) {
    const PairTest test(filter);
    const NibbleLookup lookup(classes);
    // `dataEnd` is passed twice because this walk has no nearer limit: passing blocks and
    // searching end together.
    return walkToString(
        BlockWalk(classes, bytes, from, dataEnd, longRun), filter, bytes, from, dataEnd, dataEnd,
        [&](BlockWalk & walk, size_t p) __attribute__((always_inline)) {
            ChunkBits bits;
            lookup.classify(bytes + p, walk.startsKnown(p), bits);
            return walk.chunk(p, bits);
        },
        [&](size_t p) { return test.hits64(bytes + p); }, findStringAvx2);
}

#endif

}  // namespace qfx
