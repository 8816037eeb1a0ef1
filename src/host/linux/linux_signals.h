// The process-wide state of the Linux host, kept here and nowhere else: the
// break flag that SIGINT, SIGTERM and SIGHUP set, whether the process has
// been asked to end, the counts of continues and of size changes, and what
// it takes to give the terminal back when the process ends or stops by a
// signal.
#pragma once

#include <csignal>

namespace qfx {

// The flag the break line of the Linux host points at.
volatile std::sig_atomic_t* breakFlag();

// Breaks that come this soon after the one that counted are that break:
// timeout(1) sends SIGTERM to the process and then to its group, and a
// user's Ctrl-C may repeat.
constexpr int kOneBreakMs = 1000;

// SIGINT, SIGTERM and SIGHUP set the break flag; those within kOneBreakMs
// of it are the same break. One after that while a break is still pending
// (the program is stuck, or no longer takes breaks) gives the terminal
// back and ends the process by the signal. SIGTERM and
// SIGHUP also ask the process to end: no one waits for its prompts (the
// process manager, or a terminal that is gone). No handler restarts the
// call it interrupts, so a read or write that blocks gives way to the
// break at once. A signal ignored when the process starts stays ignored
// (nohup, a job started in the background by a script). SIGPIPE is
// ignored, so a closed standard output shows as EPIPE, and so is SIGXFSZ,
// so a write beyond the file size limit fails like one to a full disk. The
// fatal signals (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGQUIT) give the
// terminal back and then take their default action. SIGTSTP (Ctrl-Z) gives
// the terminal back and stops the process; SIGCONT counts a continue, after
// which the screen takes the terminal again (KeyInput::resumeAfterStop).
// SIGWINCH counts a change of the terminal's size.
void installSignalHandlers();

// Whether SIGTERM or SIGHUP has come: no key will be waited for.
bool endRequested();
// Whether any of SIGINT, SIGTERM or SIGHUP has come: the run is being
// ended, and output that no one takes is not waited for long.
bool breakSignalled();

// How many times the process was continued; changes only by SIGCONT.
std::sig_atomic_t continueCount();
// How many times the terminal's size changed; changes only by SIGWINCH.
std::sig_atomic_t resizeCount();

// Remembers the modes of the terminal `fd`, to be put back by
// restoreTerminalModes and by the signal paths. False when fd is no
// terminal.
bool saveTerminalModes(int fd);
// Left out while the process is in the background (the shell in front has
// the terminal in its own modes).
void restoreTerminalModes();

// The terminal whose scroll region and attributes the signal paths reset
// (-1: none, the screen is not drawn with escape sequences).
void setSignalScreen(int fd);

// Whether the process's group stands in front on the terminal `fd`; true
// when fd is no terminal.
bool inForegroundOf(int fd);

}  // namespace qfx
