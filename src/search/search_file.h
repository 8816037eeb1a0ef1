// Opening, searching and closing one selected file.
#pragma once

namespace qfx {

struct Program;

// Opens `name` of the current directory for searching. True (ok) with
// `fileOpen` clear means the file was skipped.
bool openSearchFile(Program& program, const char* name, const char* realName = nullptr);
// The search loop, until the file is exhausted or a read fails.
void searchFile(Program& program);
// Closes the file and accounts its records; nothing when none is open.
void closeSearchFile(Program& program);

}  // namespace qfx
