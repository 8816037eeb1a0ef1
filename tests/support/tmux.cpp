// The tmux session of real-terminal tests.
#include "support/tmux.h"

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <thread>

namespace qfx::test {

namespace {

// Inside single quotes the shell takes everything literally except the quote itself, so that one
// closes the string, adds an escaped quote and reopens it: it's becomes 'it'\''s'.
std::string shellQuote(const std::string& text) {
    std::string quoted = "'";
    for (const char c : text) {
        if (c == '\'') {
            quoted += "'\\''";
        } else {
            quoted += c;
        }
    }
    return quoted + "'";
}

// The pid keeps test processes running side by side apart, the counter the names within one
// process; for pid 4242 a name may end in 4242-0.
std::string uniqueName(const char* prefix) {
    static std::atomic<int> counter{0};
    return std::string(prefix) + std::to_string(::getpid()) + "-" + std::to_string(counter++);
}

void pause() { std::this_thread::sleep_for(std::chrono::milliseconds(20)); }

}  // namespace

TmuxSession::TmuxSession(const std::string& command, const TmuxOptions& options)
    : socket_(uniqueName("qfx-test-")), statusFile_("/tmp/" + uniqueName("qfx-tmux-status-")) {
    // Ctrl-C reaches the whole foreground group; the shell must outlive it
    // to record the command's exit code.
    std::string line = "trap true INT; unset QFX NO_COLOR; export LC_ALL=C.UTF-8 TZ=UTC";
    // These exports follow the unset, so a test can still set QFX or NO_COLOR itself. Only the
    // value is quoted; the name must be a valid shell variable name.
    for (const auto& [name, value] : options.env) line += "; export " + name + "=" + shellQuote(value);
    if (!options.directory.empty()) line += "; cd " + shellQuote(options.directory);
    // The shell stays so the pane keeps the final screen after the command.
    line += "; sh -c " + shellQuote(command) + "; echo $? > " + shellQuote(statusFile_) + "; exec sleep 86400";
    int code = -1;
    // The empty configuration keeps the user's own tmux settings out, and -d starts the session
    // detached, so this call returns while the command runs.
    tmux({"-f", "/dev/null", "new-session", "-d", "-x", std::to_string(options.columns), "-y",
          std::to_string(options.rows), "sh", "-c", line},
         &code);
    started_ = code == 0;
}

TmuxSession::~TmuxSession() {
    // The private socket name passed by tmux() limits this to the session's own server.
    if (started_) tmux({"kill-server"});
    std::remove(statusFile_.c_str());
}

// Without -l tmux looks up key names, so Enter or C-c is sent as that key.
void TmuxSession::sendKeys(const std::vector<std::string>& keys) {
    std::vector<std::string> args = {"send-keys", "-t", "0"};
    args.insert(args.end(), keys.begin(), keys.end());
    tmux(args);
}

// With -l the text goes in literally: Enter would arrive as five letters.
void TmuxSession::typeText(const std::string& text) { tmux({"send-keys", "-t", "0", "-l", text}); }

std::string TmuxSession::capture(bool withAttributes) {
    std::vector<std::string> args = {"capture-pane", "-p", "-t", "0"};
    // With -e the text carries escape sequences, which can split a word that a plain search would
    // find.
    if (withAttributes) args.push_back("-e");
    return tmux(args);
}

std::string TmuxSession::scrollRegion() {
    // Rows count from 0, so the full region of a 25-row pane reads 0,24.
    std::string region = tmux({"display-message", "-p", "-t", "0", "#{scroll_region_upper},#{scroll_region_lower}"});
    while (!region.empty() && region.back() == '\n') region.pop_back();
    return region;
}

void TmuxSession::resize(int columns, int rows) {
    tmux({"resize-window", "-t", "0", "-x", std::to_string(columns), "-y", std::to_string(rows)});
}

bool TmuxSession::waitForText(const std::string& text, int limitMs) { return waitForScreen({text}, {}, limitMs); }

// Both lists are judged on the same capture, so texts that show only one after another do not
// satisfy it. An empty list sets no condition.
bool TmuxSession::waitForScreen(const std::vector<std::string>& present, const std::vector<std::string>& absent,
                                int limitMs) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
    while (std::chrono::steady_clock::now() < end) {
        const std::string pane = capture();
        const auto shows = [&](const std::string& text) { return pane.find(text) != std::string::npos; };
        if (std::all_of(present.begin(), present.end(), shows) && std::none_of(absent.begin(), absent.end(), shows)) {
            return true;
        }
        pause();
    }
    return false;
}

int TmuxSession::waitForExit(int limitMs) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
    while (std::chrono::steady_clock::now() < end) {
        // Opened afresh each round. While the file is missing or still empty the extraction fails,
        // and the loop tries again until the limit.
        std::ifstream status(statusFile_);
        int code = -1;
        if (status >> code) return code;
        pause();
    }
    return -1;
}

// Returns what tmux prints on standard output. When no pipe can be made exitCode is left
// untouched, so the constructor's initial -1 stands and started_ stays false.
std::string TmuxSession::tmux(const std::vector<std::string>& args, int* exitCode) {
    int out[2];
    if (::pipe(out) != 0) return "";
    std::vector<std::string> all = {"tmux", "-L", socket_};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& arg : all) argv.push_back(arg.data());
    argv.push_back(nullptr);
    const pid_t child = ::fork();
    if (child == 0) {
        ::dup2(out[1], STDOUT_FILENO);
        ::close(out[0]);
        ::close(out[1]);
        ::execvp("tmux", argv.data());
        ::_exit(127);
    }
    ::close(out[1]);
    std::string text;
    char chunk[4096];
    // The output is read to its end before waitpid, because tmux could block on a full pipe and
    // never exit.
    for (ssize_t n; (n = ::read(out[0], chunk, sizeof chunk)) != 0;) {
        if (n > 0) text.append(chunk, static_cast<size_t>(n));
        if (n < 0 && errno != EINTR) break;
    }
    ::close(out[0]);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (exitCode != nullptr) *exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return text;
}

}  // namespace qfx::test
