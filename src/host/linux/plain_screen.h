// The screen when standard output is a pipe or a file: the bytes in order,
// without escape sequences, status line or wrapping, line ends as "\n".
#pragma once

#include "host/linux/fd_output.h"
#include "host/linux/key_input.h"
#include "host/plain_text.h"
#include "host/screen_services.h"

namespace qfx {

struct PlainSetup {
    int outputFd = 1;
    int keyFd = 0;                  // standard input; -1: no keys
    bool keysFromTerminal = false;  // keyFd is a terminal
    // The output goes to a pipe, whose reader (a pager) may use the same
    // terminal: its modes are left alone and the polls do not read it.
    bool terminalShared = false;
    int errorFd = 2;  // where a failed output is reported
};

// The setup for standard output and input as they are.
PlainSetup plainSetupForStandardOutput();

class PlainScreen : public ScreenServices, private PlainTextOut {
public:
    PlainScreen(BreakLine& breakLine, const PlainSetup& setup);
    ~PlainScreen() override;

    void initialise() override;
    int rows() const override;
    // So wide that nothing wraps.
    int columns() const override;
    bool colour() const override { return false; }
    bool isPlain() const override { return true; }
    bool standardInputIsTerminal() const override { return setup_.keysFromTerminal; }

    // A move right along the line leaves blanks; a move to a later row ends
    // lines; a move back only sets the position, as nothing written can be
    // taken back.
    uint8_t attribute() const override { return attribute_; }
    // The bytes pass unchanged but for line ends: CR LF, LF and LF CR make
    // one "\n" (the line printer writes a CR after every LF); any other CR
    // comes out as "\r" once it is clear that no LF follows it. BS and BEL
    // pass too (BS moves the position back).
    void writeRepeated(uint8_t ch, int count) override;
    // Taken whenever the keys come from a stream or a shared terminal.
    bool writeText(const uint8_t* bytes, size_t count) override;
    bool writeLineEnd() override;
    size_t writeLine(const uint8_t* bytes, size_t count) override;
    // Nothing to show: cells are not kept.
    // One area only: addressing leaves the position alone.
    // Sends the output on when it has waited kSendIntervalMs, so a reader
    // sees each result soon even while a long search goes on.
    bool keyAvailable() override;
    int readKey() override;
    // The echo of a prompt answer is held until the answer ends, so a
    // Backspace takes the character back; Enter ends it with "\n", and a
    // line end written next is that one.
    void beginAnswer() override;
    void endAnswer(bool entered) override;
    // A closed standard output (the reader of the pipe left) ends the run:
    // throws OutputClosed, and the run ends with the exit code it has so
    // far. Any other write error is reported on errorFd ("%QFX-ERR-writing
    // standard output: " and the reason) and throws OutputFailed. Either
    // happens once; every later byte is dropped.
    void restore() override;
    // The keyboard given up for a while (another screen reads the same
    // terminal meanwhile), and taken again.
    void releaseKeys();
    void takeKeys();
    void holdLeadingLineEnd() override;
    void dropLeadingLineEnd() override;
    // Made text is taken while the polls could take no key and no answer
    // is open: its bytes go out as they are.
    bool madeTextState(PlainTextState& state) override;
    void writeMadeText(const uint8_t* bytes, size_t count, bool polled) override;
    void enterMadeTextState(const PlainTextState& state) override;

private:
    // --- ScreenServices ---
    void cursorImpl(int& row, int& column) override;
    void setCursorImpl(int row, int column) override;
    void setAttributeImpl(uint8_t attr) override;
    uint8_t attributeAtImpl(int row, int column) override;
    void writeCharImpl(uint8_t ch) override;
    void fillCellsImpl(uint8_t ch, uint8_t attr, int count) override;
    void saveRowImpl(int row, Cell* into) override;
    void restoreRowImpl(int row, const Cell* from) override;
    void defineWindowImpl(int top, int bottom) override;
    void addressWindowImpl() override;
    void addressWholeScreenImpl() override;
    void beepImpl() override;
    void flushImpl() override;
    // --- PlainTextOut ---
    void send(const char* bytes, size_t count) override;
    void echo(uint8_t ch);
    bool takesRuns() const { return !answerOpen_ && !keys_.polledKeysPossible(); }
    void check(FdOutput::Result result);
    void reportFailure();
    void sendIfWaited();
    void pollsMade(size_t polls);

    PlainSetup setup_;
    FdOutput out_;
    KeyInput keys_;
    bool initialised_ = false;
    bool endThrown_ = false;  // the run was ended for a closed output
    PlainText text_{*this};
    bool answerOpen_ = false;
    uint8_t answer_[512] = {};
    size_t answerLength_ = 0;
    timespec lastSend_{};
    int pollsUntilLook_ = 1;
    uint8_t attribute_ = 0x07;
};

}  // namespace qfx
