// The Linux host: the signal handling, the DOS side on the real file
// system, and the terminal or the plain screen for standard output.
#include "host/linux/linux_host.h"

#include <unistd.h>

#include <filesystem>
#include <string>
#include <system_error>

#include "host/linux/linux_dos.h"
#include "host/linux/linux_signals.h"
#include "host/linux/plain_screen.h"
#include "host/linux/terminal_screen.h"

namespace qfx {

namespace {

std::string startDirectory() {
    std::error_code error;
    const std::filesystem::path path = std::filesystem::current_path(error);
    return error ? std::string("/") : path.string();
}

std::unique_ptr<ScreenServices> screenForStandardOutput(BreakLine& breakLine) {
    if (::isatty(STDOUT_FILENO)) return std::make_unique<TerminalScreen>(breakLine, terminalSetupForStandardOutput());
    return std::make_unique<PlainScreen>(breakLine, plainSetupForStandardOutput());
}

}  // namespace

struct LinuxHost::Parts {
    Parts(int argc, char** argv)
        : dos(breakLine, startDirectory(), argc, argv), screen(screenForStandardOutput(breakLine)) {}

    BreakLine breakLine{breakFlag()};
    LinuxDos dos;
    std::unique_ptr<ScreenServices> screen;
};

Host LinuxHost::host() { return {parts_->dos, *parts_->screen}; }

LinuxHost::LinuxHost(int argc, char** argv) {
    installSignalHandlers();
    parts_ = std::make_unique<Parts>(argc, argv);
}

LinuxHost::~LinuxHost() { restore(); }

void LinuxHost::restore() { parts_->screen->restore(); }

}  // namespace qfx
