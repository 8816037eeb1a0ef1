// Printing a matching record: the file header, the line-number field and
// the record text with every match highlighted.
#pragma once

#include <cstddef>
#include <cstdint>

namespace qfx {

struct Program;

// "--------  " + current directory + file name; nothing under /J.
void printFileHeader(Program& program);
// The record's line number when the record is printed with one.
void printLineNumber(Program& program);
// On the screen only from column 0, a number wider than the field written
// whole; in the file the field keeps its width and the last digits.
void writeLineNumber(Program& program, uint64_t number);
// Prints the current record, [start, end) of `base` (the read buffer, or a
// file name for the listing), with the display spans of the match spans.
bool printRecordText(Program& program, const uint8_t* base);
// Whether the line printer starts continuation lines under the record
// text (as the record's line number is printed).
void setLineNumbersActive(Program& program, bool on);
// A line break unless the cursor stands at the start of a line: a binary
// block need not end in one, but the next output starts on a fresh line.
void endBlockLine(Program& program);
// Sorted, disjoint runs covering every matched byte; overlapping and
// touching matches make one run, however long.
void buildDisplaySpans(Program& program);

}  // namespace qfx
