// The program's main line and its two ways out of the middle of the work.
#pragma once

#include <cstdint>

namespace qfx {

struct Program;

// Start-up steps: time, screen, attributes, environment, directories,
// Ctrl-Break. Returns whether the command line made a complete request.
bool startUp(Program& program);
// The argument phase for an incomplete request; true when a run follows.
bool argumentPhase(Program& program);
void runPhase(Program& program);
// Summary, closing, directories, exit prompt, Ctrl-Break state.
void finishRun(Program& program);
// Abandons the current work: ESC, Ctrl-C, Ctrl-Break. Never returns.
[[noreturn]] void abortRun(Program& program);
// A fixed table or buffer position would run past its bound. Never returns.
[[noreturn]] void failLimit(Program& program, uint16_t checkId);

// Identifiers of the limit checks.
enum : uint16_t {
    kLimitPatternPieces = 0x0101,
};

}  // namespace qfx
