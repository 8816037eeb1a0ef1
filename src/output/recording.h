// Output kept for later. A search that runs ahead of the output (on a
// searching thread, or on the main thread while files before it still
// wait) writes what it would send to the output channel as entries into a
// ring of bytes; the main thread later sends the entries out in order
// through the channel itself, so paging, the status line, keyboard polls,
// the output file and every count happen as if the search ran there.
#pragma once

#include <cstddef>
#include <cstdint>

#include "output/output_state.h"

namespace qfx {

struct Program;

// Output goes into `recording` from now on; the line printer and character
// writer slots record too, until stopRecording puts them back.
void startRecording(Program& program, OutputRecording& recording);
void stopRecording(Program& program);
// The figures as they stand now, if they changed since the last entry.
void recordFigures(Program& program);

// Each stands for the output operation of the same name and is called by
// it while a recording is on; false when the recording ended meanwhile
// (the operation then goes out at once).
bool recordPoll(Program& program, bool pause);
bool recordScreenText(Program& program, const char* text);
bool recordScreenNewline(Program& program);
bool recordFileName(Program& program, const char* name);
bool recordAttribute(Program& program, uint8_t attr);
bool recordLineNumber(Program& program, uint64_t number);
bool recordLineNumbersActive(Program& program, bool on);
bool recordBlockEnd(Program& program);
bool recordFileSize(Program& program, uint64_t size);
// A selected file's size counted in the run's bytes and totals, or
// recorded in its place.
void countFileSize(Program& program, uint64_t size);

// A fixed table or buffer position would run past its bound: the limit
// failure, in its place among what is recorded. Never returns.
[[noreturn]] void failLimitInOrder(Program& program, uint16_t checkId);

// The recording slots.
bool recordingLinePrinter(Program& program, const uint8_t* bytes, size_t count);
void recordingPutChar(Program& program, uint8_t ch);

// Sends out the entries of `ring` (capacity bytes) from `from` to `to`
// through the channel.
void replayOutput(Program& program, const uint8_t* ring, size_t capacity, uint64_t from, uint64_t to);

}  // namespace qfx
