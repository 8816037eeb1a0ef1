// The file list and the /X exclude list: a copied text split at commas
// into at most 64 entries.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/cli_state.h"

namespace qfx {

struct Program;

// Checks, copies and splits the file list; sets the pending message on a
// limit (over 256 characters, over 64 entries). A list with no entry that
// is not empty is refused with no message. The caller has checked nothing.
bool takeFileList(Program& program, const char* text, size_t length);
// Splits `text` (at most kListTextMax characters) into `list`, replacing
// what it held. A comma at the very start records no entry; every other
// empty entry is recorded as null. Each "/" becomes "\", so Linux paths
// name directories too. With `nameOnly` each entry keeps only its file-name
// part.
void splitList(FileList& list, const char* text, size_t length, bool nameOnly);
// Upper-cases the drive letter and the file name of a typed DOS path,
// which compare without regard to case; its directories keep the case
// typed, as they are looked up by real name first.
void upperCaseDriveAndName(char* path, size_t length);
// Whether one of the kept entries is not empty.
bool hasNonEmptyEntry(const FileList& list);

}  // namespace qfx
