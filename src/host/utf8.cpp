// UTF-8 encoding and decoding.
#include "host/utf8.h"

#include "scan/utf8_text.h"

namespace qfx {

namespace {

// Converts between code points and UTF-8 bytes, and measures the character that ends a text.
// Encoding picks the shortest form by range, while decoding leaves the validity check to
// utf8SequenceAt and then only gathers the payload bits. lastUtf8Length steps back to a likely
// lead byte and lets decodeUtf8 confirm it.
bool isContinuation(uint8_t byte) { return (byte & 0xC0) == 0x80; }

}  // namespace

size_t encodeUtf8(char32_t codePoint, char* into) {
    if (codePoint < 0x80) {
        into[0] = static_cast<char>(codePoint);
        return 1;
    }
    if (codePoint < 0x800) {
        into[0] = static_cast<char>(0xC0 | (codePoint >> 6));
        into[1] = static_cast<char>(0x80 | (codePoint & 0x3F));
        return 2;
    }
    if (codePoint < 0x10000) {
        into[0] = static_cast<char>(0xE0 | (codePoint >> 12));
        into[1] = static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        into[2] = static_cast<char>(0x80 | (codePoint & 0x3F));
        return 3;
    }
    // Tested before any byte is stored, so a refused code point leaves the buffer untouched.
    if (codePoint > 0x10FFFF) return 0;
    into[0] = static_cast<char>(0xF0 | (codePoint >> 18));
    into[1] = static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F));
    into[2] = static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
    into[3] = static_cast<char>(0x80 | (codePoint & 0x3F));
    return 4;
}

size_t decodeUtf8(const uint8_t* bytes, size_t available, char32_t& codePoint) {
    // Well-formed as the search's text blocks take it, so a character shown
    // whole is one the search counted as text.
    if (available < 2) return 0;
    const int length = utf8SequenceAt(bytes, 0, available);
    if (length <= 0) return 0;
    // Indexed by sequence length, giving the payload bits of the lead byte. For C3 A9 the length
    // is 2: C3 & 1F is 3, and (3 << 6) | 29 gives E9.
    static constexpr uint8_t kLeadBits[] = {0, 0, 0x1F, 0x0F, 0x07};
    char32_t value = bytes[0] & kLeadBits[length];
    for (int i = 1; i < length; ++i) value = (value << 6) | (bytes[i] & 0x3F);
    codePoint = value;
    return static_cast<size_t>(length);
}

size_t lastUtf8Length(const uint8_t* bytes, size_t length) {
    if (length == 0) return 0;
    size_t start = length - 1;
    while (start > 0 && length - start < kLongestUtf8 && isContinuation(bytes[start])) --start;
    char32_t ignored = 0;
    // The sequence must reach exactly to the end. For C3 A9 A9 the walk stops at C3, but decoding
    // covers 2 of the 3 bytes, so the answer is 1.
    if (decodeUtf8(bytes + start, length - start, ignored) == length - start) return length - start;
    return 1;
}

}  // namespace qfx
