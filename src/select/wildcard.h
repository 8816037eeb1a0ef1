// The own wildcard engine for file names: the 8.3 name match with
// highlight spans, and the match of a real name.
#pragma once

#include <cstdint>
#include <string_view>

namespace qfx {

struct Program;

// Whether `name` matches `pattern`; with `recordSpans` the matched literal
// runs are recorded as match spans (positions within the name).
bool matchFileName(Program& program, const char* pattern, const char* name, bool recordSpans);
// Whether the real name `name` matches `pattern` (upper case) as one
// string, with the same wildcards: "*" runs over any characters, dots
// included, and a to z match A to Z.
bool matchRealName(const char* pattern, std::string_view name);

}  // namespace qfx
