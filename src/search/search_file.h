// Opening, searching and closing one selected file.
#pragma once

#include <cstdint>

#include "host/types.h"

namespace qfx {

class FoundFiles;
struct FileJob;
struct Program;
struct SearchState;

// Opens `name` of the current directory for searching, whose size the run
// counted as `sizeCounted`. True (ok) with `fileOpen` clear means the file
// was skipped.
bool openSearchFile(Program& program, const char* name, const char* realName = nullptr, uint64_t sizeCounted = 0);
// The search loop, until the file is exhausted or a read fails.
void searchFile(SearchState& search);
// Closes the file if one is open, and accounts the records of the file
// searched last (those of a file whose search another thread recorded
// included).
void closeSearchFile(SearchState& search);
// The same for a file whose search the run's end interrupted: it counts
// its records so far and, of its size, only the bytes read.
void closeInterruptedFile(SearchState& search);

// Opens, searches and closes a file the walk found, through the host's
// found-file reader: on a searching thread (`onThread`), or on the main
// thread for a file none of them could take. A searching thread leaves
// alone (false, with nothing done) a file of kMainThreadFileSize bytes or
// more, and one it finds no descriptor to open with: the main thread
// searches those itself.
bool searchFoundFile(SearchState& search, FoundFiles& reader, const FileJob& job, bool onThread);
// Whether the entry `name` of the current directory is one that is never
// searched (the output file, the redirected-strings file, the program's
// own standard output).
bool mustSkip(Program& program, const char* name);
// "%QFX-ERR-reading file NAME: reason" for a file that cannot be opened,
// NAME as the message shows it.
void reportOpenFailure(SearchState& search, const char* shownName, DosError error);

}  // namespace qfx
