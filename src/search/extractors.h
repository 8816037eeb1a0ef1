// Record extractors. Each begins at the record's `start`, may move it over
// bytes that belong to no record, and on success sets `end` and `length`
// and adds the records consumed to `linesTaken` (true, ok). When the data
// runs out first it returns false (none) with `start` at the first byte
// still needed.
#pragma once

#include <cstdint>

namespace qfx {

struct SearchState;
struct RunSettings;

bool extractTextLine(SearchState& search);
// Whether a line of 150 bytes or more stays a line instead of turning the
// file into text blocks.
bool longLinesAllowed(const RunSettings& settings);
// Where the piece of a line longer than the buffer that fills the buffer
// from its start ends.
uint16_t pieceEnd(const SearchState& search);
bool extractTextBlock(SearchState& search);
bool extractDescription(SearchState& search);
bool extractParagraph(SearchState& search);
bool extractLineGroup(SearchState& search);

}  // namespace qfx
