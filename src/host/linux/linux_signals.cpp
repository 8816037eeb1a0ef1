// Signal handling of the Linux host and the terminal state it restores.
#include "host/linux/linux_signals.h"

#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <ctime>
#include <initializer_list>

namespace qfx {

namespace {

// The stated exception to "no mutable globals": a signal handler can reach
// nothing else.
volatile std::sig_atomic_t gBreakFlag = 0;
volatile std::sig_atomic_t gEndRequested = 0;
volatile std::sig_atomic_t gBreakSignalled = 0;
volatile std::sig_atomic_t gContinueCount = 0;
volatile std::sig_atomic_t gResizeCount = 0;
volatile std::sig_atomic_t gModesFd = -1;
volatile std::sig_atomic_t gScreenFd = -1;
struct termios gSavedModes;
// When the last break that counted came (ns of CLOCK_MONOTONIC); 0: none.
std::atomic<int64_t> gBreakStart{0};
static_assert(std::atomic<int64_t>::is_always_lock_free, "read and written in signal handlers");

// Saves the cursor, resets the scroll region (which homes the cursor),
// brings the cursor back, resets the attributes and starts a fresh line.
constexpr char kTerminalReset[] = "\0337\033[r\0338\033[0m\r\n";

// Only async-signal-safe calls, here and in every handler. In the
// background the terminal shows the shell's screen: nothing of ours to
// reset there.
void writeTerminalReset(int screen) {
    if (!inForegroundOf(screen)) return;
    const ssize_t ignored = ::write(screen, kTerminalReset, sizeof kTerminalReset - 1);
    (void)ignored;
}

void giveTerminalBack() {
    const int screen = gScreenFd;
    if (screen >= 0) {
        gScreenFd = -1;
        writeTerminalReset(screen);
    }
    const int modes = gModesFd;
    if (modes >= 0 && inForegroundOf(modes)) ::tcsetattr(modes, TCSANOW, &gSavedModes);
}

// Ctrl-Z: the shell gets the terminal as it was before the program took it,
// and the program keeps what it needs to take it again when continued.
void onStopSignal(int) {
    const int savedErrno = errno;
    const int screen = gScreenFd;
    if (screen >= 0) writeTerminalReset(screen);
    const int modes = gModesFd;
    if (modes >= 0 && inForegroundOf(modes)) ::tcsetattr(modes, TCSANOW, &gSavedModes);
    ::raise(SIGSTOP);
    errno = savedErrno;
}

void onContinueSignal(int) { gContinueCount = gContinueCount + 1; }

void onResizeSignal(int) { gResizeCount = gResizeCount + 1; }

void endBySignal(int signal) {
    giveTerminalBack();
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    sigaction(signal, &action, nullptr);
    ::raise(signal);  // delivered when the handler returns
}

int64_t monotonicNs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<int64_t>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

void onBreakSignal(int signal) {
    if (signal != SIGINT) gEndRequested = 1;
    gBreakSignalled = 1;
    const int64_t now = monotonicNs();
    const int64_t start = gBreakStart.load();
    // Also when the first has been taken: the abort path it started, and
    // the summary, are not cut short by its echo.
    if (start != 0 && now - start < int64_t{kOneBreakMs} * 1'000'000) return;
    if (gBreakFlag != 0) {
        endBySignal(signal);
        return;
    }
    gBreakStart.store(now);
    gBreakFlag = 1;
}

void onFatalSignal(int signal) { endBySignal(signal); }

// No SA_RESTART: a blocked call returns with EINTR, and the caller takes
// the break.
void handle(int signal, void (*handler)(int)) {
    struct sigaction action {};
    if (sigaction(signal, nullptr, &action) == 0 && action.sa_handler == SIG_IGN) return;
    action = {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;
    sigaction(signal, &action, nullptr);
}

}  // namespace

volatile std::sig_atomic_t* breakFlag() { return &gBreakFlag; }

void installSignalHandlers() {
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) handle(signal, onBreakSignal);
    handle(SIGPIPE, SIG_IGN);
    handle(SIGXFSZ, SIG_IGN);
    for (const int signal : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGQUIT}) handle(signal, onFatalSignal);
    handle(SIGTSTP, onStopSignal);
    handle(SIGCONT, onContinueSignal);
    handle(SIGWINCH, onResizeSignal);
}

bool endRequested() { return gEndRequested != 0; }

bool breakSignalled() { return gBreakSignalled != 0; }

std::sig_atomic_t continueCount() { return gContinueCount; }

std::sig_atomic_t resizeCount() { return gResizeCount; }

bool saveTerminalModes(int fd) {
    struct termios modes {};
    if (::tcgetattr(fd, &modes) != 0) return false;
    gModesFd = -1;  // no signal path uses the modes while they change
    gSavedModes = modes;
    gModesFd = fd;
    return true;
}

void restoreTerminalModes() {
    const int fd = gModesFd;
    if (fd < 0) return;
    gModesFd = -1;
    // Sent to the background after a stop, the modes were given back then.
    if (inForegroundOf(fd)) ::tcsetattr(fd, TCSANOW, &gSavedModes);
}

void setSignalScreen(int fd) { gScreenFd = fd; }

bool inForegroundOf(int fd) {
    const pid_t foreground = ::tcgetpgrp(fd);
    return foreground < 0 || foreground == ::getpgrp();
}

}  // namespace qfx
