// The usage screen and the documentation.
#pragma once

namespace qfx {

struct Program;

// The 23-line usage screen, through the output channel (so into the output
// file under /O).
void showUsage(Program& program);
// The documentation: into the output file in one write when it is open,
// else (or when that write fails) on the screen, paged.
void showDocumentation(Program& program);

}  // namespace qfx
