// Records of several lines: file descriptions of a listing (/B), paragraphs
// (/WP) and fixed groups of lines (/WR), each taken line by line.
#include "core/program.h"
#include "search/extractors.h"
#include "search/read_buffer.h"

namespace qfx {

namespace {

constexpr uint8_t kCarriageReturn = 13;
constexpr uint8_t kLineFeed = 10;
constexpr uint8_t kSpace = 32;
constexpr uint8_t kTab = 9;

// The first byte of a line that is empty or indented. A line is empty when
// it starts with CR, and also when it is an LF alone, as every empty line
// of a Linux file is.
bool isContinuationByte(uint8_t byte) {
    return byte == kCarriageReturn || byte == kLineFeed || byte == kSpace || byte == kTab;
}

// A description goes on over indented and empty lines.
bool continuesDescription(uint8_t nextLineStart) { return isContinuationByte(nextLineStart); }
// An indented or empty line begins the next paragraph.
bool continuesParagraph(uint8_t nextLineStart) { return !isContinuationByte(nextLineStart); }
bool continuesGroup(uint8_t) { return true; }

struct UnitRule {
    // Whether the line starting with this byte belongs to the unit.
    bool (*nextLineJoins)(uint8_t nextLineStart);
    uint16_t maxLines;  // 0: as many as join
    bool countsAsOne;   // a group counts one record, other units one a line
};

// Takes lines from `start` while the rule lets the next one join. When the
// data runs out before the unit is complete the unit is taken again after
// the refill, which keeps it whole; lines skipped for the length limit
// inside it are then counted once, after the refill. Two units are taken
// as they stand instead: one at the end of the file, and one that already
// starts at the buffer start (the refill could not move it, and refusing it
// would drop the whole buffer; the line that did not fit begins the next
// unit after the refill).
bool extractUnit(SearchState& search, const UnitRule& rule) {
    Record& record = search.record;
    const ReadBuffer& buffer = search.buffer;
    auto& counted = search.totals.fileRecordCount;
    const uint16_t unitStart = record.start;
    const auto countedBefore = counted;
    const uint16_t linesBefore = record.linesTaken;
    uint16_t lines = 0;
    record.end = record.start;
    for (;;) {
        advanceRecord(search);
        if (!extractTextLine(search)) {
            const bool takenAsItStands = buffer.endOfFile || unitStart == 0;
            if (!takenAsItStands) {
                counted = countedBefore;
                record.linesTaken = linesBefore;
                record.start = unitStart;
                return false;
            }
            // Skipped lines with no line taken belong to no unit: `start`
            // stays behind them, and they stay counted.
            if (lines == 0) return false;
            // Lines skipped behind the last one taken end the unit with it.
            record.end = record.start;
            break;
        }
        ++lines;
        // A piece of a line longer than the buffer is a unit of its own.
        if (record.piece) break;
        if (lines == rule.maxLines) break;
        // No line follows: the end of the file, or a unit that fills the
        // buffer from its start.
        if (record.end >= buffer.dataLength) break;
        if (!rule.nextLineJoins(buffer.bytes[record.end])) break;
    }
    record.start = unitStart;
    record.length = static_cast<uint16_t>(record.end - unitStart);
    if (rule.countsAsOne) record.linesTaken = static_cast<uint16_t>(linesBefore + 1);
    return true;
}

}  // namespace

// A first line and the indented or empty lines that follow it; each line
// counts one record.
bool extractDescription(SearchState& search) { return extractUnit(search, {continuesDescription, 0, false}); }

// Lines up to the next empty or indented line, which begins the next
// paragraph; each line counts one record.
bool extractParagraph(SearchState& search) { return extractUnit(search, {continuesParagraph, 0, false}); }

// `windowBefore` lines (fewer at the end of the file), counted as one
// record. A group of 0 lines is taken as one line, so /WR:0 searches line
// by line.
bool extractLineGroup(SearchState& search) {
    const uint16_t lines = search.settings.windowBefore == 0 ? 1 : search.settings.windowBefore;
    return extractUnit(search, {continuesGroup, lines, true});
}

}  // namespace qfx
