// Finding any of many strings fast. Every string of at least m bytes
// holds, at one of its first s offsets, a gram that starts on a grid of
// step s; so only every s-th position of the text is looked up in a bitmap
// of the strings' grams, and a hit is confirmed against the strings that
// hold that gram. Grams are 4 bytes (hashed into the bitmap) when every
// string has at least 4; otherwise 2 (the bitmap holds every pair), and
// strings of one byte go in a table of their own.
#pragma once

#include <cstddef>
#include <cstdint>

namespace qfx {

constexpr size_t kMultiFilterStrings = 4096;
constexpr size_t kMultiFilterMaxStep = 4;
constexpr unsigned kGramHashBits = 17;
constexpr size_t kConfirmBuckets = 4096;

struct MultiFilter {
    enum class Gram : uint8_t { Pair, Quad };
    Gram gram = Gram::Pair;
    bool fold = false;  // a..z in the text compare as A..Z
    size_t step = 1;
    bool anySingleByte = false;
    bool singleByte[256] = {};
    uint64_t bitmap[(size_t{1} << kGramHashBits) / 64] = {};

    struct Entry {
        uint32_t gram = 0;    // the gram's bytes, as stored, little-endian
        uint16_t string = 0;  // its string
        uint8_t offset = 0;   // where in the string it starts
        uint16_t next = 0;    // next entry of the bucket + 1; 0 ends
    };
    uint16_t bucketHead[kConfirmBuckets] = {};  // first entry + 1
    Entry entries[kMultiFilterStrings * kMultiFilterMaxStep] = {};
    size_t entryCount = 0;

    size_t stringCount = 0;
    const uint8_t* strings[kMultiFilterStrings] = {};
    uint8_t lengths[kMultiFilterStrings] = {};
};

// The strings (as stored: upper case when folded; each at least 1 byte,
// at most `kMultiFilterStrings` of them) must stay valid while the filter
// is used.
void buildMultiFilter(MultiFilter& filter, const uint8_t* const* strings, const uint8_t* lengths, size_t count,
                      bool fold);

// The first position in [from, limit) at which one of the strings occurs
// whole before `limit`; `limit` when there is none. Reads no byte at or
// after `limit`.
size_t findAnyScalar(const MultiFilter& filter, const uint8_t* bytes, size_t from, size_t limit);
// The same with the grams of eight grid positions hashed at once (4-byte
// grams only; the rest as findAnyScalar).
size_t findAnyAvx2(const MultiFilter& filter, const uint8_t* bytes, size_t from, size_t limit);
// What findAnyScalar finds when the grid positions before `start` (one of
// them, at least `from`) are known to hold no gram of a string.
size_t findAnyFromScalar(const MultiFilter& filter, const uint8_t* bytes, size_t from, size_t start, size_t limit);
// The earliest string that occurs with the 4-byte gram `gram` (as loaded
// and folded) at p, starting at or after `from` and ending before `limit`;
// `limit` when none does.
size_t confirmGram(const MultiFilter& filter, const uint8_t* bytes, size_t p, uint32_t gram, size_t from, size_t limit);
// The bitmap's bit for a 4-byte gram.
inline uint32_t quadBitOf(uint32_t gram) { return (gram * 0x9E3779B1u) >> (32 - kGramHashBits); }
// The same by trying every string at every position: the reference.
size_t findAnyNaive(const MultiFilter& filter, const uint8_t* bytes, size_t from, size_t limit);

}  // namespace qfx
