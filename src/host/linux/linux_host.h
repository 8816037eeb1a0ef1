// The Linux host: drives C: (the start directory) and Z: (the root), the
// terminal screen when standard output is a terminal, else the plain
// screen.
#pragma once

#include <memory>

#include "host/host.h"

namespace qfx {

class LinuxHost {
public:
    LinuxHost(int argc, char** argv);
    ~LinuxHost();
    LinuxHost(const LinuxHost&) = delete;
    LinuxHost& operator=(const LinuxHost&) = delete;

    Host host();
    // Gives the terminal back (scroll region, attributes, modes).
    void restore();

private:
    struct Parts;
    std::unique_ptr<Parts> parts_;
};

}  // namespace qfx
