// The bytes the plain screen (output to a pipe or a file) sends for what
// is written to it, apart from where they go: the plain screen sends them
// to its descriptor, and a searching thread makes the same bytes into its
// recording, which the plain screen later sends as they are.
#pragma once

#include <cstddef>
#include <cstdint>

namespace qfx {

// Where the text stands between two writes: the same state and the same
// writes make the same bytes.
struct PlainTextState {
    int row = 0;
    int column = 0;
    // A CR written: a line end if a LF follows, else a byte of its own.
    bool carriageReturnPending = false;
    // The CR right after a LF, or after the end of an answer, is part of
    // that line end.
    bool takeReturn = false;
    // The answer's echo has ended its line: the next LF is that line end.
    bool takeLineFeed = false;
    // The next line end is held; one is held, not yet written.
    bool holdLineEnd = false;
    bool lineEndHeld = false;

    friend bool operator==(const PlainTextState&, const PlainTextState&) = default;
};

// Takes the bytes made.
class PlainTextOut {
public:
    virtual void send(const char* bytes, size_t count) = 0;

protected:
    PlainTextOut() = default;
    ~PlainTextOut() = default;
    PlainTextOut(const PlainTextOut&) = default;
    PlainTextOut& operator=(const PlainTextOut&) = default;
};

class PlainText {
public:
    static constexpr int kRows = 25;
    // So wide that nothing wraps.
    static constexpr int kColumns = 1 << 30;

    explicit PlainText(PlainTextOut& out) : out_(&out) {}

    void setOut(PlainTextOut& out) { out_ = &out; }

    // Line ends: CR LF, LF and LF CR make one "\n" (the line printer writes
    // a CR after every LF); any other CR comes out as "\r" once it is clear
    // that no LF follows it. BS and BEL pass too (BS moves the position
    // back).
    void writeChar(uint8_t ch);
    // Text that holds no line control, as one writeChar of each byte.
    void writeText(const uint8_t* bytes, size_t count);
    // The line printer's LF then CR.
    void writeLineEnd();
    // Whether a line of `count` bytes can go to writeLine from where the
    // text stands: a byte makes at most 8 columns, so the position never
    // reaches the last column, where writeText would stop moving it.
    bool takesLine(size_t count) const { return count < static_cast<size_t>(kColumns - 1 - state.column) / 8; }
    // A line of the line printer at once: text, each TAB as the blanks up
    // to the next multiple of 8 columns, and an LF or CR LF ending the line
    // as writeLineEnd. Stops before any other line control, and after the
    // line end; returns the bytes taken.
    size_t writeLine(const uint8_t* bytes, size_t count);
    // A move right along the line leaves blanks; a move to a later row
    // ends lines; a move back only sets the position, as nothing written
    // can be taken back.
    void setCursor(int row, int column);
    // A byte of text, moving the position on.
    void emitText(uint8_t ch);
    // A line ends, and the next LF is that line end (an answer ended).
    void endAnsweredLine();
    void holdLeadingLineEnd() { state.holdLineEnd = true; }
    void dropLeadingLineEnd() { state.holdLineEnd = state.lineEndHeld = false; }

    PlainTextState state;

private:
    // Before text: a CR still pending goes out, and a line end next is
    // one of its own.
    void startText();
    void emitByte(uint8_t ch);
    void endLine();
    void emit(const char* bytes, size_t count);

    PlainTextOut* out_;
};

}  // namespace qfx
