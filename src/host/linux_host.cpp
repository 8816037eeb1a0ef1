// The Linux host: the signal handling, the DOS side on the real file
// system, and the terminal or the plain screen for standard output.
#include "host/linux_host.h"

#include <unistd.h>

#include <filesystem>
#include <string>
#include <system_error>

#if __has_include("host/linux_dos.h")
#include "host/linux_dos.h"
#define QFX_HAVE_LINUX_DOS 1
#else
#include <cstdlib>
#endif
#include "host/linux_signals.h"
#include "host/plain_screen.h"
#include "host/terminal_screen.h"

namespace qfx {

namespace {

std::string startDirectory() {
    std::error_code error;
    const std::filesystem::path path = std::filesystem::current_path(error);
    return error ? std::string("/") : path.string();
}

std::unique_ptr<ScreenServices> screenForStandardOutput(BreakLine& breakLine) {
    if (::isatty(STDOUT_FILENO)) return std::make_unique<TerminalScreen>(breakLine, terminalSetupForStandardOutput());
    PlainSetup setup;
    setup.keysFromTerminal = ::isatty(STDIN_FILENO) != 0;
    return std::make_unique<PlainScreen>(breakLine, setup);
}

}  // namespace

#ifdef QFX_HAVE_LINUX_DOS
struct LinuxHost::Parts {
    Parts(int argc, char** argv)
        : dos(breakLine, startDirectory(), argc, argv), screen(screenForStandardOutput(breakLine)) {}

    BreakLine breakLine{breakFlag()};
    LinuxDos dos;
    std::unique_ptr<ScreenServices> screen;
};

Host LinuxHost::host() { return {parts_->dos, *parts_->screen}; }
#else
// Until the DOS side of the Linux host lands, the binary cannot run.
struct LinuxHost::Parts {
    Parts(int, char**) : screen(screenForStandardOutput(breakLine)) { (void)startDirectory; }

    BreakLine breakLine{breakFlag()};
    std::unique_ptr<ScreenServices> screen;
};

Host LinuxHost::host() { std::abort(); }
#endif

LinuxHost::LinuxHost(int argc, char** argv) {
    installSignalHandlers();
    parts_ = std::make_unique<Parts>(argc, argv);
}

LinuxHost::~LinuxHost() { restore(); }

void LinuxHost::restore() { parts_->screen->restore(); }

}  // namespace qfx
