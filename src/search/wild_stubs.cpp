// Temporary: stands in for the wildcard and column matchers until they land.
#include "search/matchers.h"

namespace qfx {

void matchWild(Program&, const uint8_t*, size_t) {}
void matchInColumn(Program&, const uint8_t*, size_t) {}

}  // namespace qfx
