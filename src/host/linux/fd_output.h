// Buffered output to a file descriptor: bytes gather in a fixed buffer that
// goes out in one write when it is full or flushed, never byte by byte.
#pragma once

#include <cstddef>
#include <cstring>
#include <ctime>
#include <memory>

#include "host/break_line.h"

namespace qfx {

// Output that has waited this long is sent on, so that whoever reads it
// sees the run go on.
constexpr long kSendIntervalMs = 50;
// The milliseconds since `start`, a time of CLOCK_MONOTONIC_COARSE.
long millisecondsSince(const timespec& start);

class FdOutput {
public:
    enum class Result { Written, Closed, Failed, Interrupted };

    // A break raised on `breaks` (when given) stops a write that waits for
    // the descriptor, so the break is taken at once.
    FdOutput(int fd, size_t capacity, const BreakLine* breaks = nullptr);
    ~FdOutput();
    FdOutput(const FdOutput&) = delete;
    FdOutput& operator=(const FdOutput&) = delete;

    // Appends bytes; a full buffer is written out first, and its result is
    // returned (Written when nothing had to go out). Interrupted with the
    // buffer still full: the bytes that did not fit are dropped, as the
    // work they belong to is abandoned for the break.
    Result put(const char* bytes, size_t count) {
        // Most puts fit: those are a copy and no more.
        if (count > capacity_ - fill_ || closed_) return putAll(bytes, count);
        std::memcpy(buffer_.get() + fill_, bytes, count);
        fill_ += count;
        return Result::Written;
    }
    Result put(char byte) { return put(&byte, 1); }
    // The same, but no byte is dropped for a break: the writes go on as
    // they do once a break signal has come.
    Result putWhole(const char* bytes, size_t count);
    // Writes the buffer out, retrying interrupted and partial writes.
    // Closed: the reader of the pipe left (EPIPE), or, once a break signal
    // has come, the descriptor took nothing for a while (a reader that has
    // stopped reading is not waited for while the run is being ended).
    // Failed: any other error (error() tells which). Either way the buffer
    // is dropped, and so is every later byte: the descriptor is not written
    // again. Interrupted: a break was raised while the write waited; the
    // bytes not yet written stay for the next flush.
    Result flush();
    bool pending() const { return fill_ != 0; }
    bool closed() const { return closed_; }
    // The errno of the failed write; 0 while none failed.
    int error() const { return error_; }

private:
    // What every operation returns once a write has failed.
    Result stopped() const { return error_ == EPIPE ? Result::Closed : Result::Failed; }
    bool breakRaised() const { return breaks_ != nullptr && breaks_->pending(); }
    void keepFrom(size_t done);
    Result putAll(const char* bytes, size_t count);
    // put, or with `whole` putWhole.
    Result append(const char* bytes, size_t count, bool whole);

    int fd_;
    size_t capacity_;
    const BreakLine* breaks_;
    std::unique_ptr<char[]> buffer_;
    size_t fill_ = 0;
    bool closed_ = false;
    int error_ = 0;
};

}  // namespace qfx
