// The own wildcard engine for file names: the host pattern that selects a
// superset, and the exact name match with highlight spans.
#pragma once

#include <cstdint>

namespace qfx {

struct Program;

// Builds the host find pattern for a name pattern of at most 12
// characters into `out` (13 bytes).
void buildFindPattern(const char* pattern, char* out);
// Whether `name` matches `pattern`; with `recordSpans` the matched literal
// runs are recorded as match spans (positions within the name).
bool matchFileName(Program& program, const char* pattern, const char* name, bool recordSpans);

}  // namespace qfx
