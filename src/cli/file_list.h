// The file list and the /X exclude list: a copied text split at commas
// into at most 64 entries.
#pragma once

#include <cstddef>
#include <cstdint>

namespace qfx {

struct Program;

constexpr size_t kListTextMax = 256;
constexpr size_t kListEntriesMax = 64;

struct FileList {
    char text[kListTextMax + 1] = {};
    // Entries into `text`; null for an empty entry. Only the first
    // kListEntriesMax are kept; `count` counts them all.
    const char* entries[kListEntriesMax] = {};
    uint16_t count = 0;
};

// Checks, copies and splits the file list; sets the pending message on a
// limit. The caller has checked nothing.
bool takeFileList(Program& program, const char* text, size_t length);
// Splits `text` (at most kListTextMax characters) into `list`. With
// `nameOnly` each entry keeps only its file-name part.
void splitList(FileList& list, const char* text, size_t length, bool nameOnly);
// Whether one of the kept entries is not empty.
bool hasNonEmptyEntry(const FileList& list);

}  // namespace qfx
