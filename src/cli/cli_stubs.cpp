// Temporary: /SINCE and /BEFORE refuse, with no message, until their
// handlers land.
#include "cli/switch_handlers.h"

namespace qfx {

bool handleSince(Program&, const char*, size_t, char) { return false; }
bool handleBefore(Program&, const char*, size_t, char) { return false; }

}  // namespace qfx
