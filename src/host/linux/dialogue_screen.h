// The screen when standard output is redirected (to a file or a device)
// while the user sits at the terminal standard input is: the argument
// phase's talk with the user (usage screen, prompts, echo) goes to that
// terminal, drawn as the terminal screen draws, and only the run's output
// goes to standard output, as the plain screen writes it.
#pragma once

#include <memory>

#include "host/linux/plain_screen.h"
#include "host/linux/terminal_screen.h"

namespace qfx {

class DialogueScreen : public ScreenServices {
public:
    // Takes the terminal `terminalFd` (closed with the screen) for the talk.
    DialogueScreen(BreakLine& breakLine, int terminalFd, const PlainSetup& plain);
    ~DialogueScreen() override;

    // The plain screen is in use until the talk begins, and again after it.
    void setDialogue(bool on) override;

    void initialise() override { current_->initialise(); }
    int rows() const override { return current_->rows(); }
    int columns() const override { return current_->columns(); }
    bool colour() const override { return current_->colour(); }
    bool isPlain() const override { return current_->isPlain(); }
    bool typedTextIsUtf8() const override { return current_->typedTextIsUtf8(); }
    bool userCanAnswer() const override { return current_->userCanAnswer(); }
    bool standardInputIsTerminal() const override { return current_->standardInputIsTerminal(); }
    uint8_t attribute() const override { return current_->attribute(); }
    void writeRepeated(uint8_t ch, int count) override { current_->writeRepeated(ch, count); }
    bool writeText(const uint8_t* bytes, size_t count) override { return current_->writeText(bytes, count); }
    bool writeLineEnd() override { return current_->writeLineEnd(); }
    size_t writeLine(const uint8_t* bytes, size_t count) override { return current_->writeLine(bytes, count); }
    bool keyAvailable() override { return current_->keyAvailable(); }
    int readKey() override { return current_->readKey(); }
    void beginAnswer() override { current_->beginAnswer(); }
    void endAnswer(bool entered) override { current_->endAnswer(entered); }
    // The run's output goes to the plain screen.
    void holdLeadingLineEnd() override { plain_.holdLeadingLineEnd(); }
    void dropLeadingLineEnd() override { plain_.dropLeadingLineEnd(); }
    void restore() override;

private:
    // --- ScreenServices ---
    void cursorImpl(int& row, int& column) override { current_->cursor(row, column); }
    void setCursorImpl(int row, int column) override { current_->setCursor(row, column); }
    void setAttributeImpl(uint8_t attr) override { current_->setAttribute(attr); }
    uint8_t attributeAtImpl(int row, int column) override { return current_->attributeAt(row, column); }
    void writeCharImpl(uint8_t ch) override { current_->writeChar(ch); }
    void fillCellsImpl(uint8_t ch, uint8_t attr, int count) override { current_->fillCells(ch, attr, count); }
    void saveRowImpl(int row, Cell* into) override { current_->saveRow(row, into); }
    void restoreRowImpl(int row, const Cell* from) override { current_->restoreRow(row, from); }
    void defineWindowImpl(int top, int bottom) override { current_->defineWindow(top, bottom); }
    void addressWindowImpl() override { current_->addressWindow(); }
    void addressWholeScreenImpl() override { current_->addressWholeScreen(); }
    void beepImpl() override { current_->beep(); }
    void flushImpl() override { current_->flush(); }
    int terminalFd_;
    TerminalScreen terminal_;
    PlainScreen plain_;
    ScreenServices* current_;
};

}  // namespace qfx
