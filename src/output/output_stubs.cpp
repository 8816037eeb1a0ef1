// Temporary: stands in for rendering, paging and the summary until they land.
#include "output/paging.h"
#include "output/render.h"
#include "output/summary.h"

namespace qfx {

void setupAttributes(Program&) {}
void setupScreen(Program&) {}
void pollKeyboard(Program&) {}
void pollAndPause(Program&) {}
void countOutputLine(Program&) {}
void exitPrompt(Program&) {}
void printSummary(Program&) {}

}  // namespace qfx
