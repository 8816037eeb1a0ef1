// The host's own 8.3 wildcards and the attribute rule of find-first.
#pragma once

#include <cstdint>
#include <string_view>

#include "host/types.h"

namespace qfx {

// A find pattern as the host reads it: an 8-character base and a
// 3-character extension, "*" filling the rest of its part with "?".
class FindPattern {
public:
    // Reads a name pattern such as *.TXT, A?C or *.* (no drive or directory
    // part). Characters past a part's width, and after a "*" in the same
    // part, are ignored; a pattern without "." has an empty extension.
    void set(std::string_view pattern);
    // Whether an entry name matches, without regard to a-z case. "?" matches
    // any character, or nothing past the end of the name's part, so A?C
    // matches ABC but not AC, and AB? matches AB.
    bool matches(std::string_view name) const;

private:
    char fields_[11] = {};
};

// Whether an entry qualifies for the attribute mask: normal files always;
// hidden, system and directory entries only when every one of those bits
// they carry is in the mask. Read-only and archive never limit the search.
// With kOnlySubdirectories, directory entries alone qualify.
constexpr bool maskAdmits(uint8_t attributes, uint8_t mask) {
    constexpr uint8_t kLimiting = kAttrHidden | kAttrSystem | kAttrDirectory;
    if ((mask & kOnlySubdirectories) != 0 && (attributes & kAttrDirectory) == 0) return false;
    return (attributes & kLimiting & ~mask) == 0;
}

}  // namespace qfx
