// Thrown by a screen whose standard output was closed (the reader of the
// pipe left). The program's main line catches it and ends with the exit
// code the run has so far.
#pragma once

namespace qfx {

struct OutputClosed {};

// Thrown by a screen whose standard output could not be written for
// another reason (a full disk), once it has said so on standard error: the
// run ends with exit code 4, no summary attempted.
struct OutputFailed {};

}  // namespace qfx
