// Temporary: stands in for rendering, paging and the summary until they land.
#include "output/paging.h"
#include "output/render.h"
#include "output/summary.h"

namespace qfx {

// Empty bodies let callers such as screenLinePrinter run without pausing or counting lines; the
// two that return a bool report success.
void setupAttributes(Program&) {}
bool printMatchingRecord(Program&) { return true; }
void printFileHeader(Program&) {}
bool printRecordText(Program&, const uint8_t*) { return true; }
void rebaseSpans(Program&, uint16_t) {}
void setupScreen(Program&) {}
void showStatusMessage(Program&, const char*) {}
void showFileName(Program&, const char*) {}
void pollKeyboard(Program&) {}
void pollAndPause(Program&) {}
void countOutputLine(Program&) {}
void exitPrompt(Program&) {}
void printSummary(Program&) {}
// The terminator leaves an empty string for the caller to read; `out` needs room for at least one
// byte.
void groupDigits(uint64_t, char* out) { out[0] = '\0'; }
void printCount13(Program&, uint64_t) {}

}  // namespace qfx
