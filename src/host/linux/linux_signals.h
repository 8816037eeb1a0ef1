// The process-wide state of the Linux host, kept here and nowhere else: the
// break flag that SIGINT and SIGTERM set, the count of continues after a
// stop, and what it takes to give the terminal back when the process ends
// or stops by a signal.
#pragma once

#include <csignal>

namespace qfx {

// The flag the break line of the Linux host points at.
volatile std::sig_atomic_t* breakFlag();

// SIGINT and SIGTERM set the break flag; a second one while the first is
// still pending (the program is stuck, or no longer takes breaks) gives the
// terminal back and ends the process by the signal. SIGPIPE is ignored, so
// a closed standard output shows as EPIPE. The fatal signals (SIGSEGV,
// SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGQUIT, SIGHUP) give the terminal back
// and then take their default action. SIGTSTP (Ctrl-Z) gives the terminal
// back and stops the process; SIGCONT counts a continue, after which the
// screen takes the terminal again (KeyInput::resumeAfterStop).
void installSignalHandlers();

// How many times the process was continued; changes only by SIGCONT.
std::sig_atomic_t continueCount();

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

}  // namespace qfx
