// Temporary: stands in for the file-name wildcard engine until it lands.
#include <cstring>

#include "select/wildcard.h"

namespace qfx {

void buildFindPattern(const char* pattern, char* out) {
    std::strncpy(out, pattern, 12);
    out[12] = '\0';
}
bool matchFileName(Program&, const char*, const char*, bool) { return true; }

}  // namespace qfx
