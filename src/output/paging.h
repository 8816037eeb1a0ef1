// The run screen: a status line on the top row over a scrolling region,
// the page prompt, and the keyboard checks for pause and abort.
#pragma once

#include <cstdint>

namespace qfx {

struct OutputProgram;

// On a plain screen the status line and the prompts show nothing and the
// prompts do not wait; where no one can answer (the process has been asked
// to end), the prompts neither show nor wait.
void setupScreen(OutputProgram& program);
// The message centred on the status line, the version at its end; on a
// row too narrow for all of them without overlap, the version and then the
// file-name field give the message room.
void showStatusMessage(OutputProgram& program, const char* text);
// At most 12 characters of the name, in columns 0 to 15 of the status line
// (fewer where a narrow row gives the field to the message).
void showFileName(OutputProgram& program, const char* name);
// Nothing when paging is off; the page prompt after every page.
void countOutputLine(OutputProgram& program);
// ESC aborts the run (no exit prompt follows); any other key goes on.
void morePrompt(OutputProgram& program);
// ESC or Ctrl-C abort the run; Ctrl-S asks for a pause. One keyAvailable
// test when no key waits.
void pollKeyboard(OutputProgram& program);
// Any key ends a pause, ESC included.
void pollAndPause(OutputProgram& program);
void exitPrompt(OutputProgram& program);

// The default page from the screen's rows (two short of them), and the page
// itself when it is the default page.
void followScreenRows(OutputProgram& program);
// After the screen changed its size (kScreenResized): the pages follow it,
// and the status line and the output region are laid out again.
void fitScreen(OutputProgram& program);

}  // namespace qfx
