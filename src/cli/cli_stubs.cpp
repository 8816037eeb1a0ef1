// Temporary: /R refuses, with no message, until its handler lands.
#include "cli/switch_handlers.h"

namespace qfx {

bool handleRedirect(Program&, const char*, size_t, char) { return false; }

}  // namespace qfx
