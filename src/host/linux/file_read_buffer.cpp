// A regular file read through a buffer of its own.
#include "host/linux/file_read_buffer.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace qfx {

int FileReadBuffer::take(int fd, char* area, size_t size, char* into, size_t count, size_t& got) {
    while (got < count) {
        if (taken_ == filled_) {
            if (ended_) break;
            const ssize_t n = ::read(fd, area, size);
            // The counters are still equal and `got` keeps what was copied, so another call simply
            // tries the read again.
            if (n < 0) return errno;
            filled_ = static_cast<size_t>(n);
            taken_ = 0;
            // With an area of 65536 bytes, a file of 70000 fills 65536, then 4464, and no third
            // read is made; one of exactly 65536 takes a second read, which returns 0.
            ended_ = filled_ < size;
            continue;
        }
        const size_t part = std::min(count - got, filled_ - taken_);
        std::memcpy(into + got, area + taken_, part);
        taken_ += part;
        got += part;
    }
    return 0;
}

}  // namespace qfx
