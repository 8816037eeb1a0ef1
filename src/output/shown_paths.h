// How paths of files and directories are shown: as the 8.3 texts the run
// works with, or, when `realNames` is set, as real paths quoted for a
// shell (relative to the start directory on C:, absolute elsewhere).
#pragma once

#include <cstddef>

namespace qfx {

struct OutputProgram;
struct SearchState;

// The header line of a file: "--------  ", its directory and its name,
// CR LF, into `out` (kShownPathSize bytes); returns the length. The
// directory and the name are the 8.3 texts, or with `realNames` the real
// ones, which are quoted. It uses nothing but what it is given, so it can
// be formed wherever the file is searched.
size_t formatFileHeader(bool realNames, const char* directory, const char* name, char* out);

// The header line of the file being searched, `name` (real name
// `realName`), in the search's path text: in the directory it was found
// in (ReadBuffer::directory), or else in the current directory of the
// source it is read from.
const char* fileHeaderOf(SearchState& search, const char* name, const char* realName);
// The file being searched in a message: its 8.3 name, or its real path.
const char* shownSearchedName(SearchState& search, const char* name, const char* realName);
// The entry `name` of the current directory in a message: its 8.3 name,
// or its real path.
const char* shownFileName(OutputProgram& program, const char* name, const char* realName);
// The current directory as its directory line shows it: `dosText` (its
// 8.3 text), or its real path ("./" for the start directory).
const char* shownDirectory(OutputProgram& program, const char* dosText);
// The real path of the subdirectory `realName` of the current directory
// (null: of its parent) as a directory line would show it.
const char* realDirectoryPathOf(OutputProgram& program, const char* realName);

}  // namespace qfx
