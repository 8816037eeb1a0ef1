// The services every screen shares, built on its primitives.
#include "host/screen_services.h"

#include <cstring>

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

int ScreenServices::readLine(char* into, int maxLength) {
    int length = 0;
    into[0] = '\0';
    flush();
    for (;;) {
        const int key = readKey();
        if (key == kNoKey || key == kKeyEnter) {
            if (key == kKeyEnter) writeChar('\r');
            break;
        }
        if (key == kKeyBackspace) {
            if (length == 0) continue;
            --length;
            writeChar('\b');
            writeChar(' ');
            writeChar('\b');
            flush();
            continue;
        }
        const bool printable = (key >= 32 && key <= 126) || (key >= 128 && key <= 255);
        if (!printable) continue;  // Delete, other control keys, extended keys
        if (length >= maxLength) {
            beep();
            flush();
            continue;
        }
        into[length++] = static_cast<char>(key);
        writeChar(static_cast<uint8_t>(key));
        flush();
    }
    into[length] = '\0';
    return length;
}

}  // namespace qfx
