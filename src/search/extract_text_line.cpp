// The default record extractor: one text line per record, and the pieces
// of a line longer than the buffer.
#include <cstring>

#include "core/program.h"
#include "search/extractors.h"
#include "search/read_buffer.h"

namespace qfx {

namespace {

// A piece ends at most this far back from the buffer's end, so that every
// refill moves on by at least half a buffer.
constexpr uint16_t kLongestBackOff = kBufferSize / 2;

// A line ending in the last 256 bytes of a full buffer waits for the refill,
// which moves it to the buffer start. One that already starts there cannot
// be moved, so it is taken where it stands: refusing it would drop the whole
// buffer, and the lines behind it with it.
bool waitsForRefill(const SearchState& search, uint16_t lineEnd) {
    return !search.buffer.endOfFile && lineEnd >= kGuardLimit && search.record.start != 0;
}

// Under /K a line that does not end within a whole buffer is longer than
// the limit, unless the limit is longer than the buffer.
bool skipsLinesLongerThanTheBuffer(const RunSettings& settings) {
    return settings.maxLineLength != 0 && settings.maxLineLength <= kBufferSize;
}

// A line from the buffer start that does not end within the whole buffer.
// Under /K it is skipped
// whole, counted once; where a line of 150 bytes or more turns the file
// into text blocks, this one does so from its start; otherwise it is
// searched in pieces of at most a buffer, each a record of its own.
bool takeLineLongerThanTheBuffer(SearchState& search) {
    const RunSettings& settings = search.settings;
    Record& record = search.record;
    if (skipsLinesLongerThanTheBuffer(settings)) {
        if (!record.lineContinues) ++search.totals.fileRecordCount;
        record.lineContinues = true;
        // The refill keeps none of it.
        record.start = search.buffer.dataLength;
        return false;
    }
    if (settings.maxLineLength == 0 && !longLinesAllowed(settings)) {
        search.activeExtractor = extractTextBlock;
        record.readAsBinary = true;
        return extractTextBlock(search);
    }
    record.end = pieceEnd(search);
    record.length = record.end;
    record.lineContinues = true;
    record.piece = true;
    ++record.linesTaken;
    return true;
}

}  // namespace

// None when no line end lies between `start` and the data end, or when the
// line must wait for a refill. A line of 150 bytes or more (unless long
// lines stay text) turns the file into text blocks from that line on.
bool longLinesAllowed(const RunSettings& settings) { return settings.treatAllAsText || settings.longLinesStayText; }

// Just before the last byte that occurs in no search string, tested as the
// strings are compared (folded when case is folded), so no occurrence is
// split; that byte begins the next piece. When the last half buffer holds
// search bytes only, the piece is the whole buffer.
uint16_t pieceEnd(const SearchState& search) {
    const bool* searchBytes = search.tables.strings.searchBytes;
    const uint8_t* folding = search.tables.foldTable;
    const uint8_t* bytes = search.buffer.bytes;
    const uint16_t end = search.buffer.dataLength;
    for (uint16_t p = end; p-- > end - kLongestBackOff;) {
        if (!searchBytes[folding[bytes[p]]]) return p;
    }
    return end;
}

bool extractTextLine(SearchState& search) {
    const RunSettings& settings = search.settings;
    const ReadBuffer& buffer = search.buffer;
    Record& record = search.record;
    record.piece = false;
    for (;;) {
        const uint8_t* from = buffer.bytes + record.start;
        const void* lineFeed = std::memchr(from, '\n', static_cast<size_t>(buffer.dataLength - record.start));
        if (lineFeed == nullptr) {
            // At the end of the file the data is empty or ends in an LF.
            return !buffer.endOfFile && record.start == 0 && takeLineLongerThanTheBuffer(search);
        }
        const auto lineEnd = static_cast<uint16_t>(static_cast<const uint8_t*>(lineFeed) - buffer.bytes + 1);
        if (waitsForRefill(search, lineEnd)) return false;
        record.end = lineEnd;
        record.length = static_cast<uint16_t>(lineEnd - record.start);

        if (record.lineContinues) {
            // The last piece of a line longer than the buffer: a record like
            // the pieces before it, or skipped with them. A window reaches
            // no further back than its end, as the line is not all there.
            record.lineContinues = false;
            if (record.windowFloor < lineEnd) record.windowFloor = lineEnd;
            if (skipsLinesLongerThanTheBuffer(settings)) {
                advanceRecord(search);
                continue;
            }
            record.piece = true;
            ++record.linesTaken;
            return true;
        }
        if (settings.maxLineLength != 0) {
            if (record.length <= settings.maxLineLength) {
                ++record.linesTaken;
                return true;
            }
            // Too long: counted as a line of the file, never searched.
            ++search.totals.fileRecordCount;
            advanceRecord(search);
            continue;
        }
        if (record.length < kLongLineLimit || longLinesAllowed(settings)) {
            ++record.linesTaken;
            return true;
        }
        search.activeExtractor = extractTextBlock;
        record.readAsBinary = true;
        return extractTextBlock(search);
    }
}

}  // namespace qfx
