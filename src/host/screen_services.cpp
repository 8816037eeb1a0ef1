// The services every screen shares, built on its primitives.
#include "host/screen_services.h"

#include <cstring>

#include "host/utf8.h"

namespace qfx {

void ScreenServices::writeString(const char* text) {
    for (const char* p = text; *p != '\0'; ++p) writeChar(static_cast<uint8_t>(*p));
}

static void moveRight(ScreenServices& screen, int by) {
    if (by <= 0) return;
    int row = 0;
    int column = 0;
    screen.cursor(row, column);
    screen.setCursor(row, column + by);
}

void ScreenServices::writeCentred(const char* text, int width) {
    moveRight(*this, (width - static_cast<int>(std::strlen(text))) / 2);
    writeString(text);
}

void ScreenServices::writeRightAligned(const char* text, int width) {
    moveRight(*this, width - static_cast<int>(std::strlen(text)));
    writeString(text);
}

// The echo of a long answer goes on at the start of the next row, as a
// typed line does on a PC screen (the character writer itself never
// wraps); `wrappedRows` counts the rows so begun.
static void echoKey(ScreenServices& screen, uint8_t key, int& wrappedRows) {
    int row = 0;
    int column = 0;
    screen.cursor(row, column);
    if (column >= screen.columns()) {
        screen.writeChar('\r');
        screen.writeChar('\n');
        ++wrappedRows;
    }
    screen.writeChar(key);
}

// Backspace, blank, backspace; at the start of a row begun by the echo,
// the blank goes on the last column of the row above.
static void eraseEcho(ScreenServices& screen, int& wrappedRows) {
    int row = 0;
    int column = 0;
    screen.cursor(row, column);
    if (column > 0 || wrappedRows == 0) {
        screen.writeChar('\b');
        screen.writeChar(' ');
        screen.writeChar('\b');
        return;
    }
    --wrappedRows;
    const int last = screen.columns() - 1;
    screen.setCursor(row - 1, last);
    screen.writeChar(' ');
    screen.setCursor(row - 1, last);
}

// The keys of one answer, echoed, up to Enter (true) or the end of the
// keys (false).
static bool editAnswer(ScreenServices& screen, char* into, int maxLength, int& length) {
    int wrappedRows = 0;
    for (;;) {
        const int key = screen.readKey();
        if (key == kNoKey) return false;
        if (key == kKeyEnter) return true;
        if (key == kKeyBackspace) {
            if (length == 0) continue;
            const auto* typed = reinterpret_cast<const uint8_t*>(into);
            const size_t removed = screen.typedTextIsUtf8() ? lastUtf8Length(typed, static_cast<size_t>(length)) : 1;
            for (size_t i = 0; i < removed; ++i) eraseEcho(screen, wrappedRows);
            length -= static_cast<int>(removed);
            screen.flush();
            continue;
        }
        const bool printable = (key >= 32 && key <= 126) || (key >= 128 && key <= 255);
        if (!printable) continue;  // Delete, other control keys, extended keys
        if (length >= maxLength) {
            screen.beep();
            screen.flush();
            continue;
        }
        into[length++] = static_cast<char>(key);
        echoKey(screen, static_cast<uint8_t>(key), wrappedRows);
        screen.flush();
    }
}

int ScreenServices::readLine(char* into, int maxLength) {
    int length = 0;
    into[0] = '\0';
    flush();
    beginAnswer();
    bool entered = false;
    try {
        entered = editAnswer(*this, into, maxLength, length);
    } catch (...) {
        // A break while the answer is typed: its echo still ends.
        endAnswer(false);
        throw;
    }
    endAnswer(entered);
    into[length] = '\0';
    return length;
}

}  // namespace qfx
