// Leaving the current work by the abort path: ESC, Ctrl-C, Ctrl-Break and
// the limit failures.
#pragma once

#include <cstdint>

namespace qfx {

struct OutputProgram;

// Abandons the current work: ESC, Ctrl-C, Ctrl-Break. Never returns.
[[noreturn]] void abortRun(OutputProgram& program);
// A fixed table or buffer position would run past its bound. Never returns.
[[noreturn]] void failLimit(OutputProgram& program, uint16_t checkId);

// Identifiers of the limit checks.
enum : uint16_t {
    kLimitPatternPieces = 0x0101,
};

}  // namespace qfx
