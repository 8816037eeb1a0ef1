// Temporary: stands in for file selection until it lands.
#include "select/file_enum.h"
#include "select/paths.h"
#include "select/totals.h"

namespace qfx {

bool runFileList(Program&) { return true; }
bool processSpec(Program&, const char*) { return true; }
bool changeToPath(Program&, const char*) { return true; }
bool saveEntryDrive(Program&, const char*) { return true; }
bool checkEntryName(Program&) { return true; }
bool isValidNameChar(uint8_t) { return true; }
void addToTotals(Program&, uint64_t) {}

}  // namespace qfx
