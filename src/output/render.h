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

bool printMatchingRecord(Program& program);
void printFileHeader(Program& program);
void printLineNumber(Program& program);
// Prints the current record, [start, end) of `base` (the read buffer, or a
// file name for the listing), with the display spans of the match spans.
bool printRecordText(Program& program, const uint8_t* base);
void buildDisplaySpans(Program& program);
void setupAttributes(Program& program);
void rebaseSpans(Program& program, uint16_t shift);

// The tables the attributes are derived from.
uint8_t reverseAttribute(uint8_t attr);
uint8_t fallbackHighlight(uint8_t colour);

}  // namespace qfx
