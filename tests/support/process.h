// Running the real binary for end-to-end tests: a fresh temporary
// directory per case and a pinned environment.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace qfx::test {

struct ProcessResult {
    int exitCode = -1;  // 128 + signal when killed by one
    std::string out;
    std::string err;
};

struct ProcessOptions {
    std::vector<std::string> args;
    std::string cwd;
    // Added to the pinned environment (LC_ALL=C, TZ=UTC, PATH, HOME; no QFX,
    // no NO_COLOR).
    std::vector<std::pair<std::string, std::string>> env;
    // Standard input: these bytes through a pipe, or /dev/null when unset.
    bool feedStdin = false;
    std::string stdinData;
    // Ignored when the binary starts, as nohup leaves SIGHUP.
    std::vector<int> ignoredSignals;
    // The largest file the binary may write (ulimit -f), in bytes; 0: none.
    long fileSizeLimit = 0;
};

ProcessResult runProcess(const std::string& binary, const ProcessOptions& options);

// The binary running while the test steers it: its standard output is a
// pipe the test reads when it chooses (standard error goes to /dev/null,
// standard input is /dev/null).
class RunningProcess {
public:
    RunningProcess(const std::string& binary, const ProcessOptions& options);
    ~RunningProcess();
    RunningProcess(const RunningProcess&) = delete;
    RunningProcess& operator=(const RunningProcess&) = delete;

    int pid() const { return pid_; }
    // Waits until the output pipe is full and nothing is read from it, so
    // the binary is blocked writing; false when it has not come to that
    // within the limit.
    bool waitUntilOutputBlocks(int limitMs = 10000);
    // Waits until the binary has written something (left unread); false
    // when it has not within the limit.
    bool waitForOutput(int limitMs = 10000);
    // Everything the binary writes from now on until it closes its output.
    std::string readAll();
    // The exit code (128 + signal when a signal ended it); -1 when it has
    // not ended within the limit.
    int waitForExit(int limitMs = 10000);

private:
    int pid_ = -1;
    int out_ = -1;
    int status_ = -1;
};

// A temporary directory, removed with everything in it at the end.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return path_; }
    std::string at(const std::string& relative) const { return path_ + "/" + relative; }
    // Writes a file, creating missing parent directories.
    void write(const std::string& relative, const std::string& content) const;
    void makeDirectory(const std::string& relative) const;
    std::string read(const std::string& relative) const;

private:
    std::string path_;
};

// The whole content of a file; empty when it cannot be read.
std::string readFile(const std::string& path);

// The binary under test.
const std::string& qfxBinary();

}  // namespace qfx::test
