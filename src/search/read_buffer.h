// The one read buffer, the current record and the buffer operations every
// extractor works with.
#pragma once

#include <cstddef>
#include <cstdint>

namespace qfx {

struct SearchState;

// Reads `readSize` bytes at `readPosition`; appends CR LF at the end of
// the file when its last line has no line end.
bool readChunk(SearchState& search);
// Moves the bytes from `keep` to the buffer start and reads behind them.
bool refillBuffer(SearchState& search, uint16_t keep);
// start := end; end := data end.
void advanceRecord(SearchState& search);
// Under /#: the LFs of the file before a buffer position.
uint64_t lineFeedsBefore(SearchState& search, uint16_t position);
// Under /#: [from, to) holds `count` LFs, as a walk that passed whole
// lines there counted them; they are not read again.
void passLineFeeds(SearchState& search, uint16_t from, uint16_t to, uint64_t count);

}  // namespace qfx
