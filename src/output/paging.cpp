// The run screen: the status line on the top row over a scrolling output
// region, the page prompt after every page, and the keyboard polls that
// pause (Ctrl-S) or abort (ESC, Ctrl-C) the run. A plain screen (a pipe or
// a file) shows none of the status line and prompts, and never waits.
#include "output/paging.h"

#include <algorithm>
#include <cstring>

#include "core/abort.h"
#include "core/exits.h"
#include "core/program.h"
#include "core/version.h"

namespace qfx {

namespace {

constexpr int kFileNameColumns = 16;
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
void returnToOutput(OutputProgram& program, const CursorPosition& at) {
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

// Waits for one key; a change of the screen's size meanwhile is followed,
// and the wait goes on.
int waitForKeyFollowingSize(OutputProgram& program) {
    for (;;) {
        const int key = waitForKey(program.screen);
        if (key != kScreenResized) return key;
        fitScreen(program);
    }
}

bool isAbortKey(int key) { return key == kKeyEscape || key == kKeyCtrlC; }

void fillRow(ScreenServices& screen, int row, int fromColumn, uint8_t attr) {
    screen.setCursor(row, fromColumn);
    screen.fillCells(' ', attr, screen.columns() - fromColumn);
}

// The text centred on `row`, in the status attribute.
void writeCentredOnRow(OutputProgram& program, int row, const char* text) {
    ScreenServices& screen = program.screen;
    screen.setAttribute(program.attributes.statusAttr);
    screen.setCursor(row, 0);
    screen.writeCentred(text, screen.columns());
}

// Where the parts of the status line go.
struct StatusLayout {
    int nameColumns = 0;  // the file-name field, from column 0
    int messageColumn = 0;
    bool version = true;  // the version text at the end of the row
};

// The message is centred over the whole row as long as it clears the name
// field and the version; else it is centred between them; a row too narrow
// for that drops the version, and then narrows the name field, so the
// message (what the user is asked to do) stays whole where it fits at all.
StatusLayout statusLayout(int width, int messageLength, bool nameField) {
    const int version = static_cast<int>(std::strlen(kVersionText)) + 1;  // with a blank before it
    StatusLayout layout;
    layout.nameColumns = nameField ? kFileNameColumns : 0;
    const int centred = (width - messageLength) / 2;
    if (centred >= layout.nameColumns && centred + messageLength <= width - version) {
        layout.messageColumn = centred;
        return layout;
    }
    const int between = width - version - layout.nameColumns;
    if (between >= messageLength) {
        layout.messageColumn = layout.nameColumns + (between - messageLength) / 2;
        return layout;
    }
    layout.version = false;
    const int beside = width - layout.nameColumns;
    if (beside >= messageLength) {
        layout.messageColumn = layout.nameColumns + (beside - messageLength) / 2;
        return layout;
    }
    layout.nameColumns = std::max(0, std::min(layout.nameColumns, width - messageLength));
    layout.messageColumn = layout.nameColumns;
    return layout;
}

StatusLayout currentStatusLayout(OutputProgram& program) {
    const char* message = program.paging.statusMessage;
    const int length = message != nullptr ? static_cast<int>(std::strlen(message)) : 0;
    return statusLayout(program.screen.columns(), length, !program.settings.usagePhase);
}

// The name field of the status line; the whole screen is addressed. A
// narrowed field keeps one blank before the message.
void drawFileName(OutputProgram& program, const StatusLayout& layout) {
    ScreenServices& screen = program.screen;
    screen.setCursor(0, 0);
    screen.fillCells(' ', program.attributes.statusAttr, layout.nameColumns);
    screen.setAttribute(program.attributes.statusAttr);
    const int shown = layout.nameColumns < kFileNameColumns ? layout.nameColumns - 1 : kFileNameMax;
    const char* name = program.paging.statusName;
    for (int i = 0; i < shown && name[i] != '\0'; ++i) screen.writeChar(static_cast<uint8_t>(name[i]));
}

// The message and the version; the whole screen is addressed.
void drawStatusMessage(OutputProgram& program, const StatusLayout& layout) {
    ScreenServices& screen = program.screen;
    fillRow(screen, 0, layout.nameColumns, program.attributes.statusAttr);
    screen.setAttribute(program.attributes.statusAttr);
    screen.setCursor(0, layout.messageColumn);
    screen.writeString(program.paging.statusMessage);
    if (!layout.version) return;
    screen.setCursor(0, 0);
    screen.writeRightAligned(kVersionText, screen.columns());
}

uint8_t pageForRows(int rows) { return static_cast<uint8_t>(std::clamp(rows - 2, 0, 255)); }

}  // namespace

void followScreenRows(OutputProgram& program) {
    RunSettings& settings = program.settings;
    settings.defaultPageLength = pageForRows(program.screen.rows());
    if (settings.pageFollowsScreen) settings.pageLength = settings.defaultPageLength;
}

void setupScreen(OutputProgram& program) {
    ScreenServices& screen = program.screen;
    if (screen.isPlain()) return;
    const CursorPosition at = noteCursor(screen);
    fillRow(screen, 0, 0, program.attributes.statusAttr);
    showStatusMessage(program, kQuitMessage);
    followScreenRows(program);
    screen.defineWindow(1, screen.rows() - 1);
    screen.addressWindow();
    program.paging.regionDefined = true;
    // The same place on the screen, counted from the region; a cursor on
    // the top row goes to the region's first row.
    screen.setCursor(std::max(at.row - 1, 0), at.column);
}

void showStatusMessage(OutputProgram& program, const char* text) {
    ScreenServices& screen = program.screen;
    if (screen.isPlain()) return;
    program.paging.statusMessage = text;
    const StatusLayout layout = currentStatusLayout(program);
    const CursorPosition at = noteCursor(screen);
    screen.addressWholeScreen();
    // While the run is on, columns 0 to 15 keep the file name (drawn again
    // in the field this message leaves it).
    if (layout.nameColumns > 0) drawFileName(program, layout);
    drawStatusMessage(program, layout);
    returnToOutput(program, at);
}

void showFileName(OutputProgram& program, const char* name) {
    ScreenServices& screen = program.screen;
    if (screen.isPlain()) return;
    char* kept = program.paging.statusName;
    std::strncpy(kept, name, kFileNameMax);
    kept[kFileNameMax] = '\0';
    const StatusLayout layout = currentStatusLayout(program);
    const CursorPosition at = noteCursor(screen);
    screen.addressWholeScreen();
    drawFileName(program, layout);
    returnToOutput(program, at);
}

void fitScreen(OutputProgram& program) {
    ScreenServices& screen = program.screen;
    followScreenRows(program);
    if (!program.paging.regionDefined) return;
    const CursorPosition at = noteCursor(screen);
    screen.addressWholeScreen();
    const StatusLayout layout = currentStatusLayout(program);
    drawFileName(program, layout);
    if (program.paging.statusMessage != nullptr) drawStatusMessage(program, layout);
    screen.defineWindow(1, screen.rows() - 1);
    returnToOutput(program, at);
}

void countOutputLine(OutputProgram& program) {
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

namespace {

// The page prompt on the last row, over that row's cells, saved first;
// the save area's cells past the row's end are blank, in case the screen
// grows before they are put back.
void putUpMorePrompt(OutputProgram& program, int bottom) {
    ScreenServices& screen = program.screen;
    Cell* saved = program.paging.savedBottom;
    screen.saveRow(bottom, saved);
    std::fill(saved + std::min(screen.columns(), kMaxColumns), saved + kMaxColumns, Cell{});
    fillRow(screen, bottom, 0, program.attributes.statusAttr);
    writeCentredOnRow(program, bottom, kMoreMessage);
    screen.setAttribute(program.attributes.normalAttr);
}

}  // namespace

void morePrompt(OutputProgram& program) {
    ScreenServices& screen = program.screen;
    if (screen.isPlain() || !screen.userCanAnswer()) return;
    PagingState& paging = program.paging;
    const ScreenAttributes& attrs = program.attributes;
    int bottom = screen.rows() - 1;
    CursorPosition at = noteCursor(screen);
    screen.addressWholeScreen();
    // The status line is blanked while the prompt is up.
    screen.saveRow(0, paging.savedTop);
    fillRow(screen, 0, 0, attrs.normalAttr);
    putUpMorePrompt(program, bottom);

    int key = kNoKey;
    bool resized = false;
    try {
        for (;;) {
            key = waitForKey(screen);
            if (key != kScreenResized) break;
            // The rows kept their places relative to the prompt's row, now
            // wherever the cursor stands: the row under the prompt comes
            // back there, the prompt goes to the new last row, and the
            // output's place moves with the rows.
            resized = true;
            followScreenRows(program);
            const CursorPosition prompt = noteCursor(screen);
            at.row = std::max(0, at.row + prompt.row - bottom);
            screen.restoreRow(prompt.row, paging.savedBottom);
            bottom = screen.rows() - 1;
            putUpMorePrompt(program, bottom);
        }
    } catch (const AbortRequest&) {
        // Ctrl-C or Ctrl-Break at the prompt: the screen goes back to what
        // it was, status line included, so the abort prints in the output
        // region as after a break anywhere else, and the exit prompt finds
        // its status line on the top row.
        screen.restoreRow(bottom, paging.savedBottom);
        screen.restoreRow(0, paging.savedTop);
        returnToOutput(program, at);
        if (resized) fitScreen(program);
        throw;
    }
    screen.restoreRow(bottom, paging.savedBottom);
    if (key == kKeyEscape) {
        // No exit prompt after this; the top row stays blank and the whole
        // screen scrolls for what the abort still prints, from where the
        // output stood.
        program.settings.pageLength = 0;
        program.settings.pageFollowsScreen = false;
        screen.setCursor(paging.regionDefined ? at.row + 1 : at.row, at.column);
        paging.regionDefined = false;
        abortRun(program);
    }
    screen.restoreRow(0, paging.savedTop);
    returnToOutput(program, at);
    if (resized) fitScreen(program);
}

void pollKeyboard(OutputProgram& program) {
    ScreenServices& screen = program.screen;
    // Called before every byte printed: no key waiting costs one test.
    if (!screen.keyAvailable()) return;
    const int key = screen.readKey();
    if (isAbortKey(key)) abortRun(program);
    if (key == kKeyCtrlS) program.paging.pauseRequested = true;
    if (key == kScreenResized) fitScreen(program);
}

void pollAndPause(OutputProgram& program) {
    pollKeyboard(program);
    PagingState& paging = program.paging;
    if (!paging.pauseRequested) return;
    // Any key ends the pause, ESC included. A break during the wait ends
    // it too: cleared first, the request cannot hold up the abort's own
    // output.
    paging.pauseRequested = false;
    waitForKeyFollowingSize(program);
}

void exitPrompt(OutputProgram& program) {
    ScreenServices& screen = program.screen;
    if (screen.isPlain() || !screen.userCanAnswer()) return;
    showStatusMessage(program, kExitMessage);
    waitForKeyFollowingSize(program);
}

}  // namespace qfx
