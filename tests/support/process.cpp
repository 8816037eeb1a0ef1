// Running the real binary for end-to-end tests.
#include "support/process.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace qfx::test {

namespace {

// Makes one read and appends what it got, so the caller loops until `open` turns false. End of
// file (0) or a real error clears the flag; EINTR and EAGAIN leave it set, and the next round
// tries again.
void drainInto(int fd, std::string& into, bool& open) {
    char chunk[65536];
    const ssize_t n = ::read(fd, chunk, sizeof chunk);
    if (n > 0) {
        into.append(chunk, static_cast<size_t>(n));
    } else if (n == 0 || (errno != EINTR && errno != EAGAIN)) {
        open = false;
    }
}

// Starts the binary with these descriptors as its standard input, output
// and error (-1 for input: /dev/null).
pid_t spawn(const std::string& binary, const ProcessOptions& options, int in, int out, int err) {
    // All strings and pointer arrays are built before the fork. The pointers refer into the
    // strings' own storage, so neither text vector may grow once its pointers are taken. execve
    // needs the null at the end of each array.
    std::vector<std::string> envText = {"LC_ALL=C", "TZ=UTC", "PATH=/usr/bin:/bin", "HOME=/tmp"};
    for (const auto& [name, value] : options.env) envText.push_back(name + "=" + value);
    std::vector<char*> envp;
    for (auto& entry : envText) envp.push_back(entry.data());
    envp.push_back(nullptr);
    std::vector<std::string> argText = {binary};
    argText.insert(argText.end(), options.args.begin(), options.args.end());
    std::vector<char*> argv;
    for (auto& arg : argText) argv.push_back(arg.data());
    argv.push_back(nullptr);

    const pid_t pid = fork();
    if (pid < 0) throw std::runtime_error("fork");
    if (pid == 0) {
        dup2(in >= 0 ? in : open("/dev/null", O_RDONLY), 0);
        dup2(out, 1);
        dup2(err, 2);
        // The child inherits both ends of the pipes. If it kept the write end of its own input
        // pipe, it would never see end of file on standard input.
        for (int fd = 3; fd < 256; ++fd) close(fd);
        // The breaks act as in a shell's foreground job, whatever the test
        // runner was started with (a job in the background ignores SIGINT).
        for (const int signal : {SIGINT, SIGTERM, SIGHUP}) ::signal(signal, SIG_DFL);
        // An ignored signal stays ignored across execve. This comes after the defaults are set, so
        // a SIGHUP listed here ends up ignored.
        for (const int signal : options.ignoredSignals) ::signal(signal, SIG_IGN);
        if (options.fileSizeLimit > 0) {
            // Soft and hard limit are equal, so an unprivileged binary can't raise its own.
            // Writing past it brings SIGXFSZ, or EFBIG where that signal is ignored.
            const rlimit limit{static_cast<rlim_t>(options.fileSizeLimit), static_cast<rlim_t>(options.fileSizeLimit)};
            setrlimit(RLIMIT_FSIZE, &limit);
        }
        // The directory changes before execve, so a relative binary path is looked up from `cwd`.
        // A failed change shows as exit code 126, a failed start as 127. _exit leaves the stdio
        // buffers copied from the test runner unflushed.
        if (!options.cwd.empty() && chdir(options.cwd.c_str()) != 0) _exit(126);
        execve(binary.c_str(), argv.data(), envp.data());
        _exit(127);
    }
    return pid;
}

// A normal exit with 3 gives 3; an end by SIGKILL (9) gives 137, by SIGINT (2) 130.
int exitCodeOf(int status) { return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status); }

}  // namespace

ProcessResult runProcess(const std::string& binary, const ProcessOptions& options) {
    int outPipe[2];
    int errPipe[2];
    int inPipe[2] = {-1, -1};
    if (pipe(outPipe) != 0 || pipe(errPipe) != 0) throw std::runtime_error("pipe");
    if (options.feedStdin && pipe(inPipe) != 0) throw std::runtime_error("pipe");
    const pid_t pid = spawn(binary, options, inPipe[0], outPipe[1], errPipe[1]);
    if (options.feedStdin) close(inPipe[0]);
    // The parent's copies of the write ends must go: a pipe reports end of file only when no
    // writer is left, and the loop below runs until both pipes do.
    close(outPipe[1]);
    close(errPipe[1]);
    if (options.feedStdin) {
        // Small inputs fit the pipe; the test inputs are small.
        const char* data = options.stdinData.data();
        size_t left = options.stdinData.size();
        // A write may take only part of the data, so the loop moves on by what was taken. An error
        // drops the rest of the input without failing the run.
        while (left > 0) {
            const ssize_t n = ::write(inPipe[1], data, left);
            if (n <= 0) break;
            data += n;
            left -= static_cast<size_t>(n);
        }
        // Gives the binary its end of file on standard input.
        close(inPipe[1]);
    }

    ProcessResult result;
    bool outOpen = true;
    bool errOpen = true;
    // Both pipes are read as data comes, so the binary can't stall on a full error pipe while the
    // test waits for its output. After an interrupted poll `revents` is still 0, so nothing is
    // read in that round.
    while (outOpen || errOpen) {
        pollfd fds[2] = {{outPipe[0], POLLIN, 0}, {errPipe[0], POLLIN, 0}};
        if (poll(fds, 2, -1) < 0 && errno != EINTR) break;
        if (outOpen && (fds[0].revents & (POLLIN | POLLHUP))) drainInto(outPipe[0], result.out, outOpen);
        if (errOpen && (fds[1].revents & (POLLIN | POLLHUP))) drainInto(errPipe[0], result.err, errOpen);
    }
    close(outPipe[0]);
    close(errPipe[0]);
    int status = 0;
    // Collects the exit status, which also removes the zombie; an interrupted wait starts over.
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    result.exitCode = exitCodeOf(status);
    return result;
}

RunningProcess::RunningProcess(const std::string& binary, const ProcessOptions& options) {
    int outPipe[2];
    if (pipe(outPipe) != 0) throw std::runtime_error("pipe");
    const int devNull = open("/dev/null", O_WRONLY | O_CLOEXEC);
    pid_ = spawn(binary, options, -1, outPipe[1], devNull);
    close(devNull);
    close(outPipe[1]);
    out_ = outPipe[0];
}

RunningProcess::~RunningProcess() {
    // A negative `status_` means the process has not been reaped, so the pid is still its own.
    // Once reaped, the number may belong to another process and must not be killed.
    if (status_ < 0 && pid_ > 0) {
        kill(pid_, SIGKILL);
        waitForExit();
    }
    if (out_ >= 0) close(out_);
}

// The kernel names the place where the process sleeps, where it may.
bool sleepsInPipeWrite(int pid) {
    std::ifstream wchan("/proc/" + std::to_string(pid) + "/wchan");
    std::string where;
    // A substring is enough, so a longer kernel symbol containing it counts too. An unreadable or
    // empty file gives false, and the caller falls back on the pipe's fill level.
    return std::getline(wchan, where) && where.find("pipe_write") != std::string::npos;
}

bool RunningProcess::waitUntilOutputBlocks(int limitMs) {
    // Nearly full (small writes leave part of a page empty) and taking
    // nothing more for a while, where the kernel does not say.
    const int nearlyFull = fcntl(out_, F_GETPIPE_SZ) - 4096;
    int previous = -1;
    int unchanged = 0;
    for (int waited = 0; waited < limitMs; waited += 10) {
        if (sleepsInPipeWrite(pid_)) return true;
        int waiting = 0;
        if (ioctl(out_, FIONREAD, &waiting) != 0) return false;
        // FIONREAD counts the waiting bytes without taking them. Twenty repeats at 10 ms each mean
        // about 200 ms without change; the initial -1 equals no count, so the first reading is
        // never a repeat.
        unchanged = waiting == previous ? unchanged + 1 : 0;
        if (waiting >= nearlyFull && unchanged >= 20) return true;
        previous = waiting;
        usleep(10000);
    }
    return false;
}

bool RunningProcess::waitForOutput(int limitMs) {
    pollfd wait{out_, POLLIN, 0};
    int ready = 0;
    // poll leaves the bytes in the pipe for readAll. An interrupted wait begins again with the
    // full limit.
    while ((ready = poll(&wait, 1, limitMs)) < 0 && errno == EINTR) {
    }
    return ready > 0;
}

std::string RunningProcess::readAll() {
    std::string text;
    // Blocks until the write end is closed, so a binary that keeps its output open holds the test
    // here.
    for (bool open = true; open;) drainInto(out_, text, open);
    return text;
}

int RunningProcess::waitForExit(int limitMs) {
    // The status can be collected only once, so it is kept in `status_`, and later calls return it
    // at once. WNOHANG gives 0 while the process runs, which leads to another 10 ms sleep.
    for (int waited = 0; status_ < 0 && waited < limitMs; waited += 10) {
        int status = 0;
        const pid_t ended = waitpid(pid_, &status, WNOHANG);
        if (ended == pid_) {
            status_ = exitCodeOf(status);
            break;
        }
        usleep(10000);
    }
    return status_;
}

TempDir::TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "qfx-e2e-XXXXXX").string();
    // mkdtemp replaces the X's in place, so the path is taken from `pattern` afterwards.
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp");
    path_ = pattern;
}

TempDir::~TempDir() {
    std::error_code ignored;
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::filesystem::remove_all(path_, ignored);
}

void TempDir::write(const std::string& relative, const std::string& content) const {
    const std::filesystem::path file = at(relative);
    std::filesystem::create_directories(file.parent_path());
    std::ofstream stream(file, std::ios::binary);
    stream << content;
}

void TempDir::makeDirectory(const std::string& relative) const { std::filesystem::create_directories(at(relative)); }

std::string TempDir::read(const std::string& relative) const { return readFile(at(relative)); }

std::string readFile(const std::string& path) {
    std::ifstream stream(path, std::ios::binary);
    std::ostringstream text;
    text << stream.rdbuf();
    return text.str();
}

const std::string& qfxBinary() {
    // Worked out on the first call and kept: the environment variable wins over the path compiled
    // in, and changing it later has no effect.
    static const std::string path = [] {
        const char* override = std::getenv("QFX_BINARY");
        return std::string(override != nullptr ? override : QFX_BINARY);
    }();
    return path;
}

}  // namespace qfx::test
