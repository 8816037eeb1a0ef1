// The run screen: a status line on the top row over a scrolling region,
// the page prompt, and the keyboard checks for pause and abort.
#pragma once

#include <cstdint>

#include "host/screen_services.h"

namespace qfx {

struct Program;

struct PagingState {
    uint8_t linesOnPage = 0;
    bool pauseRequested = false;
    // The status line and the output region below it are in place.
    bool regionDefined = false;
    Cell savedTop[kMaxColumns] = {};
    Cell savedBottom[kMaxColumns] = {};
};

void setupScreen(Program& program);
void showStatusMessage(Program& program, const char* text);
void showFileName(Program& program, const char* name);
void countOutputLine(Program& program);
void morePrompt(Program& program);
// ESC or Ctrl-C abort the run; Ctrl-S asks for a pause.
void pollKeyboard(Program& program);
void pollAndPause(Program& program);
void exitPrompt(Program& program);

}  // namespace qfx
