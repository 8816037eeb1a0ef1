// The default run driver and the enumeration of one file specification.
#pragma once

namespace qfx {

struct Program;

bool runFileList(Program& program);
// Enumerates and handles the files matching the file-name part `pattern`
// in the current directory.
bool processSpec(Program& program, const char* pattern);

}  // namespace qfx
