// A moment's wait in a loop that looks for what another thread does: a
// system call to yield costs more than the wait, and a dozen threads
// yielding at once contend for the scheduler's locks.
#pragma once

namespace qfx {

inline void spinPause() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#elif defined(__aarch64__)
    asm volatile("yield");
#endif
}

}  // namespace qfx
