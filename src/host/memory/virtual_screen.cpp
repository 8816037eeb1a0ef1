// The virtual screen of in-process tests.
#include "host/memory/virtual_screen.h"

namespace qfx {

VirtualScreen::VirtualScreen(BreakLine& breakLine, int rows, int columns) : CellScreen(breakLine) {
    resize(rows, columns);
}

VirtualScreen::~VirtualScreen() = default;

void VirtualScreen::pushKeys(std::string_view keys) {
    // Going through uint8_t keeps bytes 128-255 positive: where char is signed, 0xFF would
    // otherwise be queued as -1, which is kNoKey.
    for (const char key : keys) keys_.push_back(static_cast<uint8_t>(key));
}

void VirtualScreen::pushKey(int key) { keys_.push_back(key); }

void VirtualScreen::raiseBreakAfterPolls(int polls) {
    // Any countdown still running is cancelled here, and the break is only raised: the next poll
    // of the break line finds it.
    if (polls <= 0) {
        pollsBeforeBreak_ = -1;
        breakLine_.raise();
        return;
    }
    pollsBeforeBreak_ = polls;
}

void VirtualScreen::changeSize(int rows, int columns) {
    reshape(rows, columns);
    resizeToReport_ = true;
}

std::string VirtualScreen::rowText(int row) const {
    std::string text;
    for (int column = 0; column < columns(); ++column) text += static_cast<char>(cellAt(row, column).ch);
    // On a row of blanks find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole text
    // is erased.
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
}

std::string VirtualScreen::screenText() const {
    std::string text;
    for (int row = 0; row < rows(); ++row) {
        if (row > 0) text += '\n';
        text += rowText(row);
    }
    return text;
}

const std::string& VirtualScreen::transcript() const { return transcript_; }

int VirtualScreen::beepCount() const { return beeps_; }

void VirtualScreen::presetAttribute(int row, int column, uint8_t attr) {
    if (row < 0 || row >= rows() || column < 0 || column >= columns()) return;
    cell(row, column).attr = attr;
}

void VirtualScreen::presetCursor(int row, int column) { placeCursor(row, column); }

void VirtualScreen::initialise() {}

bool VirtualScreen::colour() const { return true; }

bool VirtualScreen::isPlain() const { return false; }

bool VirtualScreen::keyAvailable() {
    breakLine_.poll();
    // Only calls of this method count down, not readKey: from 2, the first call leaves 1 and the
    // second reaches 0 and raises the break. The countdown is put back to -1 first, so it is
    // already off should the poll below leave by an exception.
    if (pollsBeforeBreak_ > 0 && --pollsBeforeBreak_ == 0) {
        pollsBeforeBreak_ = -1;
        breakLine_.raise();
        breakLine_.poll();
    }
    return resizeToReport_ || !keys_.empty();
}

int VirtualScreen::readKey() {
    breakLine_.poll();
    // A new size comes ahead of the queued keys, which stay for later calls. Being one flag,
    // several changeSize calls before this read are reported once.
    if (resizeToReport_) {
        resizeToReport_ = false;
        return kScreenResized;
    }
    if (keys_.empty()) return kNoKey;
    const int key = keys_.front();
    keys_.pop_front();
    return key;
}

void VirtualScreen::beepImpl() { ++beeps_; }

void VirtualScreen::flushImpl() {}

void VirtualScreen::restore() {}

void VirtualScreen::byteWritten(uint8_t ch) { transcript_ += static_cast<char>(ch); }

}  // namespace qfx
