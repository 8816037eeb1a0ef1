// The search strings: linked entries in one fixed 24576-byte store.
// Entry: 2-byte little-endian link, 1-byte length, the bytes, a NUL.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/search_state.h"

namespace qfx {

struct Program;

// The refusals of the list, shown after the usage screen.
inline constexpr char kNoStringsMessage[] = "\r\n%QFX-ERR-No search strings entered";
inline constexpr char kTooManyStringsMessage[] = "\r\n%QFX-ERR-Number of search strings exceeded 4096";
inline constexpr char kStringTooLongMessage[] = "%QFX-ERR-String length exceeds 255 bytes\r\n";
// Strings of several sources that together would run past the store.
inline constexpr char kStoreFullMessage[] = "\r\n%QFX-ERR-Search strings exceed the string store of 24576 bytes";

// Adds the strings of the strings field under the tokenizer, from its
// position; a field that is refused adds nothing.
bool addStringField(Program& program);
// Writes one entry at the append position, upper-cased under foldCase, and
// marks its bytes in searchBytes. Refuses (false, with the pending message)
// a string over 255 bytes, a string beyond the 4096th, or one that would
// run past the store.
bool appendEntry(Program& program, const uint8_t* bytes, size_t length);
void setRequiredMatches(Program& program);
// The strings with a length: those the search tests (empty lines of a
// redirected file and disabled repeats have none).
uint16_t countTestedStrings(const SearchStringList& list);
// Sets the length of every later repeat of a string to 0.
void disableRepeatedStrings(Program& program);

}  // namespace qfx
