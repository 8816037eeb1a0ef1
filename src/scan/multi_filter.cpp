/*
 * Builds the tables of a many-string search and runs it without vector instructions.
 * buildMultiFilter must run first: it picks gram length and step from the shortest string, then
 * files grams in a bitmap and in chained buckets. The grid scan tests the bitmap, and only a set
 * bit leads to the chain walk in confirm, which compares whole strings. The vector scan uses
 * confirmGram for its hits and findAnyFromScalar for its tail.
 */
#include "scan/multi_filter.h"

#include <cstring>

#include "scan/pair_filter.h"

namespace qfx {

namespace {

// a..z to A..Z in each byte of a word.
uint32_t foldWord(uint32_t word) {
    // Dropping the top bits keeps each sum within its byte, at most 0x7F + 0x1F = 0x9E, so nothing
    // carries into the next. For 'k', 0x6B, the sums are 0x8A and 0x70: only the first has its
    // high bit set, and 0x80 >> 2 is the 0x20 to subtract.
    const uint32_t heptets = word & 0x7F7F7F7Fu;
    const uint32_t fromA = heptets + 0x1F1F1F1Fu;  // high bit: at least 'a'
    const uint32_t pastZ = heptets + 0x05050505u;  // high bit: past 'z'
    const uint32_t lower = fromA & ~pastZ & ~word & 0x80808080u;
    return word - (lower >> 2);
}

// The gram at `text`; a fixed-size copy, so the load is one move.
template <MultiFilter::Gram kind, bool fold>
uint32_t loadGram(const uint8_t* text) {
    uint32_t word = 0;
    if constexpr (kind == MultiFilter::Gram::Quad) {
        std::memcpy(&word, text, 4);
    } else {
        uint16_t pair = 0;
        std::memcpy(&pair, text, 2);
        word = pair;
    }
    return fold ? foldWord(word) : word;
}

uint32_t bitOf(uint32_t gram, MultiFilter::Gram kind) {
    if (kind == MultiFilter::Gram::Pair) return gram;
    return quadBitOf(gram);
}

// The top 12 bits of the product, so 0 to 4095, one value for each of the kConfirmBuckets.
size_t bucketOf(uint32_t gram) { return (gram * 0x85EBCA77u) >> 20; }

bool testBit(const MultiFilter& filter, uint32_t bit) { return (filter.bitmap[bit >> 6] >> (bit & 63)) & 1; }

bool occursAt(const MultiFilter& filter, size_t string, const uint8_t* text) {
    return stringAt(filter.strings[string], filter.lengths[string], filter.fold, text);
}

// Puts the entry at the head of its chain, so a bucket lists the newest first and its order says
// nothing of which string starts earliest. Links are index + 1; the largest, 4096 * 4 = 16384,
// fits in 16 bits.
void addEntry(MultiFilter& filter, uint32_t gram, size_t string, size_t offset) {
    const uint32_t bit = bitOf(gram, filter.gram);
    filter.bitmap[bit >> 6] |= uint64_t{1} << (bit & 63);
    MultiFilter::Entry& entry = filter.entries[filter.entryCount];
    uint16_t& head = filter.bucketHead[bucketOf(gram)];
    entry = MultiFilter::Entry{gram, static_cast<uint16_t>(string), static_cast<uint8_t>(offset), head};
    head = static_cast<uint16_t>(++filter.entryCount);
}

// The earliest string that occurs with its gram at p, at or after `from`
// and ending before `limit`; `limit` when none does.
size_t confirm(const MultiFilter& filter, const uint8_t* bytes, size_t p, uint32_t gram, size_t from, size_t limit) {
    size_t best = limit;
    for (uint16_t link = filter.bucketHead[bucketOf(gram)]; link != 0;) {
        const MultiFilter::Entry& entry = filter.entries[link - 1];
        link = entry.next;
        // Other grams share the bucket, so the gram is compared too. The second test also keeps `p
        // - entry.offset` from going below zero.
        if (entry.gram != gram || p < from + entry.offset) continue;
        const size_t start = p - entry.offset;
        if (start >= best || start + filter.lengths[entry.string] > limit) continue;
        if (occursAt(filter, entry.string, bytes + start)) best = start;
    }
    return best;
}

}  // namespace

void buildMultiFilter(MultiFilter& filter, const uint8_t* const* strings, const uint8_t* lengths, size_t count,
                      bool fold) {
    std::memset(filter.bitmap, 0, sizeof filter.bitmap);
    std::memset(filter.bucketHead, 0, sizeof filter.bucketHead);
    std::memset(filter.singleByte, 0, sizeof filter.singleByte);
    filter.fold = fold;
    filter.entryCount = 0;
    filter.anySingleByte = false;
    filter.stringCount = count;
    size_t shortest = 255;
    for (size_t i = 0; i < count; ++i) {
        filter.strings[i] = strings[i];
        filter.lengths[i] = lengths[i];
        if (lengths[i] < shortest) shortest = lengths[i];
    }
    filter.gram = shortest >= 4 ? MultiFilter::Gram::Quad : MultiFilter::Gram::Pair;
    const size_t gramLength = filter.gram == MultiFilter::Gram::Quad ? 4 : 2;
    // Each string must hold a whole gram at every offset below the step. With a shortest of 6 and
    // 4-byte grams the step is 3: the last gram, at offset 2, takes bytes 2 to 5.
    filter.step = shortest <= gramLength ? 1 : shortest - gramLength + 1;
    if (filter.step > kMultiFilterMaxStep) filter.step = kMultiFilterMaxStep;
    for (size_t i = 0; i < count; ++i) {
        if (lengths[i] == 1) {
            filter.singleByte[strings[i][0]] = true;
            filter.anySingleByte = true;
            // Text bytes index this table unfolded, so a stored 'A' marks 'a' as well.
            if (fold && strings[i][0] >= 'A' && strings[i][0] <= 'Z') filter.singleByte[strings[i][0] + 32] = true;
            continue;
        }
        for (size_t offset = 0; offset < filter.step; ++offset) {
            uint32_t gram = 0;
            std::memcpy(&gram, strings[i] + offset, gramLength);
            addEntry(filter, gram, i, offset);
        }
    }
}

namespace {

template <MultiFilter::Gram kind, bool fold>
size_t scanGrams(const MultiFilter& filter, const uint8_t* bytes, size_t from, size_t start, size_t limit) {
    constexpr size_t gramLength = kind == MultiFilter::Gram::Quad ? 4 : 2;
    const size_t step = filter.step;
    const bool anySingleByte = filter.anySingleByte;
    size_t p = start;
    for (; p + gramLength <= limit; p += step) {
        // One-byte strings force a step of 1, so every earlier start has already been tried.
        if (anySingleByte && filter.singleByte[bytes[p]]) return p;
        const uint32_t gram = loadGram<kind, fold>(bytes + p);
        if (!testBit(filter, bitOf(gram, kind))) continue;
        const size_t found = confirm(filter, bytes, p, gram, from, limit);
        // The first confirmed hit is the earliest occurrence: a string starting sooner has its
        // grid position here or before, and confirm takes the smallest start at one position.
        if (found != limit) return found;
    }
    // One-byte strings also fit in the last byte.
    if (anySingleByte && p < limit && filter.singleByte[bytes[p]]) return p;
    return limit;
}

}  // namespace

// `start` moves the grid on while `from` still bounds where a string may begin. With `from` 0 and
// `start` 96, a string at 94 whose gram lies at offset 2 is reported at 94.
size_t findAnyFromScalar(const MultiFilter& filter, const uint8_t* bytes, size_t from, size_t start, size_t limit) {
    using Gram = MultiFilter::Gram;
    if (filter.gram == Gram::Quad) {
        return filter.fold ? scanGrams<Gram::Quad, true>(filter, bytes, from, start, limit)
                           : scanGrams<Gram::Quad, false>(filter, bytes, from, start, limit);
    }
    return filter.fold ? scanGrams<Gram::Pair, true>(filter, bytes, from, start, limit)
                       : scanGrams<Gram::Pair, false>(filter, bytes, from, start, limit);
}

size_t findAnyScalar(const MultiFilter& filter, const uint8_t* bytes, size_t from, size_t limit) {
    return findAnyFromScalar(filter, bytes, from, from, limit);
}

size_t confirmGram(const MultiFilter& filter, const uint8_t* bytes, size_t p, uint32_t gram, size_t from,
                   size_t limit) {
    return confirm(filter, bytes, p, gram, from, limit);
}

size_t findAnyNaive(const MultiFilter& filter, const uint8_t* bytes, size_t from, size_t limit) {
    for (size_t p = from; p < limit; ++p) {
        for (size_t i = 0; i < filter.stringCount; ++i) {
            if (p + filter.lengths[i] <= limit && occursAt(filter, i, bytes + p)) return p;
        }
    }
    return limit;
}

}  // namespace qfx
