// The refusing host of a searching thread.
#include "host/searcher_host.h"

#include <algorithm>
#include <cstdlib>

namespace qfx {

// Ends the process on a refused call and makes plain text while a recording is under way.
// startMaking points the text at an output and a start state and opens the span in which the
// screen's calls are answered; outside it making() aborts. The written bytes and cursor moves go
// to text_, whose state carries the position from call to call.
void RefusingDos::refused() { std::abort(); }

void MakingScreen::refused() { std::abort(); }

void MakingScreen::startMaking(PlainTextOut& out, const PlainTextState& state) {
    text_.setOut(out);
    text_.state = state;
    making_ = true;
    movedRow_ = false;
}

int MakingScreen::rows() const {
    making();
    return PlainText::kRows;
}

int MakingScreen::columns() const {
    making();
    return PlainText::kColumns;
}

bool MakingScreen::colour() const {
    making();
    return false;
}

bool MakingScreen::isPlain() const {
    making();
    return true;
}

uint8_t MakingScreen::attribute() const {
    making();
    return attribute_;
}

void MakingScreen::writeRepeated(uint8_t ch, int count) {
    for (int i = 0; i < count; ++i) writeChar(ch);
}

bool MakingScreen::writeText(const uint8_t* bytes, size_t count) {
    making();
    text_.writeText(bytes, count);
    return true;
}

bool MakingScreen::writeLineEnd() {
    making();
    text_.writeLineEnd();
    return true;
}

size_t MakingScreen::writeLine(const uint8_t* bytes, size_t count) {
    making();
    // Returning 0 tells the caller that no line was taken, as screenLinePrinter expects before it
    // goes on in smaller pieces.
    return count != 0 && text_.takesLine(count) ? text_.writeLine(bytes, count) : 0;
}

bool MakingScreen::keyAvailable() {
    making();
    return false;
}

void MakingScreen::cursorImpl(int& row, int& column) {
    making();
    row = text_.state.row;
    column = text_.state.column;
}

void MakingScreen::setCursorImpl(int row, int column) {
    making();
    // Compared while state still holds the old row. The clamp makes a row below the screen count
    // as the last one, so asking for it from there is no move.
    if (std::clamp(row, 0, PlainText::kRows - 1) != text_.state.row) movedRow_ = true;
    text_.setCursor(row, column);
}

void MakingScreen::setAttributeImpl(uint8_t attr) {
    making();
    attribute_ = attr;
}

uint8_t MakingScreen::attributeAtImpl(int, int) {
    making();
    return 0x07;
}

void MakingScreen::writeCharImpl(uint8_t ch) {
    making();
    text_.writeChar(ch);
}

void MakingScreen::saveRowImpl(int, Cell* into) {
    making();
    // Fills kMaxColumns cells whatever the row, so the buffer needs room for that many.
    std::fill(into, into + kMaxColumns, Cell{});
}

}  // namespace qfx
