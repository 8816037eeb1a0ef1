// The delays of the test build at the hand-off points.
#include "host/handoff.h"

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
