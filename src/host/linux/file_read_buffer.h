// A regular file read through a buffer: a system call fills the whole of
// the buffer's area, which is handed out in the sizes asked for (a search
// asks 8 KiB at a time); the first filling that comes back short is the
// end.
#pragma once

#include <cstddef>

namespace qfx {

class FileReadBuffer {
public:
    // A new file: nothing read yet.
    void start() {
        filled_ = 0;
        taken_ = 0;
        ended_ = false;
    }
    // Adds to `into` (which holds `got` bytes of the `count` asked for)
    // from `area` (`size` bytes), filled from `fd` when it is empty: 0,
    // or the errno of a read that failed, with `got` what came before it
    // (EINTR and EAGAIN among them; taking again goes on).
    int take(int fd, char* area, size_t size, char* into, size_t count, size_t& got);

private:
    size_t filled_ = 0;
    size_t taken_ = 0;
    bool ended_ = false;
};

}  // namespace qfx
