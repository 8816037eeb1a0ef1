// The plain screen for pipes and files.
#include "host/linux/plain_screen.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "host/output_closed.h"

namespace qfx {

namespace {

constexpr size_t kOutputCapacity = 65536;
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

int PlainScreen::rows() const { return PlainText::kRows; }

int PlainScreen::columns() const { return PlainText::kColumns; }

void PlainScreen::cursorImpl(int& row, int& column) {
    row = text_.state.row;
    column = text_.state.column;
}

void PlainScreen::setCursorImpl(int row, int column) { text_.setCursor(row, column); }

void PlainScreen::setAttributeImpl(uint8_t attr) { attribute_ = attr; }

uint8_t PlainScreen::attributeAtImpl(int, int) { return 0x07; }

void PlainScreen::writeCharImpl(uint8_t ch) {
    if (answerOpen_) {
        echo(ch);
        return;
    }
    text_.writeChar(ch);
}

void PlainScreen::writeRepeated(uint8_t ch, int count) {
    for (int i = 0; i < count; ++i) writeChar(ch);
}

bool PlainScreen::writeText(const uint8_t* bytes, size_t count) {
    if (!takesRuns()) return false;
    // A run counts as one poll: the clock is still read many times within
    // each send interval.
    pollsMade(1);
    text_.writeText(bytes, count);
    return true;
}

bool PlainScreen::writeLineEnd() {
    if (!takesRuns()) return false;
    pollsMade(1);
    breakLine_.poll();
    text_.writeLineEnd();
    return true;
}

size_t PlainScreen::writeLine(const uint8_t* bytes, size_t count) {
    if (!takesRuns() || count == 0 || !text_.takesLine(count)) return 0;
    return text_.writeLine(bytes, count);
}

bool PlainScreen::madeTextState(PlainTextState& state) {
    if (!takesRuns()) return false;
    state = text_.state;
    return true;
}

// Made as by runs and line ends: one poll for them all, unless the bytes
// go on with a report already begun. A break meanwhile drops none of
// them, as the figures that come after them count all of them.
void PlainScreen::writeMadeText(const uint8_t* bytes, size_t count, bool polled) {
    if (polled) pollsMade(1);
    check(out_.putWhole(reinterpret_cast<const char*>(bytes), count));
}

void PlainScreen::enterMadeTextState(const PlainTextState& state) { text_.state = state; }

void PlainScreen::holdLeadingLineEnd() { text_.holdLeadingLineEnd(); }

void PlainScreen::dropLeadingLineEnd() { text_.dropLeadingLineEnd(); }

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
    text_.emitText(ch);  // longer than any answer: shown as it comes
}

void PlainScreen::beginAnswer() {
    breakLine_.poll();
    answerOpen_ = true;
    answerLength_ = 0;
}

void PlainScreen::endAnswer(bool entered) {
    answerOpen_ = false;
    for (size_t i = 0; i < answerLength_; ++i) text_.emitText(answer_[i]);
    answerLength_ = 0;
    if (entered) text_.endAnsweredLine();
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
    // Keys of a stream or of a shared terminal take no terminal modes back
    // after a stop, and a wait for a key looks at the continue itself.
    if (keys_.polledKeysPossible()) keys_.resumeAfterStop();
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
    if (text_.state.lineEndHeld) out_.put('\n');
    text_.state.lineEndHeld = false;
    out_.flush();
    keys_.detach();
}

void PlainScreen::releaseKeys() { keys_.detach(); }

void PlainScreen::takeKeys() { keys_.attach(setup_.keyFd, keySource(setup_)); }

void PlainScreen::send(const char* bytes, size_t count) { check(out_.put(bytes, count)); }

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
