// The process's table of file descriptors, sized before any thread starts.
#include "host/linux/descriptor_table.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>

namespace qfx {

void growDescriptorTable() {
    struct rlimit limit {};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur < 2) return;
    const rlim_t size = std::min<rlim_t>(limit.rlim_cur, kDescriptorTableSize);
    // Asking for a copy at the highest number makes the kernel grow the
    // table to hold it; the copy itself is not wanted.
    const int highest = ::fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, static_cast<int>(size - 1));
    if (highest >= 0) ::close(highest);
}

}  // namespace qfx
