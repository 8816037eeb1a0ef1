// Which bytes a well-formed UTF-8 sequence makes text: the block cutter
// and the block counters both ask here, so they agree byte for byte.
#pragma once

#include <cstddef>
#include <cstdint>

namespace qfx {

// The sequence at a position cannot be told before the end of what may be
// read.
constexpr int kUtf8CutShort = -1;

// The length of the well-formed UTF-8 sequence of two to four bytes that
// begins at `p` (no overlong form, no surrogate, nothing above U+10FFFF),
// 0 when none does, or kUtf8CutShort when the bytes before `end` begin
// one that `end` cuts off.
inline int utf8SequenceAt(const uint8_t* bytes, size_t p, size_t end) {
    const uint8_t lead = bytes[p];
    if (lead < 0xC2 || lead > 0xF4) return 0;
    int length = 4;
    uint8_t low = 0x80;
    uint8_t high = 0xBF;
    if (lead < 0xE0) {
        length = 2;
    } else if (lead < 0xF0) {
        length = 3;
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else {
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    }
    for (int k = 1; k < length; ++k) {
        if (p + static_cast<size_t>(k) >= end) return kUtf8CutShort;
        const uint8_t next = bytes[p + static_cast<size_t>(k)];
        if (next < low || next > high) return 0;
        low = 0x80;
        high = 0xBF;
    }
    return length;
}

}  // namespace qfx
