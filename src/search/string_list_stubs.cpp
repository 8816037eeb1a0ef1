// Temporary: stands in for the search-string list until it lands.
#include "search/string_list.h"

namespace qfx {

void resetStringList(Program&) {}
bool addStringField(Program&) { return false; }
bool appendEntry(Program&, const uint8_t*, size_t) { return false; }
void setRequiredMatches(Program&) {}
void disableRepeatedStrings(Program&) {}

}  // namespace qfx
