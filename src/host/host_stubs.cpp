// Temporary: stands in for the Linux host until it lands.
#include <cstdlib>

#include "host/linux_host.h"

namespace qfx {

struct LinuxHost::Parts {};

LinuxHost::LinuxHost(int, char**) : parts_(std::make_unique<Parts>()) {}
LinuxHost::~LinuxHost() = default;
Host LinuxHost::host() { std::abort(); }
void LinuxHost::restore() {}

}  // namespace qfx
