// Telling a text file from a binary one by its first buffer.
#pragma once

namespace qfx {

struct SearchState;

enum class FileClass { Text, Binary };

// Binary when, within the first 8192 bytes, a line holds 134 bytes or more
// before its LF, or a last unterminated piece holds 135 or more. Installs
// the file's extractor; under /X without names a binary file is closed
// again and not counted.
FileClass classifyFile(SearchState& search);

}  // namespace qfx
