// The plain screen for pipes and files.
#include "host/linux/plain_screen.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include "host/output_closed.h"

namespace qfx {

namespace {

constexpr size_t kOutputCapacity = 65536;
constexpr int kPlainRows = 25;
constexpr int kPlainColumns = 1 << 30;

bool isPipe(int fd) {
    struct stat status {};
    return ::fstat(fd, &status) == 0 && (S_ISFIFO(status.st_mode) || S_ISSOCK(status.st_mode));
}

KeyInput::Source keySource(const PlainSetup& setup) {
    if (!setup.keysFromTerminal) return KeyInput::Source::Stream;
    return setup.terminalShared ? KeyInput::Source::SharedTerminal : KeyInput::Source::Terminal;
}

}  // namespace

PlainSetup plainSetupForStandardOutput() {
    PlainSetup setup;
    setup.keysFromTerminal = ::isatty(STDIN_FILENO) != 0;
    setup.terminalShared = setup.keysFromTerminal && isPipe(STDOUT_FILENO);
    return setup;
}

PlainScreen::PlainScreen(BreakLine& breakLine, const PlainSetup& setup)
    : ScreenServices(breakLine), setup_(setup), out_(setup.outputFd, kOutputCapacity), keys_(breakLine) {}

PlainScreen::~PlainScreen() { restore(); }

void PlainScreen::initialise() {
    if (initialised_) return;
    initialised_ = true;
    keys_.attach(setup_.keyFd, keySource(setup_));
}

int PlainScreen::rows() const { return kPlainRows; }

int PlainScreen::columns() const { return kPlainColumns; }

void PlainScreen::cursor(int& row, int& column) {
    breakLine_.poll();
    row = row_;
    column = column_;
}

void PlainScreen::setCursor(int row, int column) {
    breakLine_.poll();
    for (row = std::clamp(row, 0, kPlainRows - 1); row_ < row;) endLine();
    row_ = row;
    column = std::clamp(column, 0, kPlainColumns - 1);
    while (column_ < column) emitText(' ');
    column_ = column;
}

void PlainScreen::setAttribute(uint8_t attr) {
    breakLine_.poll();
    attribute_ = attr;
}

uint8_t PlainScreen::attributeAt(int, int) {
    breakLine_.poll();
    return 0x07;
}

void PlainScreen::writeChar(uint8_t ch) {
    breakLine_.poll();
    switch (ch) {
        case kScreenReturn:
            if (column_ > 0) carriageReturnPending_ = true;
            column_ = 0;
            return;
        case kScreenLineFeed:
            endLine();
            return;
        case kScreenBell:
            return;
        case kScreenBackspace:
            if (column_ > 0) --column_;
            return;
        default:
            emitText(ch);
    }
}

void PlainScreen::writeRepeated(uint8_t ch, int count) {
    for (int i = 0; i < count; ++i) {
        if (isScreenControl(ch)) {
            writeChar(ch);
        } else {
            breakLine_.poll();
            emitText(ch);
        }
    }
}

void PlainScreen::emitText(uint8_t ch) {
    if (carriageReturnPending_) {
        carriageReturnPending_ = false;
        emit("\r", 1);
    }
    const char byte = static_cast<char>(ch);
    emit(&byte, 1);
    if (column_ < kPlainColumns - 1) ++column_;
}

void PlainScreen::endLine() {
    carriageReturnPending_ = false;
    emit("\n", 1);
    column_ = 0;
    row_ = std::min(row_ + 1, kPlainRows - 1);
}

void PlainScreen::fillCells(uint8_t, uint8_t, int) { breakLine_.poll(); }

void PlainScreen::saveRow(int, Cell* into) {
    breakLine_.poll();
    std::fill(into, into + kMaxColumns, Cell{});
}

void PlainScreen::restoreRow(int, const Cell*) { breakLine_.poll(); }

void PlainScreen::defineWindow(int, int) { breakLine_.poll(); }

void PlainScreen::addressWindow() { breakLine_.poll(); }

void PlainScreen::addressWholeScreen() { breakLine_.poll(); }

bool PlainScreen::keyAvailable() {
    breakLine_.poll();
    keys_.resumeAfterStop();
    return keys_.available();
}

int PlainScreen::readKey() {
    for (;;) {
        flush();
        keys_.resumeAfterStop();
        const int key = keys_.read();
        if (key != KeyInput::kResumed) return key;
    }
}

void PlainScreen::beep() { breakLine_.poll(); }

void PlainScreen::flush() {
    breakLine_.poll();
    check(out_.flush());
}

void PlainScreen::restore() {
    endThrown_ = true;  // the run is over: nothing left to end
    out_.flush();
    keys_.detach();
}

void PlainScreen::emit(const char* bytes, size_t count) { check(out_.put(bytes, count)); }

void PlainScreen::check(FdOutput::Result result) {
    // Thrown once: every later byte is dropped by the closed output.
    if (result == FdOutput::Result::Closed && !endThrown_) {
        endThrown_ = true;
        throw OutputClosed{};
    }
}

}  // namespace qfx
