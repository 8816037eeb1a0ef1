// The redirected search-string file of /R: each line of a text file, ended
// by CR LF, becomes one search string.
#pragma once

#include <cstddef>

namespace qfx {

struct Program;

// Opens the file `value` names (null or empty: no name), keeps it open and
// so out of the search until the run ends, and loads its lines as the first
// strings of the list. The list, its count and the store usage start afresh
// with every load, so a later /R replaces the strings of an earlier one.
// A refusal sets exit code 5 and a pending message; a read error is
// reported at once instead. Strings completed before a refusal stay.
bool loadRedirectedStrings(Program& program, const char* value, size_t length);

}  // namespace qfx
