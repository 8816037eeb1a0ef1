// The record gate: what of a record that is to be shown goes to the output.
#pragma once

namespace qfx {

struct SearchState;

// Header when due, nothing more under /T, line number, then the body: the
// window, the first word under /BN or /BF, or the record. False only when
// the first word could not be written to the output file.
bool printMatchingRecord(SearchState& search);
// Whether the gate still has the file's header to print (or, under /N and
// /J, to mark as printed).
bool fileHeaderDue(const SearchState& search);

}  // namespace qfx
