// The virtual screen of in-process tests: the cell grid of a PC text
// screen that a test reads back cell by cell, with a scripted keyboard.
#pragma once

#include <deque>
#include <string>
#include <string_view>

#include "host/screen_services.h"

namespace qfx {

class VirtualScreen : public ScreenServices {
public:
    VirtualScreen(BreakLine& breakLine, int rows = 25, int columns = 80);
    ~VirtualScreen() override;

    // --- Keyboard script: keys are read in order; when none is left,
    // keyAvailable() is false and readKey() returns kNoKey. ---
    void pushKeys(std::string_view keys);  // each byte one key
    void pushKey(int key);
    // After this many more keyboard polls (keyAvailable calls), a break is
    // raised on the break line, as if Ctrl-C had been pressed then.
    void raiseBreakAfterPolls(int polls);

    // --- Reading back ---
    Cell cellAt(int row, int column) const;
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

    // --- ScreenServices ---
    void initialise() override;
    int rows() const override;
    int columns() const override;
    bool colour() const override;
    bool isPlain() const override;
    void cursor(int& row, int& column) override;
    void setCursor(int row, int column) override;
    void setAttribute(uint8_t attr) override;
    uint8_t attribute() const override;
    uint8_t attributeAt(int row, int column) override;
    void writeChar(uint8_t ch) override;
    void writeRepeated(uint8_t ch, int count) override;
    void fillCells(uint8_t ch, uint8_t attr, int count) override;
    void saveRow(int row, Cell* into) override;
    void restoreRow(int row, const Cell* from) override;
    void defineWindow(int top, int bottom) override;
    void addressWindow() override;
    void addressWholeScreen() override;
    bool keyAvailable() override;
    int readKey() override;
    void beep() override;
    void flush() override;
    void restore() override;

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace qfx
