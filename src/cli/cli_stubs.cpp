// Temporary: the switch handlers refuse until they land.
#include "cli/switch_handlers.h"

namespace qfx {

bool handleAllText(Program&, const char*, size_t, char) { return false; }
bool handleListing(Program&, const char*, size_t, char) { return false; }
bool handleGraphics(Program&, const char*, size_t, char) { return false; }
bool handleSkipLong(Program&, const char*, size_t, char) { return false; }
bool handleWindow(Program&, const char*, size_t, char) { return false; }
bool handleColumn(Program&, const char*, size_t, char) { return false; }
bool handleDelimiter(Program&, const char*, size_t, char) { return false; }
bool handleExact(Program&, const char*, size_t, char) { return false; }
bool handleWild(Program&, const char*, size_t, char) { return false; }
bool handleMode(Program&, const char*, size_t, char) { return false; }
bool handleFilesOnly(Program&, const char*, size_t, char) { return false; }
bool handleAttributes(Program&, const char*, size_t, char) { return false; }
bool handleMinimum(Program&, const char*, size_t, char) { return false; }
bool handleMaximum(Program&, const char*, size_t, char) { return false; }
bool handleSubdirectories(Program&, const char*, size_t, char) { return false; }
bool handleDosWildcards(Program&, const char*, size_t, char) { return false; }
bool handleExclude(Program&, const char*, size_t, char) { return false; }
bool handleSince(Program&, const char*, size_t, char) { return false; }
bool handleBefore(Program&, const char*, size_t, char) { return false; }
bool handleRedirect(Program&, const char*, size_t, char) { return false; }
bool handleHighlight(Program&, const char*, size_t, char) { return false; }
bool handleJustMatches(Program&, const char*, size_t, char) { return false; }
bool handleNames(Program&, const char*, size_t, char) { return false; }
bool handleOutput(Program&, const char*, size_t, char) { return false; }
bool handlePause(Program&, const char*, size_t, char) { return false; }
bool handleTotals(Program&, const char*, size_t, char) { return false; }
bool handleHelp(Program&, const char*, size_t, char) { return false; }
bool handleLineNumbers(Program&, const char*, size_t, char) { return false; }

}  // namespace qfx
