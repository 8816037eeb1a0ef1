// UTF-8 encoding and decoding.
#include "host/utf8.h"

namespace qfx {

namespace {

// Turns code points into UTF-8 bytes and back. The decoder takes multi-byte sequences only, so it
// answers 0 for a plain ASCII byte as well as for malformed input. The search for a text's last
// character steps back over continuation bytes, then has the decoder confirm what it found.
bool isContinuation(uint8_t byte) { return (byte & 0xC0) == 0x80; }

}  // namespace

// No NUL is added after the bytes; U+20AC, for example, gives E2 82 AC.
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
    if (codePoint > 0x10FFFF) return 0;
    into[0] = static_cast<char>(0xF0 | (codePoint >> 18));
    into[1] = static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F));
    into[2] = static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
    into[3] = static_cast<char>(0x80 | (codePoint & 0x3F));
    return 4;
}

// `codePoint` is assigned only on success and keeps its old value when 0 is returned.
size_t decodeUtf8(const uint8_t* bytes, size_t available, char32_t& codePoint) {
    if (available < 2) return 0;
    const uint8_t lead = bytes[0];
    size_t length = 0;
    char32_t value = 0;
    char32_t smallest = 0;
    // C0 and C1 could only begin overlong forms, so two-byte leads start at C2.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        value = lead & 0x1F;
        smallest = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        value = lead & 0x0F;
        smallest = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        value = lead & 0x07;
        smallest = 0x10000;
    } else {
        return 0;
    }
    if (available < length) return 0;
    for (size_t i = 1; i < length; ++i) {
        if (!isContinuation(bytes[i])) return 0;
        value = (value << 6) | (bytes[i] & 0x3F);
    }
    const bool surrogate = value >= 0xD800 && value <= 0xDFFF;
    // E0 80 80 yields 0, below its smallest value 0x800, and F4 90 80 80 yields 0x110000; both are
    // refused.
    if (value < smallest || surrogate || value > 0x10FFFF) return 0;
    codePoint = value;
    return length;
}

size_t lastUtf8Length(const uint8_t* bytes, size_t length) {
    if (length == 0) return 0;
    size_t start = length - 1;
    while (start > 0 && length - start < kLongestUtf8 && isContinuation(bytes[start])) --start;
    char32_t ignored = 0;
    // The sequence must reach the very end: for C3 A9 A9 the decoder uses 2 of the 3 bytes, so the
    // answer is 1.
    if (decodeUtf8(bytes + start, length - start, ignored) == length - start) return length - start;
    return 1;
}

}  // namespace qfx
