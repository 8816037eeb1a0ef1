// Keys from the terminal or from standard input's bytes.
#include "host/linux/key_input.h"

#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "host/linux/linux_signals.h"
#include "host/screen_services.h"

namespace qfx {

namespace {

constexpr uint8_t kNul = 0;
constexpr uint8_t kEscape = 27;
constexpr uint8_t kLineFeed = 10;
constexpr uint8_t kCarriageReturn = 13;
constexpr uint8_t kDelete = 127;
// The bytes of one escape sequence follow each other within this time;
// an ESC alone is the ESC key.
constexpr int kSequenceGapMs = 50;
// A wait wakes this often, so a break raised in between is taken.
constexpr int kWaitSliceMs = 100;

// PC scan codes of the keys terminals send as escape sequences.
enum ScanCode : int {
    kScanUnknown = 0,
    kScanF1 = 59,
    kScanHome = 71,
    kScanUp = 72,
    kScanPageUp = 73,
    kScanLeft = 75,
    kScanRight = 77,
    kScanEnd = 79,
    kScanDown = 80,
    kScanPageDown = 81,
    kScanInsert = 82,
    kScanDelete = 83,
    kScanF11 = 133,
    kScanF12 = 134,
};

// The key named by the final byte of CSI or SS3 sequences (ESC [ A, ESC O P).
int scanForFinal(uint8_t final) {
    switch (final) {
        case 'A': return kScanUp;
        case 'B': return kScanDown;
        case 'C': return kScanRight;
        case 'D': return kScanLeft;
        case 'H': return kScanHome;
        case 'F': return kScanEnd;
        case 'P':
        case 'Q':
        case 'R':
        case 'S': return kScanF1 + (final - 'P');
        default: return kScanUnknown;
    }
}

// The key of ESC [ n ~.
// Above every number scanForNumber knows.
constexpr int kLargestKeyNumber = 1000;

int scanForNumber(int number) {
    switch (number) {
        case 1:
        case 7: return kScanHome;
        case 2: return kScanInsert;
        case 3: return kScanDelete;
        case 4:
        case 8: return kScanEnd;
        case 5: return kScanPageUp;
        case 6: return kScanPageDown;
        case 11:
        case 12:
        case 13:
        case 14:
        case 15: return kScanF1 + (number - 11);
        case 17:
        case 18:
        case 19:
        case 20:
        case 21: return kScanF1 + 5 + (number - 17);
        case 23: return kScanF11;
        case 24: return kScanF12;
        default: return kScanUnknown;
    }
}

bool isFinalByte(int byte) { return byte >= 0x40 && byte <= 0x7E; }

bool coarseTickPassed(timespec& last) {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC_COARSE, &now);
    if (now.tv_sec == last.tv_sec && now.tv_nsec == last.tv_nsec) return false;
    last = now;
    return true;
}

long millisecondsSince(const timespec& start) {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return (now.tv_sec - start.tv_sec) * 1000 + (now.tv_nsec - start.tv_nsec) / 1000000;
}

void enterKeyMode(int fd) {
    struct termios modes {};
    if (::tcgetattr(fd, &modes) != 0) return;
    modes.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ECHONL | IEXTEN);
    modes.c_lflag |= ISIG;  // Ctrl-C stays SIGINT, the break
    modes.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | ICRNL | INLCR | IGNCR | ISTRIP);
    modes.c_cc[VMIN] = 1;
    modes.c_cc[VTIME] = 0;
    ::tcsetattr(fd, TCSANOW, &modes);
}

// A process in the background may neither change the terminal's modes nor
// read from it: either stops it (SIGTTOU, SIGTTIN), so it takes no keys.
bool inBackgroundOf(int fd) { return !inForegroundOf(fd); }

bool isTerminalSource(KeyInput::Source source) {
    return source == KeyInput::Source::Terminal || source == KeyInput::Source::SharedTerminal;
}

}  // namespace

void KeyInput::attach(int fd, Source source) {
    detach();
    continuesSeen_ = continueCount();
    resizesSeen_ = resizeCount();
    const bool unusable = fd < 0 || (isTerminalSource(source) && inBackgroundOf(fd));
    fd_ = fd;
    source_ = unusable ? Source::None : source;
    ended_ = source_ == Source::None;
    head_ = tail_ = 0;
    afterReturn_ = false;
    if (source_ == Source::Terminal && saveTerminalModes(fd)) {
        modesSaved_ = true;
        enterKeyMode(fd);
    }
}

void KeyInput::detach() {
    if (modesSaved_) restoreTerminalModes();
    modesSaved_ = false;
    source_ = Source::None;
    ended_ = true;
    fd_ = -1;
}

bool KeyInput::fill(int timeoutMs) {
    if (ended_) return false;
    if (head_ == tail_) head_ = tail_ = 0;
    if (tail_ == sizeof bytes_ && head_ > 0) {
        std::memmove(bytes_, bytes_ + head_, tail_ - head_);
        tail_ -= head_;
        head_ = 0;
    }
    if (tail_ == sizeof bytes_) return false;  // full: the keys wait to be read
    pollfd wait{fd_, POLLIN, 0};
    const int ready = ::poll(&wait, 1, timeoutMs);
    if (ready <= 0) return false;
    if ((wait.revents & POLLNVAL) != 0) {
        ended_ = true;
        return false;
    }
    const ssize_t n = ::read(fd_, bytes_ + tail_, sizeof bytes_ - tail_);
    if (n > 0) {
        tail_ += static_cast<size_t>(n);
        return true;
    }
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) return false;
    ended_ = true;  // end of the stream, a hung-up terminal, a read error
    return false;
}

void KeyInput::dropLineFeedAfterReturn() {
    if (!afterReturn_ || head_ == tail_) return;
    if (bytes_[head_] == kLineFeed) ++head_;
    afterReturn_ = false;
}

bool KeyInput::hasByte() {
    if (source_ == Source::Stream) dropLineFeedAfterReturn();
    return head_ < tail_;
}

uint8_t KeyInput::takeByte() { return bytes_[head_++]; }

bool KeyInput::available() {
    // Keys typed ahead into a pipe, or into a terminal another program
    // reads, are prompt answers: the polls made while output is printed
    // must not take them.
    if (source_ == Source::Stream || source_ == Source::SharedTerminal) return false;
    if (hasByte()) return true;
    if (ended_ || !coarseTickPassed(lastLook_)) return false;
    // Continued but not yet back in front (sent to the background): a read
    // would stop the process, and no key is needed to go on.
    if (continueCount() != continuesSeen_) return false;
    fill(0);
    return hasByte();
}

bool KeyInput::continuedInForeground() const {
    if (continueCount() == continuesSeen_) return false;
    return fd_ < 0 || !inBackgroundOf(fd_);
}

bool KeyInput::resizePending() const { return watchResizes_ && resizeCount() != resizesSeen_; }

bool KeyInput::takeResize() {
    if (!resizePending()) return false;
    resizesSeen_ = resizeCount();
    return true;
}

bool KeyInput::resumeAfterStop() {
    if (!continuedInForeground()) return false;
    continuesSeen_ = continueCount();
    if (modesSaved_) enterKeyMode(fd_);
    return true;
}

bool KeyInput::resumeInFront() {
    if (fd_ >= 0 && inBackgroundOf(fd_)) return false;
    continuesSeen_ = continueCount();
    if (modesSaved_) enterKeyMode(fd_);
    return true;
}

int KeyInput::read() {
    for (;;) {
        breakLine_.poll();
        // Asked to end (SIGTERM, SIGHUP): no one is there to answer.
        if (endRequested()) return kNoKey;
        if (hasByte()) break;
        if (continuedInForeground() || resizePending()) return kResumed;
        if (ended_) return kNoKey;
        if (continueCount() != continuesSeen_) {
            // Continued in the background: the keys typed are the shell's.
            ::poll(nullptr, 0, kWaitSliceMs);
            continue;
        }
        fill(kWaitSliceMs);
    }
    const uint8_t byte = takeByte();
    // No one types NUL into a pipe: a stream of them (/dev/zero) is no
    // input, and would otherwise be read for ever.
    if (byte == kNul && !isTerminalSource(source_)) {
        ended_ = true;
        head_ = tail_ = 0;
        return kNoKey;
    }
    if (byte == kCarriageReturn || byte == kLineFeed) {
        afterReturn_ = byte == kCarriageReturn;
        return kKeyEnter;
    }
    if (!isTerminalSource(source_)) return byte;
    if (byte == kDelete) return kKeyBackspace;  // what the Backspace key sends
    if (byte == kEscape) return decodeEscape();
    return byte;
}

int KeyInput::sequenceByte() {
    if (head_ == tail_) fill(kSequenceGapMs);
    if (head_ == tail_) return -1;
    return bytes_[head_];
}

int KeyInput::decodeEscape() {
    const int next = sequenceByte();
    if (next < 0 || next == kEscape) return kKeyEscape;
    ++head_;
    if (next == '[') return decodeCsi();
    if (next == 'O') {
        const int final = sequenceByte();
        if (final < 0) return kExtendedKey + kScanUnknown;
        ++head_;
        return kExtendedKey + scanForFinal(static_cast<uint8_t>(final));
    }
    return kExtendedKey + kScanUnknown;  // Alt with a key
}

int KeyInput::decodeCsi() {
    int number = 0;
    bool firstParameter = true;
    for (int length = 0; length < 32; ++length) {
        const int byte = sequenceByte();
        if (byte < 0) break;
        ++head_;
        if (isFinalByte(byte)) {
            if (byte == '~') return kExtendedKey + scanForNumber(number);
            return kExtendedKey + scanForFinal(static_cast<uint8_t>(byte));
        }
        if (byte == ';') firstParameter = false;
        // Every known number is small: a longer one stays unknown instead of
        // overflowing (and wrapping onto a known key).
        if (firstParameter && byte >= '0' && byte <= '9' && number < kLargestKeyNumber) {
            number = number * 10 + (byte - '0');
        }
    }
    return kExtendedKey + kScanUnknown;
}

bool KeyInput::cursorReport(int& row, int& column, int timeoutMs) {
    timespec start{};
    clock_gettime(CLOCK_MONOTONIC, &start);
    for (;;) {
        for (size_t at = head_; at + 1 < tail_; ++at) {
            if (bytes_[at] != kEscape || bytes_[at + 1] != '[') continue;
            int values[2] = {0, 0};
            int field = 0;
            size_t end = at + 2;
            for (; end < tail_; ++end) {
                const uint8_t byte = bytes_[end];
                if (byte >= '0' && byte <= '9' && values[field] < 10000) {
                    values[field] = values[field] * 10 + (byte - '0');
                } else if (byte == ';' && field == 0) {
                    field = 1;
                } else {
                    break;
                }
            }
            if (end == tail_ || bytes_[end] != 'R' || field != 1) continue;
            row = values[0];
            column = values[1];
            std::memmove(bytes_ + at, bytes_ + end + 1, tail_ - end - 1);
            tail_ -= end + 1 - at;
            return true;
        }
        const long left = timeoutMs - millisecondsSince(start);
        if (left <= 0 || ended_) return false;
        fill(static_cast<int>(left));
    }
}

}  // namespace qfx
