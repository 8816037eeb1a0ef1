// Buffered output to a file descriptor.
#include "host/linux/fd_output.h"

#include <limits.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>

#include "host/linux/linux_signals.h"

namespace qfx {

long millisecondsSince(const timespec& start) {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC_COARSE, &now);
    return (now.tv_sec - start.tv_sec) * 1000 + (now.tv_nsec - start.tv_nsec) / 1000000;
}

namespace {

// How long a run that is being ended by a signal waits for a descriptor
// that takes no output (a pipe whose reader has stopped reading).
constexpr int kEndingWaitMs = 1000;

// Waits up to `timeoutMs` for room in the descriptor; false when none came.
bool writableWithin(int fd, int timeoutMs) {
    pollfd wait{fd, POLLOUT, 0};
    int ready = 0;
    while ((ready = ::poll(&wait, 1, timeoutMs)) < 0 && errno == EINTR) {
    }
    return ready != 0;  // on an error the write tells what is wrong
}

}  // namespace

FdOutput::FdOutput(int fd, size_t capacity, const BreakLine* breaks)
    : fd_(fd), capacity_(capacity), breaks_(breaks), buffer_(std::make_unique<char[]>(capacity)) {}

FdOutput::~FdOutput() = default;

FdOutput::Result FdOutput::putAll(const char* bytes, size_t count) { return append(bytes, count, false); }

// An interrupted flush keeps what it did not write, and the next one
// writes on: once a break signal has come, never into a descriptor that
// has no room (flush).
FdOutput::Result FdOutput::putWhole(const char* bytes, size_t count) { return append(bytes, count, true); }

FdOutput::Result FdOutput::append(const char* bytes, size_t count, bool whole) {
    Result result = Result::Written;
    while (count > 0) {
        if (closed_) return stopped();
        if (fill_ == capacity_) {
            const Result flushed = flush();
            if (flushed != Result::Written) result = flushed;
            if (fill_ == capacity_ && !whole) return result;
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
        size_t part = fill_ - done;
        if (breakSignalled()) {
            // Waited for briefly only; a part of PIPE_BUF bytes that a
            // writable pipe has room for cannot block.
            if (!writableWithin(fd_, kEndingWaitMs)) {
                error_ = EPIPE;  // as if the reader had left
                closed_ = true;
                result = stopped();
                break;
            }
            part = std::min<size_t>(part, PIPE_BUF);
        }
        const ssize_t n = ::write(fd_, buffer_.get() + done, part);
        if (n > 0) {
            done += static_cast<size_t>(n);
            // Cut short by a signal: a break goes first.
            if (static_cast<size_t>(n) < part && breakRaised()) {
                keepFrom(done);
                return Result::Interrupted;
            }
            continue;
        }
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) {
            if (breakRaised()) {
                keepFrom(done);
                return Result::Interrupted;
            }
            if (errno == EAGAIN) {
                // Non-blocking: wait for room; a signal ends the wait so the
                // break is looked at again.
                pollfd wait{fd_, POLLOUT, 0};
                ::poll(&wait, 1, -1);
            }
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

void FdOutput::keepFrom(size_t done) {
    std::memmove(buffer_.get(), buffer_.get() + done, fill_ - done);
    fill_ -= done;
}

}  // namespace qfx
