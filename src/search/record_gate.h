// The record gate: what of a record that is to be shown goes to the output.
#pragma once

namespace qfx {

struct Program;

// Header when due, nothing more under /T, line number, then the body: the
// window, the first word under /BN or /BF, or the record. False only when
// the first word could not be written to the output file.
bool printMatchingRecord(Program& program);

}  // namespace qfx
