// The screen when standard output is a pipe or a file: the bytes in order,
// without escape sequences, status line or wrapping, line ends as "\n".
#pragma once

#include "host/linux/fd_output.h"
#include "host/linux/key_input.h"
#include "host/screen_services.h"

namespace qfx {

struct PlainSetup {
    int outputFd = 1;
    int keyFd = 0;  // standard input; -1: no keys
    bool keysFromTerminal = false;  // keyFd is a terminal
    // The output goes to a pipe, whose reader (a pager) may use the same
    // terminal: its modes are left alone and the polls do not read it.
    bool terminalShared = false;
};

// The setup for standard output and input as they are.
PlainSetup plainSetupForStandardOutput();

class PlainScreen : public ScreenServices {
public:
    PlainScreen(BreakLine& breakLine, const PlainSetup& setup);
    ~PlainScreen() override;

    void initialise() override;
    int rows() const override;
    // So wide that nothing wraps.
    int columns() const override;
    bool colour() const override { return false; }
    bool isPlain() const override { return true; }

    void cursor(int& row, int& column) override;
    // A move right along the line leaves blanks; a move to a later row ends
    // lines; a move back only sets the position, as nothing written can be
    // taken back.
    void setCursor(int row, int column) override;
    void setAttribute(uint8_t attr) override;
    uint8_t attribute() const override { return attribute_; }
    uint8_t attributeAt(int row, int column) override;
    // A CR at column 0 does nothing; CR LF and LF CR make one "\n"; a CR
    // followed by more text on the line comes out as "\r"; BEL is not
    // sent; BS only moves the position back.
    void writeChar(uint8_t ch) override;
    void writeRepeated(uint8_t ch, int count) override;
    // Nothing to show: cells are not kept.
    void fillCells(uint8_t ch, uint8_t attr, int count) override;
    void saveRow(int row, Cell* into) override;
    void restoreRow(int row, const Cell* from) override;
    // One area only: addressing leaves the position alone.
    void defineWindow(int top, int bottom) override;
    void addressWindow() override;
    void addressWholeScreen() override;
    bool keyAvailable() override;
    int readKey() override;
    void beep() override;
    // A closed standard output (the reader of the pipe left) ends the run:
    // throws OutputClosed, and the run ends with the exit code it has so far. Other write
    // errors drop the output.
    void flush() override;
    void restore() override;

private:
    void emit(const char* bytes, size_t count);
    void emitText(uint8_t ch);
    void endLine();
    void check(FdOutput::Result result);

    PlainSetup setup_;
    FdOutput out_;
    KeyInput keys_;
    bool initialised_ = false;
    bool endThrown_ = false;  // the run was ended for a closed output
    int row_ = 0;
    int column_ = 0;
    bool carriageReturnPending_ = false;
    uint8_t attribute_ = 0x07;
};

}  // namespace qfx
