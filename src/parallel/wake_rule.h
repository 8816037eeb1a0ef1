// When the main thread and the searching threads wake or start a thread
// for the files waiting: the rule over the counts they see, so that a file
// never waits for a thread busy with another while one sleeps or could
// start.
#pragma once

#include <cstdint>

namespace qfx {

// What the threads are doing as one who queued or took a file sees it.
struct ThreadCounts {
    unsigned looking = 0;  // looking for a file: starting, awake, on the way from a wake, or asleep
    unsigned asleep = 0;   // asleep among them, no wake on its way
    uint64_t waiting = 0;  // files queued and not yet taken
};

// A file waits, a thread sleeps and none awake looks: one is woken. A
// thread awake and looking takes the file within its look, and wakes the
// next one itself if files still wait.
constexpr bool wakesOne(const ThreadCounts& counts) {
    return counts.waiting > 0 && counts.asleep > 0 && counts.looking <= counts.asleep;
}

// Before a file is queued (`waiting` not counting it): a thread is started
// when none sleeps and those looking are no more than the files already
// waiting for them, so that the file would wait for a busy one.
constexpr bool startsOne(const ThreadCounts& counts) { return counts.asleep == 0 && counts.looking <= counts.waiting; }

}  // namespace qfx
