// Buffered output to a file descriptor.
#include "host/linux/fd_output.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace qfx {

FdOutput::FdOutput(int fd, size_t capacity)
    : fd_(fd), capacity_(capacity), buffer_(std::make_unique<char[]>(capacity)) {}

FdOutput::~FdOutput() = default;

FdOutput::Result FdOutput::put(const char* bytes, size_t count) {
    Result result = Result::Written;
    while (count > 0) {
        if (closed_) return stopped();
        if (fill_ == capacity_) {
            const Result flushed = flush();
            if (flushed != Result::Written) result = flushed;
            continue;
        }
        const size_t part = count < capacity_ - fill_ ? count : capacity_ - fill_;
        std::memcpy(buffer_.get() + fill_, bytes, part);
        fill_ += part;
        bytes += part;
        count -= part;
    }
    return result;
}

FdOutput::Result FdOutput::flush() {
    size_t done = 0;
    Result result = closed_ ? stopped() : Result::Written;
    while (done < fill_ && !closed_) {
        const ssize_t n = ::write(fd_, buffer_.get() + done, fill_ - done);
        if (n > 0) {
            done += static_cast<size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno == EAGAIN) {
            pollfd wait{fd_, POLLOUT, 0};
            ::poll(&wait, 1, -1);
            continue;
        }
        // A write that makes no progress counts as failed, so nothing loops.
        error_ = n < 0 ? errno : EIO;
        closed_ = true;
        result = stopped();
        break;
    }
    fill_ = 0;
    return result;
}

}  // namespace qfx
