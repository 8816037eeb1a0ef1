// The terminal screen: the shadow buffer and how it is drawn.
#include "host/linux/terminal_screen.h"

#include <fcntl.h>
#include <langinfo.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>

#include "host/linux/cp437.h"
#include "host/linux/linux_signals.h"

namespace qfx {

namespace {

constexpr size_t kOutputCapacity = 16384;
// How long the terminal may take to report its cursor position.
constexpr int kCursorReportTimeoutMs = 200;
constexpr uint8_t kNormal = 0x07;
// A UTF-8 character spans at most this many cells.
constexpr int kLongestSequence = static_cast<int>(kLongestUtf8);

// Standard VGA order of colours against the ANSI order.
constexpr int kAnsiColour[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// The attributes a program on a fresh terminal uses: normal, and highlight
// and status derived from it. They are drawn in the terminal's own colours,
// so they read well on light and dark themes.
bool isDerivedFromNormal(uint8_t attr) { return attr == 0x07 || attr == 0x0F || attr == 0x70 || attr == 0x87; }

// The SGR sequence for an attribute. Without colour, intensity is bold, a
// background is reverse video and bit 7 is blink.
size_t attributeSequence(uint8_t attr, bool colour, char* into) {
    const int foreground = attr & 7;
    const int background = (attr >> 4) & 7;
    const bool bright = (attr & 8) != 0;
    const bool blink = (attr & 0x80) != 0;
    int length = 0;
    if (!colour || isDerivedFromNormal(attr)) {
        length = std::snprintf(into, 16, "\033[0%s%s%sm", bright ? ";1" : "", background != 0 ? ";7" : "",
                               blink ? ";5" : "");
    } else {
        length = std::snprintf(into, 24, "\033[0;%d;%d%sm", (bright ? 90 : 30) + kAnsiColour[foreground],
                               40 + kAnsiColour[background], blink ? ";5" : "");
    }
    return static_cast<size_t>(length);
}

bool localeIsUtf8() {
    std::setlocale(LC_CTYPE, "");
    const char* codeset = nl_langinfo(CODESET);
    return codeset != nullptr && std::strcmp(codeset, "UTF-8") == 0;
}

// The terminal's size; false when it does not say.
bool terminalSize(int fd, int& rows, int& columns) {
    winsize size{};
    if (::ioctl(fd, TIOCGWINSZ, &size) != 0 || size.ws_row == 0 || size.ws_col == 0) return false;
    rows = size.ws_row;
    columns = size.ws_col;
    return true;
}

}  // namespace

TerminalSetup terminalSetupForStandardOutput() { return terminalSetupFor(STDOUT_FILENO); }

TerminalSetup terminalSetupFor(int outputFd) {
    TerminalSetup setup;
    setup.outputFd = outputFd;
    terminalSize(outputFd, setup.rows, setup.columns);
    setup.utf8 = localeIsUtf8();
    const char* noColour = std::getenv("NO_COLOR");
    setup.colour = noColour == nullptr || noColour[0] == '\0';
    setup.inputIsTerminal = ::isatty(STDIN_FILENO) != 0;
    if (setup.inputIsTerminal) {
        setup.keyFd = STDIN_FILENO;
    } else {
        setup.keyFd = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
        setup.ownsKeyFd = setup.keyFd >= 0;
    }
    setup.forSignals = true;
    return setup;
}

TerminalScreen::TerminalScreen(BreakLine& breakLine, const TerminalSetup& setup)
    : CellScreen(breakLine), setup_(setup), out_(setup.outputFd, kOutputCapacity, &breakLine), keys_(breakLine) {
    resize(setup_.rows, setup_.columns);
    keys_.watchResizes();
}

TerminalScreen::~TerminalScreen() {
    restore();
    if (setup_.ownsKeyFd) ::close(setup_.keyFd);
}

void TerminalScreen::initialise() {
    if (initialised_) return;
    initialised_ = true;
    resize(setup_.rows, setup_.columns);
    keys_.attach(setup_.keyFd, KeyInput::Source::Terminal);
    if (setup_.forSignals) setSignalScreen(setup_.outputFd);
    continuesSeen_ = continueCount();
    background_ = !inForegroundOf(setup_.outputFd);
    int row = rows();
    int column = 1;
    bool answered = false;
    // Only a terminal that gives us keys answers to us.
    if (setup_.askCursor && keys_.attached()) {
        emit("\033[6n");
        send();
        answered = keys_.cursorReport(row, column, kCursorReportTimeoutMs);
    }
    // Output continues below what the terminal shows.
    placeCursor(row - 1, column - 1);
    if (answered) {
        termRow_ = cursorRow();
        termColumn_ = cursorColumn();
    }
}

bool TerminalScreen::keyAvailable() {
    breakLine_.poll();
    followSize();
    if (resizeToReport_) return true;
    if (millisecondsSince(lastSend_) >= kSendIntervalMs) flush();
    return keys_.available();
}

int TerminalScreen::readKey() {
    for (;;) {
        breakLine_.poll();
        flush();
        if (resizeToReport_) {
            resizeToReport_ = false;
            return kScreenResized;
        }
        const int key = keys_.read();
        if (key != KeyInput::kResumed) return key;
    }
}

bool TerminalScreen::userCanAnswer() const { return !endRequested(); }

void TerminalScreen::beepImpl() {
    if (!background_) emit("\a");
}

void TerminalScreen::flushImpl() {
    followTerminal();
    if (!background_) {
        drawChanges();
        moveTo(cursorRow(), std::min(cursorColumn(), columns() - 1));
    }
    send();
}

void TerminalScreen::followTerminal() {
    followForeground();
    // `fg` brings a job that runs in the background to the front without
    // continuing it: looked for at every flush, which a search makes at
    // least every 50 ms.
    if (background_ && inForegroundOf(setup_.outputFd)) takeTheFront();
    followSize();
}

void TerminalScreen::followForeground() {
    const std::sig_atomic_t continues = continueCount();
    if (continues == continuesSeen_) return;
    continuesSeen_ = continues;
    background_ = !inForegroundOf(setup_.outputFd);
    if (!background_) takeTheFront();
}

void TerminalScreen::takeTheFront() {
    background_ = false;
    // The keyboard (taken now if the run started in the background) and
    // every cell, as the shell has written over them.
    if (keys_.attached()) {
        keys_.resumeInFront();
    } else {
        keys_.attach(setup_.keyFd, KeyInput::Source::Terminal);
    }
    redrawAll();
}

void TerminalScreen::followSize() {
    if (!keys_.takeResize()) return;
    int newRows = rows();
    int newColumns = columns();
    if (!terminalSize(setup_.outputFd, newRows, newColumns)) return;
    if (newRows == rows() && newColumns == columns()) return;
    reshape(newRows, newColumns);
    // The terminal has moved its lines as it saw fit: every cell is drawn
    // again, from a reset scroll region.
    if (!background_) emit("\033[r");
    redrawAll();
    resizeToReport_ = true;
}

void TerminalScreen::restore() {
    if (restored_) return;
    restored_ = true;
    if (initialised_) {
        followForeground();
        const int row = cursorRow();
        const Cell* cells = rowCells(row);
        const bool blankRow = std::all_of(cells, cells + columns(), [](const Cell& c) { return c.ch == ' '; });
        if (background_) {
            if (!blankRow) emitLine(row);
        } else {
            drawChanges();
            emit("\033[r\033[0m");  // the region reset homes the cursor
            regionTop_ = regionBottom_ = -1;
            termRow_ = termColumn_ = -1;
            termAttribute_ = kNormal;
            moveTo(row, 0);
            if (cursorColumn() != 0 || !blankRow) emit("\r\n");
        }
        send();
    }
    keys_.detach();
    if (setup_.forSignals) setSignalScreen(-1);
}

void TerminalScreen::redrawAll() {
    // Nothing the terminal shows is known: not the cursor, the attribute
    // or the scroll region (reset by the stop, or left by another).
    termRow_ = termColumn_ = termAttribute_ = -1;
    regionTop_ = regionBottom_ = -1;
    markAllChanged();
}

void TerminalScreen::byteWritten(uint8_t ch) {
    if (ch != kScreenLineFeed) return;
    followForeground();  // a line that ends just after a continue
    if (background_) emitLine(cursorRow());
}

void TerminalScreen::emitLine(int row) {
    const Cell* cells = rowCells(row);
    int end = columns();
    while (end > 0 && cells[end - 1].ch == ' ') --end;
    for (int column = 0; column < end;) {
        char32_t codePoint = 0;
        int width = 1;
        const int count = unitAt(row, column, codePoint, width);
        char encoded[kLongestSequence];
        emit(encoded, encodeUtf8(codePoint, encoded));
        for (int blank = width; blank < count; ++blank) emit(" ");
        column += count;
    }
    emit("\r\n");
}

void TerminalScreen::beforeScroll(int top, int bottom) {
    if (background_) return;  // the line went out as it ended
    drawChanges();
    if (regionTop_ != top || regionBottom_ != bottom) {
        char region[32];
        const int length = std::snprintf(region, sizeof region, "\033[%d;%dr", top + 1, bottom + 1);
        emit(region, static_cast<size_t>(length));
        regionTop_ = top;
        regionBottom_ = bottom;
        termRow_ = 0;
        termColumn_ = 0;
    }
    // The line scrolled in is blank in the default colours.
    useAttribute(kNormal);
    if (termRow_ != bottom) moveTo(bottom, 0);
    emit("\n");
    // The terminal may turn the LF into CR LF on output.
    termColumn_ = -1;
}

void TerminalScreen::drawChanges() {
    for (int row = 0; row < rows(); ++row) {
        if (!rowChanged(row)) continue;
        const Span span = takeChanges(row);
        drawRow(row, span.from, span.to);
    }
}

void TerminalScreen::drawRow(int row, int from, int to) {
    // A changed cell can join or split a UTF-8 character that starts or
    // ends up to three cells away.
    const int low = std::max(0, from - (kLongestSequence - 1));
    const int high = std::min(columns(), to + (kLongestSequence - 1));
    int column = 0;
    while (column < high) {
        column += drawUnit(row, column, low);
    }
}

int TerminalScreen::unitAt(int row, int column, char32_t& codePoint, int& width) const {
    const Cell* cells = rowCells(row);
    width = 1;
    codePoint = cp437Glyph(cells[column].ch);
    if (!setup_.utf8 || cells[column].ch < 0xC2) return 1;
    uint8_t bytes[kLongestSequence];
    const int available = std::min(kLongestSequence, columns() - column);
    for (int i = 0; i < available; ++i) bytes[i] = cells[column + i].ch;
    char32_t decoded = 0;
    const int length = static_cast<int>(decodeUtf8(bytes, static_cast<size_t>(available), decoded));
    const int shown = length > 0 ? ::wcwidth(static_cast<wchar_t>(decoded)) : -1;
    if (shown < 1 || shown > length) return 1;
    width = shown;
    codePoint = decoded;
    return length;
}

int TerminalScreen::drawUnit(int row, int column, int drawFrom) {
    const Cell* cells = rowCells(row);
    char32_t codePoint = 0;
    int width = 1;
    const int count = unitAt(row, column, codePoint, width);
    if (column + count <= drawFrom) return count;
    moveTo(row, column);
    useAttribute(cells[column].attr);
    char encoded[kLongestSequence];
    emit(encoded, encodeUtf8(codePoint, encoded));
    // The character's columns are followed by blanks, one for each byte
    // more than its width, so every cell keeps its column.
    for (int blank = column + width; blank < column + count; ++blank) {
        useAttribute(cells[blank].attr);
        emit(" ");
    }
    termColumn_ = column + count;
    if (termColumn_ >= columns()) termColumn_ = -1;  // the terminal waits to wrap
    return count;
}

void TerminalScreen::moveTo(int row, int column) {
    if (termRow_ == row && termColumn_ == column) return;
    if (termRow_ == row && column == 0) {
        emit("\r");
        termColumn_ = 0;
        return;
    }
    char position[32];
    const int length = std::snprintf(position, sizeof position, "\033[%d;%dH", row + 1, column + 1);
    emit(position, static_cast<size_t>(length));
    termRow_ = row;
    termColumn_ = column;
}

void TerminalScreen::useAttribute(uint8_t attr) {
    if (termAttribute_ == attr) return;
    char sequence[32];
    emit(sequence, attributeSequence(attr, setup_.colour, sequence));
    termAttribute_ = attr;
}

void TerminalScreen::emit(const char* bytes, size_t count) { out_.put(bytes, count); }

void TerminalScreen::emit(const char* text) { emit(text, std::strlen(text)); }

void TerminalScreen::send() {
    out_.flush();
    clock_gettime(CLOCK_MONOTONIC_COARSE, &lastSend_);
}

}  // namespace qfx
