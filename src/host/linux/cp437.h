// The PC character set: the glyph every byte shows on a PC text screen, as
// a Unicode code point, and its UTF-8 form for the terminal.
#pragma once

#include <cstddef>
#include <cstdint>

namespace qfx {

// The code point a PC screen shows for the byte; 0 shows as a blank.
char32_t cp437Glyph(uint8_t byte);

// Writes the UTF-8 form of a code point (at most 4 bytes) and returns its
// length; code points above U+10FFFF are not encoded (length 0).
size_t encodeUtf8(char32_t codePoint, char* into);

// The code point of the valid UTF-8 sequence at the start of `bytes` and
// its length, or 0 when the bytes do not begin one of two to four bytes
// (overlong forms, surrogates and values above U+10FFFF are not valid).
size_t decodeUtf8(const uint8_t* bytes, size_t available, char32_t& codePoint);

}  // namespace qfx
