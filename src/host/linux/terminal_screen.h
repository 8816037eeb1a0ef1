// The screen when standard output is a terminal: a shadow buffer of cells
// drawn with VT/ANSI sequences, the window as the terminal's scroll region,
// the PC character set in UTF-8, and keys from the terminal.
#pragma once

#include <csignal>

#include "host/cell_screen.h"
#include "host/linux/fd_output.h"
#include "host/linux/key_input.h"

namespace qfx {

struct TerminalSetup {
    int outputFd = 1;
    int keyFd = -1;                // the terminal keys come from; -1: none
    bool ownsKeyFd = false;        // closed with the screen
    bool inputIsTerminal = false;  // standard input is a terminal (the key terminal)
    int rows = 25;
    int columns = 80;
    bool utf8 = false;        // the locale's character set is UTF-8
    bool colour = true;       // false when NO_COLOR is set
    bool askCursor = true;    // start at the terminal's cursor position
    bool forSignals = false;  // the signal paths reset this terminal
};

// The setup for standard output: the terminal's size (25 x 80 when it does
// not say), the locale's character set, NO_COLOR, and standard input as the
// key terminal when it is one, else the process's controlling terminal.
TerminalSetup terminalSetupForStandardOutput();
// The same for the terminal `outputFd`.
TerminalSetup terminalSetupFor(int outputFd);

class TerminalScreen : public CellScreen {
public:
    TerminalScreen(BreakLine& breakLine, const TerminalSetup& setup);
    ~TerminalScreen() override;

    // Takes the keyboard; the terminal's cursor position (or the last row
    // when it does not answer) becomes the shadow cursor, on a blank
    // shadow. Started in the background, it draws nothing but output lines
    // until it is brought to the front.
    void initialise() override;
    bool colour() const override { return setup_.colour; }
    bool isPlain() const override { return false; }
    bool typedTextIsUtf8() const override { return setup_.utf8; }
    // Not after SIGTERM or SIGHUP.
    bool userCanAnswer() const override;
    bool standardInputIsTerminal() const override { return setup_.inputIsTerminal; }
    // Looks at the keyboard at most once a coarse clock tick; sends
    // pending output on when it has waited for a while. True also when the
    // terminal's size has changed: readKey then says kScreenResized.
    bool keyAvailable() override;
    int readKey() override;
    // After a stop (Ctrl-Z) and a continue in the foreground, first takes
    // the keyboard again and redraws every cell, as the shell has written
    // over the screen meanwhile. Continued in the background, it writes
    // only the output lines as they end (no status line, no cursor moves,
    // no scroll region) until it is in front again, continued or not
    // (`fg` of a running job sends no signal). After a change of the
    // terminal's size (SIGWINCH), first takes the new size: the shadow
    // keeps its cells where they fit (CellScreen::reshape), and every cell
    // is drawn again under a reset scroll region.
    // Scroll region and attributes reset, the cursor on a fresh line below
    // the output, the terminal's modes put back. Safe to call twice. In the
    // background: only the line the cursor stands in, if it holds text.
    void restore() override;

protected:
    void beforeScroll(int top, int bottom) override;
    void byteWritten(uint8_t ch) override;

private:
    // --- ScreenServices ---
    void beepImpl() override;
    void flushImpl() override;
    void followTerminal();
    void followSize();
    void followForeground();
    void takeTheFront();
    void redrawAll();
    void drawChanges();
    void drawRow(int row, int from, int to);
    // The cells of the row from `column` that show as one character, its
    // code point and its width; returns their count.
    int unitAt(int row, int column, char32_t& codePoint, int& width) const;
    // The unit drawn unless it ends before `drawFrom`; returns its count.
    int drawUnit(int row, int column, int drawFrom);
    // The row's text as a line of its own, without escape sequences.
    void emitLine(int row);
    void moveTo(int row, int column);
    void useAttribute(uint8_t attr);
    void putGlyph(uint8_t byte);
    void emit(const char* bytes, size_t count);
    void emit(const char* text);
    void send();

    TerminalSetup setup_;
    FdOutput out_;
    KeyInput keys_;
    bool initialised_ = false;
    bool restored_ = false;
    // What the terminal shows now; -1 where it is not known.
    int termRow_ = -1;
    int termColumn_ = -1;
    int termAttribute_ = -1;
    int regionTop_ = -1;
    int regionBottom_ = -1;
    timespec lastSend_{};
    bool background_ = false;  // another process group has the terminal
    std::sig_atomic_t continuesSeen_ = 0;
    bool resizeToReport_ = false;
};

}  // namespace qfx
