// The descriptor table grown before the threads start.
#include "host/linux/descriptor_table.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <string>

namespace qfx {
namespace {

// Room in this process's descriptor table, as the kernel reports it.
long tableRoom() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("FDSize:", 0) == 0) return std::stol(line.substr(7));
    }
    return -1;
}

constexpr int kLimitRefused = 10;

// In a child, under a descriptor limit of `limit` (0: as it is): 0 when the
// table then has room for `room` and the highest of them is not kept open.
int grownInChild(rlim_t limit, rlim_t room) {
    const pid_t child = ::fork();
    if (child == 0) {
        struct rlimit current {};
        ::getrlimit(RLIMIT_NOFILE, &current);
        if (limit != 0) {
            current.rlim_cur = limit;
            if (::setrlimit(RLIMIT_NOFILE, &current) != 0) ::_exit(kLimitRefused);
        }
        if (room == 0) room = std::min<rlim_t>(current.rlim_cur, kDescriptorTableSize);
        growDescriptorTable();
        if (tableRoom() < static_cast<long>(room)) ::_exit(11);
        if (::fcntl(static_cast<int>(room - 1), F_GETFD) != -1) ::_exit(12);
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(DescriptorTable, GrowsToTheSizeOrTheLimitAndKeepsNothingOpen) {
    const struct {
        rlim_t limit;
        rlim_t room;
    } cases[] = {{0, 0}, {100, 100}, {rlim_t{kDescriptorTableSize} * 4, kDescriptorTableSize}};
    for (const auto& c : cases) {
        const int result = grownInChild(c.limit, c.room);
        // A limit this process may not raise is not one to test here.
        if (result == kLimitRefused) continue;
        EXPECT_EQ(result, 0) << "limit " << c.limit;
    }
}

}  // namespace
}  // namespace qfx
