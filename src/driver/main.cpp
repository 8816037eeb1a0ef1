// Program entry: the Linux host and one program object.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "core/program.h"
#include "driver/lifecycle.h"
#include "host/linux/linux_host.h"

int main(int argc, char** argv) {
    qfx::LinuxHost linuxHost(argc, argv);
    // Without a C: nothing can be searched or written where the user means.
    if (const char* problem = linuxHost.startProblem()) {
        const std::string message = std::string("%QFX-ERR-opening the start directory: ") + problem + "\n";
        [[maybe_unused]] const ssize_t ignored = ::write(STDERR_FILENO, message.data(), message.size());
        return 1;
    }
    // Allocated once, before anything is searched: the program holds every
    // buffer and table of the run.
    auto program = std::make_unique<qfx::Program>(linuxHost.host());
    const int code = qfx::runProgram(*program);
    linuxHost.restore();
    // What is left are memory, descriptors and threads with nothing to
    // do, which the end of the process gives back at once: given back one
    // by one, the listings of a big tree took milliseconds.
    std::fflush(nullptr);
    std::_Exit(code);
}
