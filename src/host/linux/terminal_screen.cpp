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
// Output waiting while the program searches is sent on after this long.
constexpr long kSendIntervalMs = 50;
constexpr uint8_t kNormal = 0x07;
// A UTF-8 character spans at most this many cells.
constexpr int kLongestSequence = 4;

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

long millisecondsSince(const timespec& start) {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC_COARSE, &now);
    return (now.tv_sec - start.tv_sec) * 1000 + (now.tv_nsec - start.tv_nsec) / 1000000;
}

bool localeIsUtf8() {
    std::setlocale(LC_CTYPE, "");
    const char* codeset = nl_langinfo(CODESET);
    return codeset != nullptr && std::strcmp(codeset, "UTF-8") == 0;
}

}  // namespace

TerminalSetup terminalSetupForStandardOutput() {
    TerminalSetup setup;
    winsize size{};
    if (::ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0) {
        setup.rows = size.ws_row;
        setup.columns = std::min<int>(size.ws_col, kMaxColumns);
    }
    setup.utf8 = localeIsUtf8();
    const char* noColour = std::getenv("NO_COLOR");
    setup.colour = noColour == nullptr || noColour[0] == '\0';
    if (::isatty(STDIN_FILENO)) {
        setup.keyFd = STDIN_FILENO;
    } else {
        setup.keyFd = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
        setup.ownsKeyFd = setup.keyFd >= 0;
    }
    setup.forSignals = true;
    return setup;
}

TerminalScreen::TerminalScreen(BreakLine& breakLine, const TerminalSetup& setup)
    : CellScreen(breakLine), setup_(setup), out_(setup.outputFd, kOutputCapacity), keys_(breakLine) {
    resize(setup_.rows, setup_.columns);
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
    if (millisecondsSince(lastSend_) >= kSendIntervalMs) flush();
    return keys_.available();
}

int TerminalScreen::readKey() {
    for (;;) {
        breakLine_.poll();
        flush();
        const int key = keys_.read();
        if (key != KeyInput::kResumed) return key;
    }
}

void TerminalScreen::beep() {
    breakLine_.poll();
    emit("\a");
}

void TerminalScreen::flush() {
    breakLine_.poll();
    if (keys_.resumeAfterStop()) redrawAll();
    drawChanges();
    moveTo(cursorRow(), std::min(cursorColumn(), columns() - 1));
    send();
}

void TerminalScreen::restore() {
    if (restored_) return;
    restored_ = true;
    if (initialised_) {
        drawChanges();
        emit("\033[r\033[0m");  // the region reset homes the cursor
        regionTop_ = regionBottom_ = -1;
        termRow_ = termColumn_ = -1;
        termAttribute_ = kNormal;
        const int row = cursorRow();
        const Cell* cells = rowCells(row);
        const bool blankRow = std::all_of(cells, cells + columns(), [](const Cell& c) { return c.ch == ' '; });
        moveTo(row, 0);
        if (cursorColumn() != 0 || !blankRow) emit("\r\n");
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

void TerminalScreen::beforeScroll(int top, int bottom) {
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

int TerminalScreen::drawUnit(int row, int column, int drawFrom) {
    const Cell* cells = rowCells(row);
    int count = 1;
    int width = 1;
    char32_t codePoint = cp437Glyph(cells[column].ch);
    if (setup_.utf8 && cells[column].ch >= 0xC2) {
        uint8_t bytes[kLongestSequence];
        const int available = std::min(kLongestSequence, columns() - column);
        for (int i = 0; i < available; ++i) bytes[i] = cells[column + i].ch;
        char32_t decoded = 0;
        const int length = static_cast<int>(decodeUtf8(bytes, static_cast<size_t>(available), decoded));
        const int shown = length > 0 ? ::wcwidth(static_cast<wchar_t>(decoded)) : -1;
        if (shown >= 1 && shown <= length) {
            count = length;
            width = shown;
            codePoint = decoded;
        }
    }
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
