// Finding one string fast: a vector search for three of its rarest bytes
// (both cases of a letter when case is folded), each hit then compared in
// full. Two bytes of common letters still pass many positions in text;
// the third turns most of them down before the full compare.
#pragma once

#include <cstddef>
#include <cstdint>

namespace qfx {

struct PairFilter {
    const uint8_t* string = nullptr;  // as stored: upper case when folded
    size_t length = 0;
    bool fold = false;  // a..z in the text compare as A..Z
    // The bytes looked for, at these offsets in the string: a text byte t
    // is a hit when (t | mask) == value (mask 0x20 for a folded letter).
    // A string shorter than three bytes has one of the other two again as
    // its third, so the vector tests need no form of their own.
    size_t firstOffset = 0;
    size_t secondOffset = 0;
    size_t thirdOffset = 0;
    uint8_t firstValue = 0;
    uint8_t firstMask = 0;
    uint8_t secondValue = 0;
    uint8_t secondMask = 0;
    uint8_t thirdValue = 0;
    uint8_t thirdMask = 0;
    // Whether the vector tests take the third byte with the pair at once:
    // when the pair is of the commonest bytes and matches often. Otherwise
    // the third is tested only where the pair matched.
    bool thirdAlways = false;
};

// `string` must stay valid while the filter is used; length at least 1.
void buildPairFilter(PairFilter& filter, const uint8_t* string, size_t length, bool fold);

// Whether `string` (upper case when folded) occurs at `text`, a..z in the
// text compared as A..Z when `fold`.
// Inline: the filters call it for every hit, mostly on short strings.
inline bool stringAt(const uint8_t* string, size_t length, bool fold, const uint8_t* text) {
    for (size_t k = 0; k < length; ++k) {
        uint8_t ch = text[k];
        if (fold && ch >= 'a' && ch <= 'z') ch = static_cast<uint8_t>(ch - 32);
        if (ch != string[k]) return false;
    }
    return true;
}
// Whether the filter's string occurs at `text`.
inline bool occursAt(const PairFilter& filter, const uint8_t* text) {
    return stringAt(filter.string, filter.length, filter.fold, text);
}

// The first position in [from, limit) at which the string occurs whole
// before `limit`; `limit` when there is none. Reads no byte at or after
// `limit`.
size_t findStringScalar(const PairFilter& filter, const uint8_t* bytes, size_t from, size_t limit);
size_t findStringSse2(const PairFilter& filter, const uint8_t* bytes, size_t from, size_t limit);
size_t findStringAvx2(const PairFilter& filter, const uint8_t* bytes, size_t from, size_t limit);

}  // namespace qfx
