// Finding the next byte the line printer moves the column for in its own
// way (BEL, BS, TAB, LF, CR), so the text between goes out as one run.
#pragma once

#include <cstddef>
#include <cstdint>

namespace qfx {

constexpr bool isLineControl(uint8_t ch) { return ch < 14 && ((0x2780U >> ch) & 1U) != 0; }

// The first line control in [from, limit), or `limit`; reads no byte at or
// after `limit`. The scalar one is the reference.
size_t findLineControlScalar(const uint8_t* bytes, size_t from, size_t limit);
size_t findLineControl(const uint8_t* bytes, size_t from, size_t limit);

}  // namespace qfx
