// The hand-off's sleeps and wakes on the kernel's wait word, and the
// delays of the test build at the hand-off points.
#include "host/handoff.h"

#include <linux/futex.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <type_traits>

namespace qfx {

static_assert(sizeof(std::atomic<uint32_t>) == sizeof(uint32_t) && std::atomic<uint32_t>::is_always_lock_free);
static_assert(std::is_same_v<Handoff::Clock, std::chrono::steady_clock>);

bool Handoff::sleep(uint32_t round, Clock::time_point deadline) {
    timespec until{};
    timespec* bound = nullptr;
    if (deadline != Clock::time_point::max()) {
        // The steady clock is the monotonic one, which the wait measures
        // its deadline on.
        const auto since = std::chrono::duration_cast<std::chrono::nanoseconds>(deadline.time_since_epoch()).count();
        until.tv_sec = static_cast<time_t>(since / 1000000000);
        until.tv_nsec = static_cast<long>(since % 1000000000);
        bound = &until;
    }
    // The word is the atomic's own storage.
    auto* word = reinterpret_cast<uint32_t*>(&round_);
    const long result =
        ::syscall(SYS_futex, word, FUTEX_WAIT_BITSET_PRIVATE, round, bound, nullptr, FUTEX_BITSET_MATCH_ANY);
    return result == 0 || errno != ETIMEDOUT;
}

void Handoff::wake(int count) {
    auto* word = reinterpret_cast<uint32_t*>(&round_);
    ::syscall(SYS_futex, word, FUTEX_WAKE_PRIVATE, count, nullptr, nullptr, 0);
}

}  // namespace qfx

#ifdef QFX_HANDOFF_DELAYS

#include <cstdint>
#include <functional>
#include <thread>

namespace qfx {

// Random enough from the clock and the thread: most points pass at once,
// the others yield, spin or sleep up to 200 microseconds.
void handoffPoint() {
    uint64_t x = static_cast<uint64_t>(Handoff::Clock::now().time_since_epoch().count()) ^
                 (std::hash<std::thread::id>{}(std::this_thread::get_id()) * 0x9E3779B97F4A7C15u);
    x ^= x >> 33;
    x *= 0xFF51AFD7ED558CCDu;
    x ^= x >> 33;
    switch (x % 8) {
        case 4:
        case 5: std::this_thread::yield(); break;
        case 6:
            for (uint64_t i = (x >> 8) % 4096; i > 0; --i) spinPause();
            break;
        case 7: std::this_thread::sleep_for(std::chrono::microseconds((x >> 8) % 200)); break;
        default: break;
    }
}

}  // namespace qfx

#endif
