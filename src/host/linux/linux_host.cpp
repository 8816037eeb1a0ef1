// The Linux host: the signal handling, the DOS side on the real file
// system, and the terminal or the plain screen for standard output (with
// the user's terminal for the prompts when the output is redirected).
#include "host/linux/linux_host.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "host/linux/descriptor_table.h"
#include "host/linux/dialogue_screen.h"
#include "host/linux/linux_dos.h"
#include "host/linux/linux_signals.h"
#include "host/linux/plain_screen.h"
#include "host/linux/terminal_screen.h"

namespace qfx {

namespace {

// A standard descriptor closed at start would be taken by the next file
// opened (the output file as descriptor 1 would receive the screen): each
// one closed stands for the null device instead.
void claimStandardDescriptors() {
    for (int fd = 0; fd <= 2; ++fd) {
        if (fcntl(fd, F_GETFD) >= 0 || errno != EBADF) continue;
        const int opened = ::open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
        if (opened >= 0 && opened != fd) {
            dup2(opened, fd);
            ::close(opened);
        }
    }
}

// The terminal the user sits at, for the talk when standard output is
// redirected elsewhere; -1 when there is none to write to.
int dialogueTerminal(const PlainSetup& plain) {
    // A pipe's reader may be a pager that draws on that terminal itself.
    if (!plain.keysFromTerminal || plain.terminalShared) return -1;
    const int tty = ::open("/dev/tty", O_WRONLY | O_NOCTTY | O_CLOEXEC);
    if (tty >= 0) return tty;
    const int mode = ::fcntl(STDIN_FILENO, F_GETFL);
    if (mode < 0 || (mode & O_ACCMODE) == O_RDONLY) return -1;
    return ::fcntl(STDIN_FILENO, F_DUPFD_CLOEXEC, 3);
}

std::unique_ptr<ScreenServices> screenForStandardOutput(BreakLine& breakLine) {
    if (::isatty(STDOUT_FILENO)) return std::make_unique<TerminalScreen>(breakLine, terminalSetupForStandardOutput());
    const PlainSetup plain = plainSetupForStandardOutput();
    const int tty = dialogueTerminal(plain);
    if (tty >= 0) return std::make_unique<DialogueScreen>(breakLine, tty, plain);
    return std::make_unique<PlainScreen>(breakLine, plain);
}

}  // namespace

struct LinuxHost::Parts {
    Parts(int argc, char** argv)
        : dos(breakLine, std::string(), argc, argv),
          screen(dos.startProblem() == nullptr ? screenForStandardOutput(breakLine) : nullptr) {}

    BreakLine breakLine{breakFlag()};
    LinuxDos dos;
    std::unique_ptr<ScreenServices> screen;
};

Host LinuxHost::host() { return {parts_->dos, *parts_->screen}; }

LinuxHost::LinuxHost(int argc, char** argv) {
    claimStandardDescriptors();
    growDescriptorTable();
    installSignalHandlers();
    parts_ = std::make_unique<Parts>(argc, argv);
}

LinuxHost::~LinuxHost() { restore(); }

const char* LinuxHost::startProblem() const { return parts_->dos.startProblem(); }

void LinuxHost::restore() {
    if (parts_->screen) parts_->screen->restore();
}

}  // namespace qfx
