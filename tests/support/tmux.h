// A real terminal for tests: a detached tmux session on a private server
// running one command, with keys sent to it, the pane captured, and the
// command's exit code read once it has ended.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace qfx::test {

struct TmuxOptions {
    int columns = 80;
    int rows = 25;
    std::string directory;  // where the command starts; empty: the current one
    // Set for the command (after a pinned LC_ALL=C.UTF-8, TZ=UTC, no QFX,
    // no NO_COLOR).
    std::vector<std::pair<std::string, std::string>> env;
};

class TmuxSession {
public:
    // Starts `command` (a shell command line) in a fresh session.
    explicit TmuxSession(const std::string& command, const TmuxOptions& options = {});
    ~TmuxSession();
    TmuxSession(const TmuxSession&) = delete;
    TmuxSession& operator=(const TmuxSession&) = delete;

    bool started() const { return started_; }
    // Keys by tmux name ("Enter", "Escape", "C-c", "Up", "F1").
    void sendKeys(const std::vector<std::string>& keys);
    // Text typed as it is.
    void typeText(const std::string& text);
    // The pane's rows, trailing blanks cut; with attributes: SGR sequences
    // included as tmux reports them.
    std::string capture(bool withAttributes = false);
    // Polls the pane until it shows `text`; false when it has not within
    // the limit (a bound against hanging, not a measure of speed).
    bool waitForText(const std::string& text, int limitMs = 10000);
    // The same for a screen that holds all of `present` and none of
    // `absent`.
    bool waitForScreen(const std::vector<std::string>& present, const std::vector<std::string>& absent,
                       int limitMs = 10000);
    // The pane's scroll region as "top,bottom" (0-based rows).
    std::string scrollRegion();
    // Resizes the window, as a user resizing the terminal.
    void resize(int columns, int rows);
    // The command's exit code once it has ended (128 + signal when a signal
    // ended it); -1 when it has not ended within the limit. The pane keeps
    // showing what the command left on it.
    int waitForExit(int limitMs = 10000);

private:
    // Runs tmux on the private server and returns its standard output.
    std::string tmux(const std::vector<std::string>& args, int* exitCode = nullptr);

    std::string socket_;
    std::string statusFile_;
    bool started_ = false;
};

}  // namespace qfx::test
