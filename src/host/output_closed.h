// Thrown by a screen whose standard output was closed (the reader of the
// pipe left). The program's main line catches it and ends with the exit
// code the run has so far.
#pragma once

namespace qfx {

struct OutputClosed {};

}  // namespace qfx
