// The virtual screen of in-process tests: the cell grid of a PC text
// screen that a test reads back cell by cell, with a scripted keyboard.
#pragma once

#include <deque>
#include <string>
#include <string_view>

#include "host/cell_screen.h"

namespace qfx {

class VirtualScreen : public CellScreen {
public:
    VirtualScreen(BreakLine& breakLine, int rows = 25, int columns = 80);
    ~VirtualScreen() override;

    // --- Keyboard script: keys are read in order; when none is left,
    // keyAvailable() is false and readKey() returns kNoKey. ---
    void pushKeys(std::string_view keys);  // each byte one key
    void pushKey(int key);
    // After this many more keyboard polls (keyAvailable calls), a break is
    // raised on the break line, as if Ctrl-C had been pressed then; the
    // poll that raises it delivers it. Zero or less raises it at once.
    void raiseBreakAfterPolls(int polls);
    // The screen takes a new size, as a terminal whose window is resized
    // (CellScreen::reshape); the next keyAvailable() is true and the next
    // readKey() says kScreenResized.
    void changeSize(int rows, int columns);

    // --- Reading back ---
    // Cell cellAt(int row, int column) const;  (from CellScreen)
    // A row's characters, trailing blanks removed.
    std::string rowText(int row) const;
    // Every row's text, joined with '\n'.
    std::string screenText() const;
    // Every byte given to writeChar since the start, in order (CR and LF
    // included), so a test sees output that has scrolled away.
    const std::string& transcript() const;
    int beepCount() const;
    // Presets a cell's attribute (the colours the user's screen shows).
    void presetAttribute(int row, int column, uint8_t attr);
    // Presets the cursor (whole-screen coordinates).
    void presetCursor(int row, int column);
    // Typed text is UTF-8, as on a terminal in a UTF-8 locale.
    void setTypedTextUtf8(bool on) { typedUtf8_ = on; }
    // No one can answer a prompt any more, as after SIGTERM.
    void setUserCanAnswer(bool can) { userCanAnswer_ = can; }
    // Standard input is a pipe or a file rather than a terminal (it is a
    // terminal unless set).
    void setStandardInputIsTerminal(bool terminal) { inputIsTerminal_ = terminal; }

    // --- ScreenServices ---
    // Keeps the presets: the grid is made by the constructor.
    void initialise() override;
    bool colour() const override;
    bool isPlain() const override;
    bool typedTextIsUtf8() const override { return typedUtf8_; }
    bool userCanAnswer() const override { return userCanAnswer_; }
    bool standardInputIsTerminal() const override { return inputIsTerminal_; }
    bool keyAvailable() override;
    int readKey() override;
    void restore() override;

protected:
    void byteWritten(uint8_t ch) override;

private:
    // --- ScreenServices ---
    void beepImpl() override;
    void flushImpl() override;
    std::deque<int> keys_;
    int pollsBeforeBreak_ = -1;  // negative: no break scheduled
    bool resizeToReport_ = false;
    std::string transcript_;
    int beeps_ = 0;
    bool typedUtf8_ = false;
    bool userCanAnswer_ = true;
    bool inputIsTerminal_ = true;
};

}  // namespace qfx
