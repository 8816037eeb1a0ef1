// Temporary: stands in for file selection until it lands.
#include "select/filters.h"

namespace qfx {

bool excludeTest(Program&) { return false; }

}  // namespace qfx
