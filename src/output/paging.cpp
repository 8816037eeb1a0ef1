// The run screen: the status line on the top row over a scrolling output
// region, the page prompt after every page, and the keyboard polls that
// pause (Ctrl-S) or abort (ESC, Ctrl-C) the run. A plain screen (a pipe or
// a file) shows none of the status line and prompts, and never waits.
#include "output/paging.h"

#include <algorithm>

#include "core/version.h"
#include "core/abort.h"
#include "core/exits.h"
#include "core/program.h"

namespace qfx {

namespace {

constexpr int kFileNameColumns = 16;
constexpr int kFileNameMax = 12;
const char kQuitMessage[] = "Hit ESC to Quit";
const char kMoreMessage[] = "Hit any key for more (ESC to Quit)";
const char kExitMessage[] = "Hit Any KEY to EXIT";

struct CursorPosition {
    int row = 0;
    int column = 0;
};

CursorPosition noteCursor(ScreenServices& screen) {
    CursorPosition at;
    screen.cursor(at.row, at.column);
    return at;
}

// Back to the output region (when the run screen is up) and the cursor
// where it was noted.
void returnToOutput(Program& program, const CursorPosition& at) {
    ScreenServices& screen = program.screen;
    screen.setAttribute(program.attributes.normalAttr);
    if (program.paging.regionDefined) screen.addressWindow();
    screen.setCursor(at.row, at.column);
}

// Waits for one key; kNoKey when none can ever come.
int waitForKey(ScreenServices& screen) {
    screen.flush();
    return screen.readKey();
}

bool isAbortKey(int key) { return key == kKeyEscape || key == kKeyCtrlC; }

void fillRow(ScreenServices& screen, int row, int fromColumn, uint8_t attr) {
    screen.setCursor(row, fromColumn);
    screen.fillCells(' ', attr, screen.columns() - fromColumn);
}

// The text centred on `row`, in the status attribute.
void writeCentredOnRow(Program& program, int row, const char* text) {
    ScreenServices& screen = program.screen;
    screen.setAttribute(program.attributes.statusAttr);
    screen.setCursor(row, 0);
    screen.writeCentred(text, screen.columns());
}

}  // namespace

void setupScreen(Program& program) {
    ScreenServices& screen = program.screen;
    if (screen.isPlain()) return;
    const CursorPosition at = noteCursor(screen);
    fillRow(screen, 0, 0, program.attributes.statusAttr);
    showStatusMessage(program, kQuitMessage);
    program.settings.defaultPageLength = static_cast<uint8_t>(screen.rows() - 2);
    screen.defineWindow(1, screen.rows() - 1);
    screen.addressWindow();
    program.paging.regionDefined = true;
    // The same place on the screen, counted from the region; a cursor on
    // the top row goes to the region's first row.
    screen.setCursor(std::max(at.row - 1, 0), at.column);
}

void showStatusMessage(Program& program, const char* text) {
    ScreenServices& screen = program.screen;
    if (screen.isPlain()) return;
    const CursorPosition at = noteCursor(screen);
    screen.addressWholeScreen();
    // While the run is on, columns 0 to 15 keep the file name.
    const int from = program.settings.usagePhase ? 0 : kFileNameColumns;
    fillRow(screen, 0, from, program.attributes.statusAttr);
    writeCentredOnRow(program, 0, text);
    screen.setCursor(0, 0);
    screen.writeRightAligned(kVersionText, screen.columns());
    returnToOutput(program, at);
}

void showFileName(Program& program, const char* name) {
    ScreenServices& screen = program.screen;
    if (screen.isPlain()) return;
    const CursorPosition at = noteCursor(screen);
    screen.addressWholeScreen();
    screen.setCursor(0, 0);
    screen.fillCells(' ', program.attributes.statusAttr, kFileNameColumns);
    screen.setAttribute(program.attributes.statusAttr);
    for (int i = 0; i < kFileNameMax && name[i] != '\0'; ++i) screen.writeChar(static_cast<uint8_t>(name[i]));
    returnToOutput(program, at);
}

void countOutputLine(Program& program) {
    const uint8_t pageLength = program.settings.pageLength;
    if (pageLength == 0) return;
    PagingState& paging = program.paging;
    ++paging.linesOnPage;
    if (paging.linesOnPage < pageLength) return;
    // Counted afresh before the wait: a break that ends the run at the
    // prompt must not leave a full page that prompts again at once.
    paging.linesOnPage = 0;
    morePrompt(program);
}

void morePrompt(Program& program) {
    ScreenServices& screen = program.screen;
    if (screen.isPlain()) return;
    PagingState& paging = program.paging;
    const ScreenAttributes& attrs = program.attributes;
    const int bottom = screen.rows() - 1;
    const CursorPosition at = noteCursor(screen);
    screen.addressWholeScreen();
    // The status line is blanked while the prompt is up.
    screen.saveRow(0, paging.savedTop);
    fillRow(screen, 0, 0, attrs.normalAttr);
    screen.saveRow(bottom, paging.savedBottom);
    fillRow(screen, bottom, 0, attrs.statusAttr);
    writeCentredOnRow(program, bottom, kMoreMessage);
    screen.setAttribute(attrs.normalAttr);

    int key = kNoKey;
    try {
        key = waitForKey(screen);
    } catch (const AbortRequest&) {
        // Ctrl-C or Ctrl-Break at the prompt: the screen goes back to what
        // it was, status line included, so the abort prints in the output
        // region as after a break anywhere else, and the exit prompt finds
        // its status line on the top row.
        screen.restoreRow(bottom, paging.savedBottom);
        screen.restoreRow(0, paging.savedTop);
        returnToOutput(program, at);
        throw;
    }
    screen.restoreRow(bottom, paging.savedBottom);
    if (key == kKeyEscape) {
        // No exit prompt after this; the top row stays blank and the whole
        // screen scrolls for what the abort still prints, from where the
        // output stood.
        program.settings.pageLength = 0;
        screen.setCursor(paging.regionDefined ? at.row + 1 : at.row, at.column);
        abortRun(program);
    }
    screen.restoreRow(0, paging.savedTop);
    returnToOutput(program, at);
}

void pollKeyboard(Program& program) {
    ScreenServices& screen = program.screen;
    // Called before every byte printed: no key waiting costs one test.
    if (!screen.keyAvailable()) return;
    const int key = screen.readKey();
    if (isAbortKey(key)) abortRun(program);
    if (key == kKeyCtrlS) program.paging.pauseRequested = true;
}

void pollAndPause(Program& program) {
    pollKeyboard(program);
    PagingState& paging = program.paging;
    if (!paging.pauseRequested) return;
    // Any key ends the pause, ESC included.
    waitForKey(program.screen);
    paging.pauseRequested = false;
}

void exitPrompt(Program& program) {
    ScreenServices& screen = program.screen;
    if (screen.isPlain()) return;
    showStatusMessage(program, kExitMessage);
    waitForKey(screen);
}

}  // namespace qfx
