// Many plain strings at once: an index of the strings by their first two
// (folded) bytes lets one pass over a record find every string's matches,
// instead of one scan of the record per string.
#pragma once

#include <cstddef>
#include <cstdint>

namespace qfx {

struct Program;
struct SearchState;

// Below this many strings, one memchr-driven scan per string is faster.
constexpr uint16_t kPlainIndexStrings = 4;

// Tests every string of the list against the current record through the
// record matcher, string by string; a record with more matches than the
// span list holds gets its spans as the indexed test records them, when
// the index is built.
void testStringsOneByOne(SearchState& search);
// The same for plain matching, in one pass over the record: the same
// matches and counts (spans are recorded left to right across strings).
void testStringsIndexed(SearchState& search);
// The same with strings of four bytes or more looked up by their first
// four: one hashed lookup per byte instead of a walk of every string that
// shares the first two (thousands of short strings share few pairs). The
// same matches, recorded in the same order.
void testStringsByQuads(SearchState& search);
// Builds the index for the current string list: for testStringsIndexed,
// or with `quads` for testStringsByQuads.
void buildPlainIndex(Program& program, bool quads = false);
// Builds the index for two or more plainly matched strings (by pairs when
// few, for the spans of a record too full for them), and installs the
// indexed test when they are many: by quads, or on the reference path
// (settings.referencePath) by pairs.
void choosePlainIndex(Program& program);

}  // namespace qfx
