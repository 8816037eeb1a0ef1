// How common each byte value is in mixed text, program sources and
// executables (log-scaled, 0 never seen, 255 the most common), for
// choosing the bytes of a string that a filter looks for.
#pragma once

#include <cstdint>

namespace qfx {

extern const uint8_t kByteCommonness[256];

}  // namespace qfx
