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
};

ProcessResult runProcess(const std::string& binary, const ProcessOptions& options);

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
