// The bytes of the plain screen.
#include "host/plain_text.h"

#include <algorithm>

#include "host/screen_services.h"
#include "scan/line_controls.h"

namespace qfx {

void PlainText::writeChar(uint8_t ch) {
    switch (ch) {
        case kScreenReturn:
            // endLine set this flag, so the CR of an LF CR pair is swallowed here, once; a further
            // CR becomes pending.
            if (state.takeReturn) {
                state.takeReturn = false;
                return;
            }
            // Two CRs in a row: the first is no part of a line end.
            if (state.carriageReturnPending) emit("\r", 1);
            // The CR is not sent yet: endLine drops it if an LF comes next, and startText sends it
            // ahead of any other byte. After two CRs the flag stands for the second.
            state.carriageReturnPending = true;
            state.column = 0;
            return;
        case kScreenLineFeed: endLine(); return;
        case kScreenBackspace:
            emitByte(ch);
            if (state.column > 0) --state.column;
            return;
        case kScreenBell: emitByte(ch); return;
        default: emitText(ch);
    }
}

void PlainText::writeText(const uint8_t* bytes, size_t count) {
    // An empty run must leave before startText, which would send a pending CR and so split a CR LF
    // written around it.
    if (count == 0) return;
    startText();
    emit(reinterpret_cast<const char*>(bytes), count);
    // The position stops at kColumns - 1, just where emitText stops it, so a run and its single
    // bytes leave the same state.
    const auto room = static_cast<size_t>(kColumns - 1 - state.column);
    state.column += static_cast<int>(std::min(count, room));
}

// The CR after the LF is part of the line end, as endLine has it.
void PlainText::writeLineEnd() {
    endLine();
    state.takeReturn = false;
}

size_t PlainText::writeLine(const uint8_t* bytes, size_t count) {
    static constexpr char kBlanks[8] = {' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};
    size_t i = 0;
    for (;;) {
        const size_t end = findLineControl(bytes, i, count);
        if (end > i) {
            startText();
            emit(reinterpret_cast<const char*>(bytes + i), end - i);
            state.column += static_cast<int>(end - i);
            i = end;
        }
        if (i == count) return i;
        switch (bytes[i]) {
            case '\t': {
                // From column 10 this gives 6 blanks, up to 16; from column 8 it gives a full 8.
                const int blanks = 8 - state.column % 8;
                startText();
                emit(kBlanks, static_cast<size_t>(blanks));
                state.column += blanks;
                ++i;
                continue;
            }
            case '\r':
                // A CR that ends the buffer is left untaken too, as the byte after it is not known
                // here; the caller passes it on.
                if (i + 1 == count || bytes[i + 1] != '\n') return i;
                // A CR at the start of the line may follow a CR still
                // pending, which then stands on its own, as writeChar has it.
                if (!state.takeReturn && state.carriageReturnPending) emit("\r", 1);
                ++i;
                [[fallthrough]];
            case '\n': writeLineEnd(); return i + 1;
            default: return i;
        }
    }
}

void PlainText::setCursor(int row, int column) {
    // Each endLine moves the row on by one, except one absorbed by takeLineFeed, which just costs
    // another turn. With the target clamped to the last row, the loop ends.
    for (row = std::clamp(row, 0, kRows - 1); state.row < row;) endLine();
    state.row = row;
    column = std::clamp(column, 0, kColumns - 1);
    while (state.column < column) emitText(' ');
    state.column = column;
}

void PlainText::emitText(uint8_t ch) {
    emitByte(ch);
    if (state.column < kColumns - 1) ++state.column;
}

void PlainText::endAnsweredLine() {
    endLine();
    // Set only after endLine, which would otherwise consume the flag itself and send no line end
    // for the answer.
    state.takeLineFeed = true;
}

void PlainText::startText() {
    if (state.carriageReturnPending) {
        state.carriageReturnPending = false;
        emit("\r", 1);
    }
    state.takeReturn = false;
    state.takeLineFeed = false;
}

void PlainText::emitByte(uint8_t ch) {
    startText();
    const char byte = static_cast<char>(ch);
    emit(&byte, 1);
}

void PlainText::endLine() {
    // A pending CR is forgotten rather than sent, which makes CR LF a single "\n".
    state.carriageReturnPending = false;
    state.takeReturn = true;
    state.column = 0;
    // The answer's end has already sent its "\n" and moved the row, so this LF does neither.
    if (state.takeLineFeed) {
        state.takeLineFeed = false;
        return;
    }
    // Just one line end is held, and the row below counts it as if sent.
    if (state.holdLineEnd) {
        state.holdLineEnd = false;
        state.lineEndHeld = true;
    } else {
        emit("\n", 1);
    }
    state.row = std::min(state.row + 1, kRows - 1);
}

void PlainText::emit(const char* bytes, size_t count) {
    // The held line end goes out before the new bytes, which keeps the order; a second line end
    // releases it as well.
    if (state.lineEndHeld) {
        state.lineEndHeld = false;
        out_->send("\n", 1);
    }
    out_->send(bytes, count);
}

}  // namespace qfx
