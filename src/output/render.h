// Printing a matching record: the file header, the line-number field and
// the record text with every match highlighted; the display attributes.
#pragma once

#include <cstddef>
#include <cstdint>

#include "search/match_state.h"

namespace qfx {

struct Program;

struct ScreenAttributes {
    uint8_t normalAttr = 0x07;
    uint8_t highlightAttr = 0x0F;
    uint8_t statusAttr = 0x70;
};

struct RenderState {
    bool lineNumbersActive = false;
    bool headerPrinted = false;
    MatchSpan displaySpans[kMaxSpans] = {};
    uint16_t displayCount = 0;
};

// The record gate: header when due, nothing more under /T, line number,
// then the body. False only when the first word under /BN or /BF could not
// be written to the output file.
bool printMatchingRecord(Program& program);
// "--------  " + current directory + file name; nothing under /J.
void printFileHeader(Program& program);
// Whether the record gate still has the file's header to print (or, under
// /N and /J, to mark as printed).
bool fileHeaderDue(const Program& program);
// On the screen only from column 0, a number wider than the field written
// whole; in the file the field keeps its width and the last digits.
void printLineNumber(Program& program);
// Prints the current record, [start, end) of `base` (the read buffer, or a
// file name for the listing), with the display spans of the match spans.
bool printRecordText(Program& program, const uint8_t* base);
// Sorted, disjoint runs covering every matched byte; overlapping and
// touching matches make one run, however long.
void buildDisplaySpans(Program& program);
// From the cell above the cursor (its own row on the top row), read anew
// on every call.
void setupAttributes(Program& program);
// Lowers every match position by `shift` (16-bit) after the data moved.
void rebaseSpans(Program& program, uint16_t shift);

// The tables the attributes are derived from.
uint8_t reverseAttribute(uint8_t attr);
uint8_t fallbackHighlight(uint8_t colour);

}  // namespace qfx
