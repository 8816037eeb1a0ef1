// What the argument reading keeps in the program besides the tokenizer: the
// file list and the /X exclude list, each a copied text split at commas
// into at most 64 entries. Types only.
#pragma once

#include <cstddef>
#include <cstdint>

namespace qfx {

constexpr size_t kListTextMax = 256;
constexpr size_t kListEntriesMax = 64;

struct FileList {
    char text[kListTextMax + 1] = {};
    // Entries into `text`; null for an empty entry. Only the first
    // kListEntriesMax are kept; `count` counts them all.
    const char* entries[kListEntriesMax] = {};
    uint16_t count = 0;
};

}  // namespace qfx
