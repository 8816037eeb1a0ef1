// The one way threads wait for one another: a waiter looks a moment at
// what it waits for, then blocks until a notifier has made it true. The
// waiter counts itself before its last look, and the notifier looks at the
// count after its change, so a wake-up is never lost and a notifier pays
// for a wake only when someone sleeps.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>

#include "host/spin_pause.h"

namespace qfx {

// A hand-off point: in a build with QFX_HANDOFF_DELAYS a short random
// delay, so that tests meet orders the scheduler rarely picks; nothing in
// the product.
#ifdef QFX_HANDOFF_DELAYS
void handoffPoint();
#else
inline void handoffPoint() {}
#endif

class Handoff {
public:
    using Clock = std::chrono::steady_clock;

    // Waits until `ready()` holds. `ready` reads what other threads change
    // through atomics and may claim what it finds (it is called again only
    // while it returns false).
    template <class Ready>
    void wait(Ready&& ready) {
        waitUntil(ready, Clock::time_point::max());
    }
    // The same, giving up at `deadline`: whether `ready()` held.
    template <class Ready>
    bool waitUntil(Ready&& ready, Clock::time_point deadline) {
        handoffPoint();
        if (ready()) return true;
        if (lookAWhile(ready)) return true;
        handoffPoint();
        sleepers_.fetch_add(1);
        bool done = false;
        for (;;) {
            // A wake after this look changes the round, and a sleep on a
            // round gone returns at once.
            const uint32_t round = round_.load();
            done = ready();
            if (done) break;
            // A wake on its way is taken, and a look follows it, before any
            // sleep and after each: a notifier that counted on it is seen
            // so, and no wake stays counted for a sleeper it never reached.
            if (takeWake()) continue;
            const bool inTime = sleep(round, deadline);
            takeWake();
            if (!inTime) {
                done = ready();
                break;
            }
        }
        sleepers_.fetch_sub(1);
        // A wake on its way to no one now goes to another sleeper.
        if (wakes_.load() > sleepers_.load() && takeWake()) notifyOne();
        return done;
    }

    // After the change a waiter looks for: one waiter, or every one, is
    // woken if any sleeps. The waker never waits for the woken to run.
    // A wake already on its way to every sleeper is enough for one more
    // change: the woken looks after it (waking again and again while the
    // woken had yet to run cost the walk most of its time).
    void notifyOne() {
        handoffPoint();
        unsigned wakes = wakes_.load();
        for (;;) {
            if (sleepers_.fetch_add(0) <= wakes) return;
            if (wakes_.compare_exchange_weak(wakes, wakes + 1)) break;
        }
        round_.fetch_add(1);
        wake(1);
    }
    void notifyAll() {
        if (!anySleeper()) return;
        round_.fetch_add(1);
        wake(kEveryone);
    }

    // The threads blocked here (or counted on their way to block).
    unsigned sleepers() const { return sleepers_.load(); }
    // Those of them with no wake on its way.
    unsigned asleep() const {
        const unsigned sleepers = sleepers_.load();
        const unsigned wakes = wakes_.load();
        return sleepers > wakes ? sleepers - wakes : 0;
    }

private:
    // How long a waiter looks before it blocks: a file or a directory is
    // often handed over within microseconds, and blocking and waking cost
    // both sides tens of them.
    static constexpr auto kLook = std::chrono::microseconds(50);

    template <class Ready>
    bool lookAWhile(Ready& ready) {
        const Clock::time_point until = Clock::now() + kLook;
        for (unsigned look = 1;; ++look) {
            spinPause();
            if (ready()) return true;
            if (look % 64 == 0 && Clock::now() >= until) return false;
        }
    }

    // A change to the count, as the waiter's count is: of the two, the
    // later sees what came before the earlier (whatever order the change
    // the waiter looks for was stored in).
    bool anySleeper() {
        handoffPoint();
        return sleepers_.fetch_add(0) != 0;
    }

    static constexpr int kEveryone = 1 << 30;

    // One wake on its way, if any, is taken.
    bool takeWake() {
        unsigned wakes = wakes_.load();
        while (wakes > 0) {
            if (wakes_.compare_exchange_weak(wakes, wakes - 1)) return true;
        }
        return false;
    }

    // Blocks while the round is still `round`, until `deadline` (never, for
    // the time point's maximum): false once the deadline has passed.
    bool sleep(uint32_t round, Clock::time_point deadline);
    void wake(int count);

    // The kernel's wait word: a condition variable made its waker wait for
    // those it had woken to run, which cost the walk most of its wakes.
    std::atomic<uint32_t> round_{0};
    std::atomic<unsigned> sleepers_{0};
    // Wakes sent by notifyOne that no sleeper has taken yet.
    std::atomic<unsigned> wakes_{0};
};

// A lock held for moments: one who finds it held looks a moment, then
// sleeps until the holder lets it go, and letting it go costs a wake only
// when someone sleeps. (A mutex put its waiters to sleep at once, and
// letting it go then woke them, which cost the walk more than the wait.)
class HandoffLock {
public:
    void lock() {
        free_.wait([this] { return !held_.load(std::memory_order_relaxed) && !held_.exchange(true); });
    }
    void unlock() {
        held_.store(false);
        free_.notifyOne();
    }

private:
    std::atomic<bool> held_{false};
    Handoff free_;
};

}  // namespace qfx
