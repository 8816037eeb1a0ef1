// Drive and directory changes, the entry drive, and the name check.
#pragma once

#include <cstddef>
#include <cstdint>

#include "host/dos_services.h"

namespace qfx {

struct Program;

// Makes the drive part and the directory part of `path` current: a path
// the user typed, or with NameOrder::Shown one the program saved from the
// host's own text of a current directory.
bool changeToPath(Program& program, const char* path, NameOrder order = NameOrder::Typed);
bool saveEntryDrive(Program& program, const char* entry);
// Tests FindRecord.name; writes the messages when it is invalid.
bool checkEntryName(Program& program);
// Records where a typed file lies, for telling it apart from the files
// searched: `name` (kTypedNameSize) gets the part after the last backslash
// or colon, `directory` (kDirTextSize) the drive and directory it names,
// found by changing there and back. A change that fails prints its own
// message, and the directory recorded is then the current one. A Linux
// path ("/tmp/found.txt") records its last name and no directory.
void recordFileLocation(Program& program, const char* path, size_t length, char* name, char* directory);
// The file-name part of an entry text: after its last "\", or after its
// first ":" when it has no "\"; the whole text when it has neither.
const char* fileNamePart(const char* entry);

}  // namespace qfx
