// The texts of the host's error codes.
#pragma once

#include <cstdint>

namespace qfx {

// The text for a host error code, or null when it has none.
const char* hostErrorText(uint16_t code);

}  // namespace qfx
