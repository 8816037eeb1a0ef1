// The plain screen for pipes and files.
#include "host/linux/plain_screen.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "host/output_closed.h"
#include "scan/line_controls.h"

namespace qfx {

namespace {

constexpr size_t kOutputCapacity = 65536;
constexpr int kPlainRows = 25;
constexpr int kPlainColumns = 1 << 30;
// Chosen by timing a run that prints 400,000 lines (18 MB): reading the
// clock at every poll made it a third slower; at every 16th the cost is
// lost in the noise of the measurement.
constexpr int kPollsPerLook = 16;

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
    : ScreenServices(breakLine), setup_(setup), out_(setup.outputFd, kOutputCapacity, &breakLine), keys_(breakLine) {}

PlainScreen::~PlainScreen() { restore(); }

void PlainScreen::initialise() {
    if (initialised_) return;
    initialised_ = true;
    keys_.attach(setup_.keyFd, keySource(setup_));
}

int PlainScreen::rows() const { return kPlainRows; }

int PlainScreen::columns() const { return kPlainColumns; }

void PlainScreen::cursorImpl(int& row, int& column) {
    row = row_;
    column = column_;
}

void PlainScreen::setCursorImpl(int row, int column) {
    for (row = std::clamp(row, 0, kPlainRows - 1); row_ < row;) endLine();
    row_ = row;
    column = std::clamp(column, 0, kPlainColumns - 1);
    while (column_ < column) emitText(' ');
    column_ = column;
}

void PlainScreen::setAttributeImpl(uint8_t attr) { attribute_ = attr; }

uint8_t PlainScreen::attributeAtImpl(int, int) { return 0x07; }

void PlainScreen::writeCharImpl(uint8_t ch) {
    if (answerOpen_) {
        echo(ch);
        return;
    }
    switch (ch) {
        case kScreenReturn:
            if (takeReturn_) {
                takeReturn_ = false;
                return;
            }
            // Two CRs in a row: the first is no part of a line end.
            if (carriageReturnPending_) emit("\r", 1);
            carriageReturnPending_ = true;
            column_ = 0;
            return;
        case kScreenLineFeed: endLine(); return;
        case kScreenBackspace:
            emitByte(ch);
            if (column_ > 0) --column_;
            return;
        case kScreenBell: emitByte(ch); return;
        default: emitText(ch);
    }
}

void PlainScreen::writeRepeated(uint8_t ch, int count) {
    for (int i = 0; i < count; ++i) writeChar(ch);
}

bool PlainScreen::writeText(const uint8_t* bytes, size_t count) {
    if (answerOpen_ || keys_.polledKeysPossible()) return false;
    // A run counts as one poll: the clock is still read many times within
    // each send interval.
    pollsMade(1);
    if (count == 0) return true;
    startText();
    emit(reinterpret_cast<const char*>(bytes), count);
    const size_t room = static_cast<size_t>(kPlainColumns - 1 - column_);
    column_ += static_cast<int>(std::min(count, room));
    return true;
}

// The CR after the LF is part of the line end, as endLine has it.
bool PlainScreen::writeLineEnd() {
    if (answerOpen_ || keys_.polledKeysPossible()) return false;
    pollsMade(1);
    breakLine_.poll();
    endLine();
    takeReturn_ = false;
    return true;
}

size_t PlainScreen::writeLine(const uint8_t* bytes, size_t count) {
    if (answerOpen_ || keys_.polledKeysPossible() || count == 0) return 0;
    // A byte makes at most 8 columns: the position never reaches the last
    // column, where writeText would stop moving it.
    if (count >= static_cast<size_t>(kPlainColumns - 1 - column_) / 8) return 0;
    pollsMade(1);
    static constexpr char kBlanks[8] = {' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};
    size_t i = 0;
    for (;;) {
        const size_t end = findLineControl(bytes, i, count);
        if (end > i) {
            startText();
            emit(reinterpret_cast<const char*>(bytes + i), end - i);
            column_ += static_cast<int>(end - i);
            i = end;
        }
        if (i == count) return i;
        switch (bytes[i]) {
            case '\t': {
                const int blanks = 8 - column_ % 8;
                startText();
                emit(kBlanks, static_cast<size_t>(blanks));
                column_ += blanks;
                ++i;
                continue;
            }
            case '\r':
                if (i + 1 == count || bytes[i + 1] != '\n') return i;
                // A CR at the start of the line may follow a CR still
                // pending, which then stands on its own, as writeChar has it.
                if (!takeReturn_ && carriageReturnPending_) emit("\r", 1);
                ++i;
                [[fallthrough]];
            case '\n':
                endLine();
                takeReturn_ = false;
                return i + 1;
            default: return i;
        }
    }
}

void PlainScreen::startText() {
    if (carriageReturnPending_) {
        carriageReturnPending_ = false;
        emit("\r", 1);
    }
    takeReturn_ = false;
    takeLineFeed_ = false;
}

void PlainScreen::emitByte(uint8_t ch) {
    startText();
    const char byte = static_cast<char>(ch);
    emit(&byte, 1);
}

void PlainScreen::emitText(uint8_t ch) {
    emitByte(ch);
    if (column_ < kPlainColumns - 1) ++column_;
}

void PlainScreen::endLine() {
    carriageReturnPending_ = false;
    takeReturn_ = true;
    column_ = 0;
    if (takeLineFeed_) {
        takeLineFeed_ = false;
        return;
    }
    if (holdLineEnd_) {
        holdLineEnd_ = false;
        lineEndHeld_ = true;
    } else {
        emit("\n", 1);
    }
    row_ = std::min(row_ + 1, kPlainRows - 1);
}

void PlainScreen::holdLeadingLineEnd() { holdLineEnd_ = true; }

void PlainScreen::dropLeadingLineEnd() { holdLineEnd_ = lineEndHeld_ = false; }

// The echo waits in answer_; a Backspace takes its last byte back (the
// blank the line editor writes over it and the move back cancel out).
void PlainScreen::echo(uint8_t ch) {
    if (ch == kScreenBackspace) {
        if (answerLength_ > 0) --answerLength_;
        return;
    }
    if (answerLength_ < sizeof answer_) {
        answer_[answerLength_++] = ch;
        return;
    }
    emitText(ch);  // longer than any answer: shown as it comes
}

void PlainScreen::beginAnswer() {
    breakLine_.poll();
    answerOpen_ = true;
    answerLength_ = 0;
}

void PlainScreen::endAnswer(bool entered) {
    answerOpen_ = false;
    for (size_t i = 0; i < answerLength_; ++i) emitText(answer_[i]);
    answerLength_ = 0;
    if (!entered) return;
    endLine();
    takeLineFeed_ = true;
}

void PlainScreen::fillCellsImpl(uint8_t, uint8_t, int) {}

void PlainScreen::saveRowImpl(int, Cell* into) { std::fill(into, into + kMaxColumns, Cell{}); }

void PlainScreen::restoreRowImpl(int, const Cell*) {}

void PlainScreen::defineWindowImpl(int, int) {}

void PlainScreen::addressWindowImpl() {}

void PlainScreen::addressWholeScreenImpl() {}

bool PlainScreen::keyAvailable() {
    pollsMade(1);
    return keys_.available();
}

// What `polls` polls do but for looking for a key. Polls come before every
// byte printed: the clock is read at every kPollsPerLook-th only.
void PlainScreen::pollsMade(size_t polls) {
    breakLine_.poll();
    if (static_cast<size_t>(pollsUntilLook_) <= polls) {
        sendIfWaited();
    } else {
        pollsUntilLook_ -= static_cast<int>(polls);
    }
    keys_.resumeAfterStop();
}

void PlainScreen::sendIfWaited() {
    pollsUntilLook_ = kPollsPerLook;
    if (out_.pending() && millisecondsSince(lastSend_) >= kSendIntervalMs) flush();
}

int PlainScreen::readKey() {
    for (;;) {
        flush();
        keys_.resumeAfterStop();
        const int key = keys_.read();
        if (key != KeyInput::kResumed) return key;
    }
}

void PlainScreen::beepImpl() {}

void PlainScreen::flushImpl() {
    check(out_.flush());
    clock_gettime(CLOCK_MONOTONIC_COARSE, &lastSend_);
}

void PlainScreen::restore() {
    endThrown_ = true;  // the run is over: nothing left to end
    if (lineEndHeld_) out_.put('\n');
    lineEndHeld_ = false;
    out_.flush();
    keys_.detach();
}

void PlainScreen::releaseKeys() { keys_.detach(); }

void PlainScreen::takeKeys() { keys_.attach(setup_.keyFd, keySource(setup_)); }

void PlainScreen::emit(const char* bytes, size_t count) {
    if (lineEndHeld_) {
        lineEndHeld_ = false;
        check(out_.put('\n'));
    }
    check(out_.put(bytes, count));
}

void PlainScreen::check(FdOutput::Result result) {
    // Thrown once: every later byte is dropped by the stopped output. An
    // interrupted write is no failure: the break is taken at the next call.
    if (result == FdOutput::Result::Written || result == FdOutput::Result::Interrupted || endThrown_) return;
    endThrown_ = true;
    if (result == FdOutput::Result::Closed) throw OutputClosed{};
    reportFailure();
    throw OutputFailed{};
}

void PlainScreen::reportFailure() {
    char message[160];
    const int length =
        std::snprintf(message, sizeof message, "%%QFX-ERR-writing standard output: %s\n", std::strerror(out_.error()));
    if (length <= 0) return;
    [[maybe_unused]] const ssize_t written =
        ::write(setup_.errorFd, message, std::min(static_cast<size_t>(length), sizeof message - 1));
}

}  // namespace qfx
