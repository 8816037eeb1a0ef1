// Temporary: stands in for file selection until it lands.
#include "select/file_enum.h"
#include "select/paths.h"

namespace qfx {

bool runFileList(Program&) { return true; }
bool changeToPath(Program&, const char*) { return true; }

}  // namespace qfx
