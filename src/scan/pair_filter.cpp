#include "scan/pair_filter.h"

#include "scan/byte_rarity.h"

namespace qfx {

namespace {

bool isUpperLetter(uint8_t ch) { return ch >= 'A' && ch <= 'Z'; }

// A folded letter occurs in both cases.
unsigned commonness(uint8_t ch, bool fold) {
    // Both branches add two table values, so letters and other bytes compare on one scale.
    if (fold && isUpperLetter(ch)) return kByteCommonness[ch] + kByteCommonness[ch + 32];
    return 2u * kByteCommonness[ch];
}

// In text where the string's UTF-8 characters occur, their lead bytes are
// among the commonest: a few values start every character of a script,
// while the continuation bytes spread over 64.
unsigned commonnessAt(const uint8_t* string, size_t length, size_t k, bool fold) {
    const bool leadByte = string[k] >= 0xC2 && string[k] <= 0xF4 && k + 1 < length && (string[k + 1] & 0xC0) == 0x80;
    return leadByte ? 2u * 255 : commonness(string[k], fold);
}

}  // namespace

void buildPairFilter(PairFilter& filter, const uint8_t* string, size_t length, bool fold) {
    filter = PairFilter{};
    filter.string = string;
    filter.length = length;
    filter.fold = fold;
    const auto commonness = [&](size_t k) { return commonnessAt(string, length, k, fold); };
    size_t rarest = 0;
    for (size_t k = 1; k < length; ++k) {
        if (commonness(k) < commonness(rarest)) rarest = k;
    }
    // The second: the rarest other byte value, else any other offset.
    size_t second = rarest;
    for (size_t k = 0; k < length; ++k) {
        if (k == rarest) continue;
        const bool better = second == rarest || (string[second] == string[rarest] && string[k] != string[rarest]) ||
                            (string[k] != string[rarest] && commonness(k) < commonness(second));
        if (better) second = k;
    }
    // The third: the rarest of the rest, a value unlike both before a
    // repeated one.
    size_t third = rarest;
    const auto repeated = [&](size_t k) { return string[k] == string[rarest] || string[k] == string[second]; };
    for (size_t k = 0; k < length; ++k) {
        if (k == rarest || k == second) continue;
        const bool better = third == rarest || (repeated(third) && !repeated(k)) ||
                            (repeated(k) == repeated(third) && commonness(k) < commonness(third));
        if (better) third = k;
    }
    filter.firstOffset = rarest < second ? rarest : second;
    filter.secondOffset = rarest < second ? second : rarest;
    filter.thirdOffset = third;
    const auto pick = [&](size_t offset, uint8_t& value, uint8_t& mask) {
        const uint8_t ch = string[offset];
        mask = fold && isUpperLetter(ch) ? 0x20 : 0;
        value = static_cast<uint8_t>(ch | mask);
    };
    pick(filter.firstOffset, filter.firstValue, filter.firstMask);
    pick(filter.secondOffset, filter.secondValue, filter.secondMask);
    pick(filter.thirdOffset, filter.thirdValue, filter.thirdMask);
    // Measured: `int` (i and n) gains from the third byte tested at once,
    // `printk` (k and p) loses a little.
    constexpr unsigned kCommonPair = 880;
    filter.thirdAlways = length >= 3 && commonness(rarest) + commonness(second) >= kCommonPair;
}

size_t findStringScalar(const PairFilter& filter, const uint8_t* bytes, size_t from, size_t limit) {
    if (limit < filter.length) return limit;
    for (size_t p = from; p + filter.length <= limit; ++p) {
        if (occursAt(filter, bytes + p)) return p;
    }
    return limit;
}

}  // namespace qfx
