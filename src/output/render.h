// Printing a matching record: the file header, the line-number field and
// the record text with every match highlighted.
#pragma once

#include <cstddef>
#include <cstdint>

namespace qfx {

struct OutputProgram;
struct SearchState;
struct MatchSpan;

// "--------  " + current directory + file name; nothing under /J.
void printFileHeader(SearchState& search);
// The record's line number when the record is printed with one.
void printLineNumber(SearchState& search);
// On the screen only from column 0, a number wider than the field written
// whole; in the file the field keeps its width and the last digits.
void writeLineNumber(OutputProgram& program, uint64_t number);
// Reports the current record, [start, end) of `base` (the read buffer, or
// a file name for the listing), to the sink.
bool printRecordText(SearchState& search, const uint8_t* base);
// The live channel's record: the display spans of the match spans built
// and the record written with them.
bool showRecordText(OutputProgram& program, const uint8_t* base);
// After a poll, [start, end) of `base` with `count` display spans (sorted,
// disjoint, positions from `base`) highlighted.
bool writeRecordText(OutputProgram& program, const uint8_t* base, size_t start, size_t end, const MatchSpan* spans,
                     uint16_t count);
// Whether the line printer starts continuation lines under the record
// text (as the record's line number is printed).
void setLineNumbersActive(SearchState& search, bool on);
// A line break unless the cursor stands at the start of a line: a binary
// block need not end in one, but the next output starts on a fresh line
// (the live channel's block end).
void endBlockLine(OutputProgram& program);
// Sorted, disjoint runs covering every matched byte; overlapping and
// touching matches make one run, however long.
void buildDisplaySpans(SearchState& search);

}  // namespace qfx
