// The rule by which a thread is woken or started for the files waiting:
// a file never waits for a thread busy with another while one sleeps or
// could start, and nobody is woken while a thread awake looks.
#include "parallel/wake_rule.h"

#include <gtest/gtest.h>

namespace qfx {
namespace {

TEST(WakeRule, WakesOneWhenAFileWaitsAndNoThreadAwakeLooks) {
    const struct {
        const char* what;
        ThreadCounts counts;
        bool wakes;
    } cases[] = {
        {"one busy on a big file, one asleep", {1, 1, 1}, true},
        {"all busy but those asleep, many files", {2, 2, 5}, true},
        {"all asleep", {4, 4, 1}, true},
        {"one awake looks", {2, 1, 1}, false},
        {"one on its way from a wake", {1, 0, 1}, false},
        {"one starting", {1, 0, 3}, false},
        {"nothing waits", {3, 3, 0}, false},
        {"none asleep, all busy", {0, 0, 2}, false},
    };
    for (const auto& c : cases) EXPECT_EQ(wakesOne(c.counts), c.wakes) << c.what;
}

TEST(WakeRule, StartsOneWhenNoneSleepsAndTheLookingAreTooFew) {
    const struct {
        const char* what;
        ThreadCounts counts;
        bool starts;
    } cases[] = {
        {"all busy", {0, 0, 0}, true},
        {"one looks, one file already waits", {1, 0, 1}, true},
        {"one looks, nothing waits", {1, 0, 0}, false},
        {"one asleep: it is woken instead", {1, 1, 3}, false},
    };
    for (const auto& c : cases) EXPECT_EQ(startsOne(c.counts), c.starts) << c.what;
}

}  // namespace
}  // namespace qfx
