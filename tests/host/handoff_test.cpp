// The hand-off between threads: a waiter never sleeps through the change
// it waits for, however the waiter's last look and the notifier's change
// interleave; a deadline ends the wait; notifying with nobody asleep costs
// no wake.
#include "host/handoff.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

namespace qfx {
namespace {

// Two threads pass a token back and forth many times, each waiting for
// its turn; a lost wake-up leaves both asleep, and the test's time limit
// ends it.
TEST(Handoff, APingPongNeverLosesAWake) {
    std::atomic<uint64_t> turn{0};
    Handoff toOdd;
    Handoff toEven;
    constexpr uint64_t kRounds = 20000;
    std::thread odd([&] {
        for (uint64_t i = 1; i < kRounds; i += 2) {
            toOdd.wait([&] { return turn.load() == i; });
            turn.store(i + 1);
            toEven.notifyOne();
        }
    });
    for (uint64_t i = 0; i < kRounds; i += 2) {
        toEven.wait([&] { return turn.load() == i; });
        turn.store(i + 1);
        toOdd.notifyOne();
    }
    odd.join();
    EXPECT_EQ(turn.load(), kRounds);
}

// Many waiters of one hand-off, each claiming what is queued: every item
// is claimed once, and all wake at the end.
TEST(Handoff, WaitersClaimEveryItemOnce) {
    std::atomic<uint64_t> queued{0};
    std::atomic<uint64_t> taken{0};
    std::atomic<bool> ending{false};
    std::atomic<uint64_t> claims{0};
    Handoff work;
    constexpr uint64_t kItems = 20000;
    std::vector<std::thread> threads;
    for (int t = 0; t < 6; ++t) {
        threads.emplace_back([&] {
            for (;;) {
                bool claimed = false;
                work.wait([&] {
                    if (ending.load()) return true;
                    uint64_t at = taken.load();
                    while (at < queued.load()) {
                        if (taken.compare_exchange_weak(at, at + 1)) return claimed = true;
                    }
                    return false;
                });
                if (!claimed) return;
                claims.fetch_add(1);
                if (taken.load() < queued.load()) work.notifyOne();
            }
        });
    }
    for (uint64_t i = 0; i < kItems; ++i) {
        queued.store(i + 1);
        work.notifyOne();
        if (i % 1000 == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    while (taken.load() < kItems) std::this_thread::yield();
    ending.store(true);
    work.notifyAll();
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(claims.load(), kItems);
    EXPECT_EQ(work.sleepers(), 0u);
}

// Waiters asleep, each kept busy by what it claims: every item must wake
// one still asleep, though the one woken before found its item at once
// (a wake counted for it, and never taken, would make the hand-off think
// another on its way and leave the next sleeper asleep).
TEST(Handoff, EachItemWakesAnotherSleeperWhenTheWokenAreBusy) {
    constexpr unsigned kWaiters = 4;
    std::atomic<unsigned> queued{0};
    std::atomic<unsigned> taken{0};
    std::atomic<bool> release{false};
    Handoff work;
    std::vector<std::thread> threads;
    for (unsigned t = 0; t < kWaiters; ++t) {
        threads.emplace_back([&] {
            work.wait([&] {
                unsigned at = taken.load();
                while (at < queued.load()) {
                    if (taken.compare_exchange_weak(at, at + 1)) return true;
                }
                return false;
            });
            while (!release.load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        });
    }
    const auto until = [](const auto& done) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!done() && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return done();
    };
    for (unsigned i = 0; i < kWaiters; ++i) {
        ASSERT_TRUE(until([&] { return work.sleepers() == kWaiters - i; })) << "item " << i;
        // Past their look, into the kernel's wait.
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        queued.store(i + 1);
        work.notifyOne();
        EXPECT_TRUE(until([&] { return taken.load() == i + 1; })) << "item " << i << " was never claimed";
    }
    release.store(true);
    // Any left asleep claims now and ends.
    queued.store(kWaiters + 100);
    work.notifyAll();
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(work.sleepers(), 0u);
    EXPECT_EQ(work.asleep(), 0u);
}

TEST(Handoff, ADeadlineEndsTheWaitAndSaysWhetherItHeld) {
    Handoff handoff;
    std::atomic<bool> flag{false};
    const auto start = Handoff::Clock::now();
    EXPECT_FALSE(handoff.waitUntil([&] { return flag.load(); }, start + std::chrono::milliseconds(20)));
    EXPECT_GE(Handoff::Clock::now() - start, std::chrono::milliseconds(20));
    EXPECT_EQ(handoff.sleepers(), 0u);
    std::thread setter([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        flag.store(true);
        handoff.notifyAll();
    });
    EXPECT_TRUE(handoff.waitUntil([&] { return flag.load(); }, Handoff::Clock::now() + std::chrono::seconds(60)));
    setter.join();
}

// Threads that take the lock in turn change what it guards one at a time.
TEST(Handoff, TheLockLetsOneThreadInAtATime) {
    HandoffLock lock;
    uint64_t guarded = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < 6; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 20000; ++i) {
                std::lock_guard<HandoffLock> guard(lock);
                guarded = guarded + 1;
            }
        });
    }
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(guarded, 6u * 20000u);
}

}  // namespace
}  // namespace qfx
