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
// limit (over 256 characters, over 64 entries). A list with no entry that
// is not empty is refused with no message. The caller has checked nothing.
bool takeFileList(Program& program, const char* text, size_t length);
// Splits `text` (at most kListTextMax characters) into `list`, replacing
// what it held. A comma at the very start records no entry; every other
// empty entry is recorded as null. With `nameOnly` each entry keeps only
// its file-name part.
void splitList(FileList& list, const char* text, size_t length, bool nameOnly);
// Whether one of the kept entries is not empty.
bool hasNonEmptyEntry(const FileList& list);

}  // namespace qfx
