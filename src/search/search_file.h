// Opening, searching and closing one selected file.
#pragma once

#include <cstdint>

#include "host/types.h"

namespace qfx {

class FoundFiles;
struct FileJob;
struct Program;

// Opens `name` of the current directory for searching, whose size the run
// counted as `sizeCounted`. True (ok) with `fileOpen` clear means the file
// was skipped.
bool openSearchFile(Program& program, const char* name, const char* realName = nullptr, uint64_t sizeCounted = 0);
// The search loop, until the file is exhausted or a read fails.
void searchFile(Program& program);
// Closes the file if one is open, and accounts the records of the file
// searched last (those of a file whose search another thread recorded
// included).
void closeSearchFile(Program& program);
// The same for a file whose search the run's end interrupted: it counts
// its records so far and, of its size, only the bytes read.
void closeInterruptedFile(Program& program);

// Opens, searches and closes a file the walk found, through the host's
// found-file reader: on a searching thread (`onThread`), or on the main
// thread for a file none of them could take. A searching thread leaves
// alone (false, with nothing done) a file of kMainThreadFileSize bytes or
// more, and one it finds no descriptor to open with: the main thread
// searches those itself.
bool searchFoundFile(Program& program, FoundFiles& reader, const FileJob& job, bool onThread);
// Whether the entry `name` of the current directory is one that is never
// searched (the output file, the redirected-strings file, the program's
// own standard output).
bool mustSkip(Program& program, const char* name);
// "%QFX-ERR-reading file NAME: reason" for a file that cannot be opened
// (`realName` for the real path).
void reportOpenFailure(Program& program, const char* name, const char* realName, DosError error);

}  // namespace qfx
