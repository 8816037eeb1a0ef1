// Program entry: the Linux host and one program object.
#include <memory>

#include "core/program.h"
#include "driver/lifecycle.h"
#include "host/linux/linux_host.h"

int main(int argc, char** argv) {
    qfx::LinuxHost linuxHost(argc, argv);
    // Allocated once, before anything is searched: the program holds every
    // buffer and table of the run.
    auto program = std::make_unique<qfx::Program>(linuxHost.host());
    const int code = qfx::runProgram(*program);
    linuxHost.restore();
    return code;
}
