// The switch table and its handlers.
#pragma once

#include <cstddef>
#include <cstdint>

namespace qfx {

struct Program;

// Runs the handler of the switch word (upper-cased, starting with "/").
// A letter that is not in the table fails with no message.
bool dispatchSwitch(Program& program, const char* word, size_t length);

// Whether the switch table has this letter (a capital, "?" or "#").
bool isSwitchLetter(char letter);

// The value of a switch word: the text after its first ":" or "=". False
// when the word has none (or nothing after it).
bool switchValue(const char* word, size_t length, const char*& value, size_t& valueLength);

// The value of /O, /R or /X when it is an absolute Linux path: a "/" right
// after the word's ":" or "=" begins it, and it runs, "/" included and in
// the case typed, to the next blank or the end of the source. Moves the
// tokenizer behind it. False (and nothing moved) for any other word: a
// DOS value ends at a "/", so /O=X.OUT/T is /O=X.OUT and /T.
bool linuxPathValue(Program& program, const char* word, size_t length, const char*& value, size_t& valueLength);
// As switchValue, with the value in the case typed (the word being parsed
// is an upper-cased copy), so that a path keeps the case of its
// directories.
bool typedSwitchValue(const Program& program, const char* word, size_t length, const char*& value, size_t& valueLength);

// A 16-bit number at the start of a value: at least one digit, at most
// 65535.
bool number16(const char* value, size_t length, uint16_t& out);
// A 64-bit number at the start of a value: at least one digit. A number
// beyond 64 bits gives the largest one.
bool number64(const char* value, size_t length, uint64_t& out);
// The word's value read as a 16-bit number; false when it has no value or
// the value is no valid number.
bool switchNumber16(const char* word, size_t length, uint16_t& out);

}  // namespace qfx
