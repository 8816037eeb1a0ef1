// The PC character set: the glyph every byte shows on a PC text screen, as
// a Unicode code point (sent to the terminal in its UTF-8 form).
#pragma once

#include <cstdint>

#include "host/utf8.h"

namespace qfx {

// The code point a PC screen shows for the byte; 0 shows as a blank.
char32_t cp437Glyph(uint8_t byte);

}  // namespace qfx
