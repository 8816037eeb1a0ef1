// The two non-local exits. An abort is thrown where ESC, Ctrl-C,
// Ctrl-Break or a limit failure is noticed and caught by the driver, which
// runs the abort path; a process end carries the exit code out of the run.
#pragma once

#include <cstdint>

namespace qfx {

struct Program;

struct AbortRequest {};

struct ProcessEnd {
    int code = 0;
};

// Abandons the current work: ESC, Ctrl-C, Ctrl-Break. Never returns.
[[noreturn]] void abortRun(Program& program);
// A fixed table or buffer position would run past its bound. Never returns.
[[noreturn]] void failLimit(Program& program, uint16_t checkId);

// Identifiers of the limit checks.
enum : uint16_t {
    kLimitPatternPieces = 0x0101,
};

}  // namespace qfx
