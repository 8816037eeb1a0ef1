// The run screen: a status line on the top row over a scrolling region,
// the page prompt, and the keyboard checks for pause and abort.
#pragma once

#include <cstdint>

namespace qfx {

struct Program;

// On a plain screen the status line and the prompts show nothing and the
// prompts do not wait.
void setupScreen(Program& program);
void showStatusMessage(Program& program, const char* text);
// At most 12 characters of the name, in columns 0 to 15 of the status line.
void showFileName(Program& program, const char* name);
// Nothing when paging is off; the page prompt after every page.
void countOutputLine(Program& program);
// ESC aborts the run (no exit prompt follows); any other key goes on.
void morePrompt(Program& program);
// ESC or Ctrl-C abort the run; Ctrl-S asks for a pause. One keyAvailable
// test when no key waits.
void pollKeyboard(Program& program);
// Any key ends a pause, ESC included.
void pollAndPause(Program& program);
void exitPrompt(Program& program);

}  // namespace qfx
