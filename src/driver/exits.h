// The two non-local exits. An abort is thrown where ESC, Ctrl-C,
// Ctrl-Break or a limit failure is noticed and caught by the driver, which
// runs the abort path; a process end carries the exit code out of the run.
#pragma once

namespace qfx {

struct AbortRequest {};

// A negative code ends the process with the exit code the run has so far
// (the host does this when its standard output was closed).
struct ProcessEnd {
    // Standard output failed otherwise (a full disk): the code of an output
    // that fails.
    static constexpr int kOutputFailed = 4;
    int code = -1;
};

}  // namespace qfx
