// Pipes for the screen tests: one the screen writes into and the test
// drains, one the test fills with keys.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <string>
#include <string_view>

namespace qfx::test {

struct Pipe {
    Pipe() {
        if (::pipe(fds) != 0) fds[0] = fds[1] = -1;
        ::fcntl(fds[0], F_SETFL, O_NONBLOCK);
    }
    ~Pipe() {
        closeReader();
        closeWriter();
    }
    Pipe(const Pipe&) = delete;
    Pipe& operator=(const Pipe&) = delete;

    int reader() const { return fds[0]; }
    int writer() const { return fds[1]; }
    void closeReader() {
        if (fds[0] >= 0) ::close(fds[0]);
        fds[0] = -1;
    }
    void closeWriter() {
        if (fds[1] >= 0) ::close(fds[1]);
        fds[1] = -1;
    }
    void write(std::string_view bytes) const {
        const ssize_t written = ::write(fds[1], bytes.data(), bytes.size());
        (void)written;
    }
    // Everything written so far and not yet drained.
    std::string drain() const {
        std::string text;
        char chunk[4096];
        for (ssize_t n; (n = ::read(fds[0], chunk, sizeof chunk)) > 0;) text.append(chunk, static_cast<size_t>(n));
        return text;
    }

    int fds[2] = {-1, -1};
};

}  // namespace qfx::test
