// The two non-local exits. An abort is thrown where ESC, Ctrl-C,
// Ctrl-Break or a limit failure is noticed and caught by the driver, which
// runs the abort path; a process end carries the exit code out of the run.
#pragma once

namespace qfx {

struct AbortRequest {};

struct ProcessEnd {
    int code = 0;
};

}  // namespace qfx
