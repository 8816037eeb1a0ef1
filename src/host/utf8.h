// UTF-8, as the terminal is sent it and as a user in a UTF-8 locale types
// it: encoding, decoding, and the last character of a typed text.
#pragma once

#include <cstddef>
#include <cstdint>

namespace qfx {

// The longest UTF-8 sequence, in bytes.
constexpr size_t kLongestUtf8 = 4;

// Writes the UTF-8 form of a code point (at most 4 bytes) and returns its
// length; code points above U+10FFFF are not encoded (length 0).
size_t encodeUtf8(char32_t codePoint, char* into);

// The code point of the valid UTF-8 sequence at the start of `bytes` and
// its length, or 0 when the bytes do not begin one of two to four bytes
// (overlong forms, surrogates and values above U+10FFFF are not valid).
size_t decodeUtf8(const uint8_t* bytes, size_t available, char32_t& codePoint);

// The length of the valid multi-byte sequence that ends the `length`
// bytes, or 1 when they end in anything else (0 for no bytes).
size_t lastUtf8Length(const uint8_t* bytes, size_t length);

}  // namespace qfx
