// Keys from the terminal, in non-canonical mode without echo, or from a
// stream of bytes (a pipe or file on standard input). Polling is cheap, and
// a wait for a key takes breaks.
#pragma once

#include <csignal>
#include <cstddef>
#include <cstdint>
#include <ctime>

#include "host/break_line.h"

namespace qfx {

class KeyInput {
public:
    enum class Source { None, Terminal, SharedTerminal, Stream };

    explicit KeyInput(BreakLine& breakLine) : breakLine_(breakLine) {}
    ~KeyInput() { detach(); }
    KeyInput(const KeyInput&) = delete;
    KeyInput& operator=(const KeyInput&) = delete;

    // Terminal: fd (when it is a terminal) is put in non-canonical mode
    // without echo, XON/XOFF or CR translation, signals kept; escape
    // sequences become extended keys, LF and CR are Enter, DEL is
    // Backspace; a terminal whose foreground is another process group (a
    // run in the background) gives no keys. SharedTerminal: a terminal
    // that another program reads too (a pager our output is piped to): its
    // modes are left as they are, and it is read only while a key is
    // waited for, so the polls take no key meant for that program; keys
    // are decoded as from a terminal. Stream: every byte is a key; CR, LF
    // and CR LF are one Enter, and a NUL ends the keys; read, like a shared
    // terminal, only while a key is waited for. A negative fd gives no keys
    // at all.
    void attach(int fd, Source source);
    // Puts the terminal's modes back; keys end.
    void detach();
    // Whether keys can come: attached, and not in the background.
    bool attached() const { return source_ != Source::None; }

    // True while a key waits. Looks at the descriptor at most once a clock
    // tick of the coarse clock (a few milliseconds), never after a continue
    // not yet resumed; a key seen stays. Always false for a stream and a
    // shared terminal: their keys are read only when one is waited for.
    bool available();
    // Whether available() can ever be true: keys from a terminal of our own.
    bool polledKeysPossible() const { return source_ != Source::Stream && source_ != Source::SharedTerminal; }
    // Waits for a key; kNoKey when none can come (end of the stream, a
    // closed or invalid descriptor, the process asked to end by SIGTERM or
    // SIGHUP); kResumed when the process has been continued after a stop
    // and stands in the foreground, so the caller can take the terminal
    // again (resumeAfterStop) and wait anew, or when a size change is
    // watched for and waits to be taken (takeResize). Breaks are delivered
    // while waiting.
    static constexpr int kResumed = -2;
    int read();
    // Once after each continue, as soon as the process stands in the
    // terminal's foreground: puts the terminal back in key mode and returns
    // true (the screen then redraws what the shell has written over).
    bool resumeAfterStop();
    // The same without a continue, for a run in the background brought to
    // the front (`fg` of a running job sends no signal); false while the
    // process is not in front.
    bool resumeInFront();
    // From now on a change of the terminal's size ends a wait (the screen
    // that draws on the terminal has to follow it).
    void watchResizes() { watchResizes_ = true; }
    // True once for each change of the terminal's size since the last.
    bool takeResize();
    // Waits up to `timeoutMs` for the terminal's cursor-position report
    // (ESC [ row ; column R, 1-based); keys typed meanwhile stay queued.
    bool cursorReport(int& row, int& column, int timeoutMs);

private:
    bool hasByte();
    uint8_t takeByte();
    // Reads what the descriptor has within `timeoutMs`; false when nothing
    // came.
    bool fill(int timeoutMs);
    // The next byte of an escape sequence, waiting briefly; -1 when none.
    int sequenceByte();
    int decodeEscape();
    int decodeCsi();
    void dropLineFeedAfterReturn();
    bool continuedInForeground() const;
    bool resizePending() const;

    BreakLine& breakLine_;
    int fd_ = -1;
    Source source_ = Source::None;
    bool modesSaved_ = false;
    bool ended_ = true;
    bool afterReturn_ = false;  // a LF right after a CR is part of that Enter
    std::sig_atomic_t continuesSeen_ = 0;
    bool watchResizes_ = false;
    std::sig_atomic_t resizesSeen_ = 0;
    uint8_t bytes_[256] = {};
    size_t head_ = 0;
    size_t tail_ = 0;
    timespec lastLook_{};
};

}  // namespace qfx
