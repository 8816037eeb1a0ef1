// The text screen and keyboard the program draws on and reads from: a grid
// of character cells with attributes, a window that scrolls by itself, and a
// keyboard that can be polled. Three screens stand behind it: the terminal,
// the plain screen for pipes and files, and the virtual screen of tests.
#pragma once

#include <cstddef>
#include <cstdint>

#include "host/break_line.h"
#include "host/plain_text.h"

namespace qfx {

struct Cell {
    uint8_t ch = ' ';
    uint8_t attr = 0x07;
};

// Widest row the program keeps a copy of: as wide as a terminal can say it
// is, so every screen is used in full.
constexpr int kMaxColumns = 65535;

// Key codes: character codes 0..255, extended keys (function and cursor
// keys) as kExtendedKey + scan code, and kNoKey when no key can ever come.
constexpr int kExtendedKey = 0x100;
constexpr int kNoKey = -1;
constexpr int kKeyEnter = 13;
constexpr int kKeyBackspace = 8;
constexpr int kKeyEscape = 27;
constexpr int kKeyCtrlC = 3;
constexpr int kKeyCtrlS = 19;
// Not a key: the screen has changed its size (rows(), columns() and every
// cell may differ), read like a key so the program can follow it.
constexpr int kScreenResized = 0x200;

// The bytes the character writer acts on instead of showing a glyph.
enum ScreenControl : uint8_t {
    kScreenBell = 7,
    kScreenBackspace = 8,
    kScreenLineFeed = 10,
    kScreenReturn = 13,
};
constexpr bool isScreenControl(uint8_t ch) {
    return ch == kScreenBell || ch == kScreenBackspace || ch == kScreenLineFeed || ch == kScreenReturn;
}

class ScreenServices {
public:
    explicit ScreenServices(BreakLine& breakLine) : breakLine_(breakLine) {}
    virtual ~ScreenServices() = default;
    ScreenServices(const ScreenServices&) = delete;
    ScreenServices& operator=(const ScreenServices&) = delete;

    // Prepares the screen; rows(), columns() and colour() are known after.
    virtual void initialise() = 0;
    virtual int rows() const = 0;
    virtual int columns() const = 0;
    virtual bool colour() const = 0;
    // The plain screen (output to a pipe or file): no status line, no page
    // prompt and no exit prompt, since no one could see them.
    virtual bool isPlain() const = 0;

    // Cursor, relative to the addressed area (window or whole screen).
    void cursor(int& row, int& column) {
        breakLine_.poll();
        cursorImpl(row, column);
    }
    void setCursor(int row, int column) {
        breakLine_.poll();
        setCursorImpl(row, column);
    }
    void setAttribute(uint8_t attr) {
        breakLine_.poll();
        setAttributeImpl(attr);
    }
    virtual uint8_t attribute() const = 0;
    // Attribute of a cell, whole-screen coordinates.
    uint8_t attributeAt(int row, int column) {
        breakLine_.poll();
        return attributeAtImpl(row, column);
    }

    // CR to column 0; LF one row down, scrolling the addressed area on its
    // last row; BEL beeps; BS one column left; any other byte shown as its
    // glyph in the current attribute. No automatic wrap: after the last
    // column the cursor stands past it and further bytes are not shown.
    void writeChar(uint8_t ch) {
        breakLine_.poll();
        writeCharImpl(ch);
    }
    // Writes `ch` n times, clipped at the last column.
    virtual void writeRepeated(uint8_t ch, int count) = 0;
    // Text that holds none of BEL, BS, TAB, LF and CR and fits before the
    // last column, written as by a poll of the keyboard and a writeChar
    // for each byte, when none of those polls could take a key. False, and
    // nothing written, otherwise: the caller then goes byte by byte.
    virtual bool writeText(const uint8_t* bytes, size_t count) {
        (void)bytes;
        (void)count;
        return false;
    }
    // The line printer's line end, LF then CR, written as by a poll of the
    // keyboard and a writeChar of each, when that poll could take no key.
    // False, and nothing written, otherwise.
    virtual bool writeLineEnd() { return false; }
    // A line of the line printer at once, where writeText would take runs:
    // text, each TAB as the blanks up to the next multiple of 8 columns,
    // and an LF or CR LF ending the line as the line printer's line end
    // (LF then CR). Stops before any other line control, and after the
    // line end; returns the bytes taken (0: nothing written). The caller
    // counts the output line the line end makes; the line counts as no
    // poll, as the caller polls before each record it prints.
    virtual size_t writeLine(const uint8_t* bytes, size_t count) {
        (void)bytes;
        (void)count;
        return 0;
    }
    // Text made ahead by a PlainText (host/plain_text.h) from the state
    // this screen stands in, for a screen that sends such bytes as they
    // are: its state now, or false where it takes no made text (a screen
    // of cells, keys a poll could take, an answer open).
    virtual bool madeTextState(PlainTextState& state) {
        (void)state;
        return false;
    }
    // The bytes made, as by their runs and line ends (`polled`: with a
    // poll before them); then the state the text that made them was left
    // in.
    virtual void writeMadeText(const uint8_t* bytes, size_t count, bool polled) {
        (void)bytes;
        (void)count;
        (void)polled;
    }
    virtual void enterMadeTextState(const PlainTextState& state) { (void)state; }
    // Each byte as by writeChar.
    void writeString(const char* text);
    // Moves the cursor right by (width - length) / 2 (centred) or
    // width - length (right-aligned), leaving the cells passed over alone,
    // then writes the text.
    void writeCentred(const char* text, int width);
    void writeRightAligned(const char* text, int width);
    // Fills `count` cells of the cursor's row from the cursor with a
    // character and attribute, clipped at the row end; the cursor stays.
    void fillCells(uint8_t ch, uint8_t attr, int count) {
        breakLine_.poll();
        fillCellsImpl(ch, attr, count);
    }
    // Copies of a whole row (whole-screen coordinates), columns() cells.
    void saveRow(int row, Cell* into) {
        breakLine_.poll();
        saveRowImpl(row, into);
    }
    void restoreRow(int row, const Cell* from) {
        breakLine_.poll();
        restoreRowImpl(row, from);
    }

    // The window is rows top..bottom (whole-screen coordinates, all
    // columns). Addressing either area puts the cursor at its top-left.
    void defineWindow(int top, int bottom) {
        breakLine_.poll();
        defineWindowImpl(top, bottom);
    }
    void addressWindow() {
        breakLine_.poll();
        addressWindowImpl();
    }
    void addressWholeScreen() {
        breakLine_.poll();
        addressWholeScreenImpl();
    }

    virtual bool keyAvailable() = 0;
    // Waits for a key and returns it; kNoKey when none can ever come.
    virtual int readKey() = 0;
    // Line editor: at most `maxLength` characters into `into` (NUL-ended).
    // Codes 32-126 and 128-255 are stored and echoed, the echo going on on
    // the next row past the last column; Backspace erases the last one,
    // also back across such a row (all the bytes of a UTF-8 character when
    // typedTextIsUtf8); a key beyond the limit sounds the bell; other
    // control keys and extended keys are ignored; Enter ends the line
    // (endAnswer). Returns the length.
    int readLine(char* into, int maxLength);
    // False once no one can answer a prompt (the process has been asked to
    // end): the page and exit prompts are then neither shown nor waited for.
    virtual bool userCanAnswer() const { return true; }
    // Whether standard input is a terminal, whose user answers a prompt
    // when it appears; answers piped in were written before the run began.
    virtual bool standardInputIsTerminal() const { return true; }
    // Whether the keys typed are UTF-8 text (a terminal in a UTF-8 locale).
    virtual bool typedTextIsUtf8() const { return false; }
    void beep() {
        breakLine_.poll();
        beepImpl();
    }
    // Around the echo of an answer: endAnswer is told whether Enter ended
    // it (or the keys did). By default Enter echoes CR LF: the answer stays
    // readable above what follows.
    virtual void beginAnswer() {}
    virtual void endAnswer(bool entered) {
        if (entered) writeString("\r\n");
    }

    // The argument phase talks with the user (usage screen, prompts, their
    // echo) between setDialogue(true) and setDialogue(false). A screen whose
    // output is redirected while the user sits at a terminal shows that
    // talk on the terminal, so only the run's output reaches the
    // redirection; others ignore it.
    virtual void setDialogue(bool on) { (void)on; }

    // The next line end written is the one a run's output begins with. A
    // plain screen holds it back until more output follows or the screen
    // is restored, so that dropLeadingLineEnd can take it back (a run that
    // prints just its records); other screens write it at once.
    virtual void holdLeadingLineEnd() {}
    virtual void dropLeadingLineEnd() {}

    // Sends buffered output on; done before every wait for a key.
    void flush() {
        breakLine_.poll();
        flushImpl();
    }
    // Gives the screen back to the user: scroll region, attributes and
    // modes as they were, the cursor below the output.
    virtual void restore() = 0;

protected:
    BreakLine& breakLine_;

private:
    // Each screen's own operation behind the entry of the same name, which
    // has polled the break line.
    virtual void cursorImpl(int& row, int& column) = 0;
    virtual void setCursorImpl(int row, int column) = 0;
    virtual void setAttributeImpl(uint8_t attr) = 0;
    virtual uint8_t attributeAtImpl(int row, int column) = 0;
    virtual void writeCharImpl(uint8_t ch) = 0;
    virtual void fillCellsImpl(uint8_t ch, uint8_t attr, int count) = 0;
    virtual void saveRowImpl(int row, Cell* into) = 0;
    virtual void restoreRowImpl(int row, const Cell* from) = 0;
    virtual void defineWindowImpl(int top, int bottom) = 0;
    virtual void addressWindowImpl() = 0;
    virtual void addressWholeScreenImpl() = 0;
    virtual void beepImpl() = 0;
    virtual void flushImpl() = 0;
};

}  // namespace qfx
