// The process's table of file descriptors, sized before any thread starts.
#pragma once

namespace qfx {

// More than the search on every core ever holds open at once: the
// directories held for the threads, those prefetched, the files searched.
inline constexpr int kDescriptorTableSize = 1024;

// Each time a many-threaded process's descriptor table grows, the kernel
// makes it wait for a grace period, every opening thread with it (tens of
// milliseconds; a process started by a shell begins with room for 64).
// Grown while one thread runs, the table never grows during a search. It
// grows to room for `kDescriptorTableSize`, or the process's limit if that
// is lower, and keeps no descriptor open.
void growDescriptorTable();

}  // namespace qfx
