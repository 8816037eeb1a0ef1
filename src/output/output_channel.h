// The output channel: the screen or file line printers and character
// writers behind the linePrinter and putChar slots, the string routines
// every other part prints with, and the output file.
#pragma once

#include <cstddef>
#include <cstdint>

namespace qfx {

struct OutputProgram;
struct SearchState;

void screenPutChar(OutputProgram& program, uint8_t ch);
void filePutChar(OutputProgram& program, uint8_t ch);
bool screenLinePrinter(OutputProgram& program, const uint8_t* bytes, size_t count);
bool fileLinePrinter(OutputProgram& program, const uint8_t* bytes, size_t count);

// Polls the keyboard, then hands the text to the line printer (through
// the program's sink).
bool printString(SearchState& search, const char* text);
bool printBytes(SearchState& search, const char* text, size_t length);
bool printNewline(SearchState& search);
// A message through the channel; it always ends its line, so what follows
// never runs into it.
bool printMessage(SearchState& search, const char* text);

// The column the next byte goes to; the screen leaves the cursor past the
// last column after writing there.
int cursorColumn(OutputProgram& program);

// Writes straight on the screen, bypassing the line printer (through the
// program's sink).
void writeScreen(SearchState& search, const char* text);
void writeScreenNewline(SearchState& search);
// A line break straight on the screen unless the cursor stands at the
// start of a line.
void startScreenLine(OutputProgram& program);

// Opens the /O file at `path` for appending and turns the channel to it.
bool openOutputFile(OutputProgram& program, const char* path);
// The /O file could not be opened for `errorCode`: its message at once,
// exit code 4; returns false, the refusal of the switch.
bool outputOpenFailed(OutputProgram& program, uint16_t errorCode);
// Before bytes written to the output file in a write of their own: the
// line end a file found ending inside a line gets first.
void beginFileOutput(OutputProgram& program);
// Writes what waits for the output file, a last line without its end
// included; false (after outputFailure) when the write failed.
bool flushOutputFile(OutputProgram& program);
void closeOutputFile(OutputProgram& program);
// A line-number field for the output file, written with the text after it.
void queueLineNumberField(OutputProgram& program, const uint8_t* field, size_t length);
// Drops a line-number field that no text has followed (an aborted record).
void dropLineNumberField(OutputProgram& program);
// An output-file operation failed with `errorCode` (0: a short write).
void outputFailure(OutputProgram& program, uint16_t errorCode);

}  // namespace qfx
