// Many plain strings at once: an index of the strings by their first two
// (folded) bytes lets one pass over a record find every string's matches,
// instead of one scan of the record per string.
#pragma once

#include <cstddef>
#include <cstdint>

#include "search/string_list.h"

namespace qfx {

struct Program;

// Below this many strings, one memchr-driven scan per string is faster.
constexpr uint16_t kPlainIndexStrings = 4;

struct PlainIndex {
    // Chains of string numbers + 1 (0 ends a chain): by the first two bytes
    // for strings of two or more bytes, by the byte for one-byte strings.
    uint16_t pairHead[65536] = {};
    uint16_t singleHead[256] = {};
    uint16_t next[kMaxStrings] = {};
    const uint8_t* bytes[kMaxStrings] = {};
    uint8_t length[kMaxStrings] = {};
    // Where string i may match again in the current record: its matches
    // never overlap. Valid while stamp[i] is the record's number.
    uint16_t allowedFrom[kMaxStrings] = {};
    uint32_t stamp[kMaxStrings] = {};
    uint32_t recordNumber = 0;
};

// Tests every string of the list against the current record through the
// record matcher, string by string.
void testStringsOneByOne(Program& program);
// The same for plain matching, in one pass over the record: the same
// matches and counts (spans are recorded left to right across strings).
void testStringsIndexed(Program& program);
// Builds the index for the current string list.
void buildPlainIndex(Program& program);
// Installs the indexed test when the strings are many and matched plainly.
void choosePlainIndex(Program& program);

}  // namespace qfx
