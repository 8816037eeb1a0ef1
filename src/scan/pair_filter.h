// Finding one string fast: a vector search for two of its rarest bytes
// (both cases of a letter when case is folded), each hit then compared in
// full.
#pragma once

#include <cstddef>
#include <cstdint>

namespace qfx {

struct PairFilter {
    const uint8_t* string = nullptr;  // as stored: upper case when folded
    size_t length = 0;
    bool fold = false;  // a..z in the text compare as A..Z
    // The two bytes looked for, at these offsets in the string: a text byte
    // t is a hit when (t | mask) == value (mask 0x20 for a folded letter).
    size_t firstOffset = 0;
    size_t secondOffset = 0;
    uint8_t firstValue = 0;
    uint8_t firstMask = 0;
    uint8_t secondValue = 0;
    uint8_t secondMask = 0;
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
