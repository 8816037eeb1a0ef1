// The output channel: the screen or file line printers and character
// writers behind the linePrinter and putChar slots, the string routines
// every other part prints with, and the output file.
#pragma once

#include <cstddef>
#include <cstdint>

namespace qfx {

struct Program;

constexpr size_t kPendingLineSize = 8192;

struct OutputState {
    // A line-number field waiting for the next run written to the file.
    uint8_t pendingLine[kPendingLineSize] = {};
    size_t pendingFill = 0;
};

void screenPutChar(Program& program, uint8_t ch);
void filePutChar(Program& program, uint8_t ch);
bool screenLinePrinter(Program& program, const uint8_t* bytes, size_t count);
bool fileLinePrinter(Program& program, const uint8_t* bytes, size_t count);

// Polls the keyboard, then hands the text to the line printer.
bool printString(Program& program, const char* text);
bool printBytes(Program& program, const char* text, size_t length);
bool printNewline(Program& program);

// Writes straight on the screen, bypassing the channel.
void writeScreen(Program& program, const char* text);
void writeScreenNewline(Program& program);
// A line break straight on the screen unless the cursor stands at the
// start of a line.
void startScreenLine(Program& program);

// Records where a typed file lies, for telling it apart from the files
// searched: `name` (kTypedNameSize) gets the part after the last backslash
// or colon, `directory` (kDirTextSize) the drive and directory it names,
// found by changing there and back. A change that fails prints its own
// message, and the directory recorded is then the current one.
void recordFileLocation(Program& program, const char* path, size_t length, char* name, char* directory);

// The /O switch: `value` is the switch value or null.
bool openOutputFile(Program& program, const char* value, size_t length);
void closeOutputFile(Program& program);
// An output-file operation failed with `errorCode` (0: a short write).
void outputFailure(Program& program, uint16_t errorCode);

// The text for a host error code, or null when it has none.
const char* hostErrorText(uint16_t code);

}  // namespace qfx
