// The descriptors the parts of a search on every core may hold at once,
// one budget for all of them: the directories held for files that wait,
// those prefetched, the copies of their parents, and those
// waiting to be closed. What the walk, the output and the searching
// threads hold themselves is kept aside from it.
#pragma once

#include <atomic>
#include <cstddef>

namespace qfx {

class DescriptorBudget {
public:
    // Room for `most` descriptors (0 when the process may have none to
    // spare).
    explicit DescriptorBudget(size_t most = 0) : left_(static_cast<long>(most)) {}
    DescriptorBudget(const DescriptorBudget&) = delete;
    DescriptorBudget& operator=(const DescriptorBudget&) = delete;

    // One more, for a part that can do without it: false when the budget is
    // spent, and nothing is taken then.
    bool take() {
        long left = left_.load();
        while (left > 0) {
            if (left_.compare_exchange_weak(left, left - 1)) return true;
        }
        return false;
    }
    // One more that is open already and must be counted (one handed over
    // by the walk): it may take the budget past its end for a while.
    void charge() { left_.fetch_sub(1); }
    // One given back: closed, or handed over to the walk.
    void give() { left_.fetch_add(1); }
    bool spent() const { return left_.load() <= 0; }
    long left() const { return left_.load(); }

private:
    std::atomic<long> left_;
};

// More than the pools ever hold together, however many descriptors the
// process may have.
inline constexpr size_t kDescriptorBudgetMost = 4096;

// The budget of a process allowed `limit` descriptors (RLIMIT_NOFILE),
// `reserve` of them kept aside for what the walk, the output and the
// searching threads hold themselves.
size_t descriptorBudgetFor(unsigned long limit, size_t reserve);

}  // namespace qfx
