// The default record extractor: one text line per record.
#include <cstring>

#include "core/program.h"
#include "search/extractors.h"
#include "search/read_buffer.h"

namespace qfx {

namespace {

// A line ending in the last 256 bytes of a full buffer waits for the refill,
// which moves it to the buffer start. One that already starts there cannot
// be moved, so it is taken where it stands: refusing it would drop the whole
// buffer, and the lines behind it with it.
bool waitsForRefill(const Program& program, uint16_t lineEnd) {
    return !program.buffer.endOfFile && lineEnd >= kGuardLimit && program.record.start != 0;
}

}  // namespace

// None when no line end lies between `start` and the data end, or when the
// line must wait for a refill. A line of 150 bytes or more (unless long
// lines stay text) turns the file into text blocks from that line on.
bool longLinesAllowed(const RunSettings& settings) { return settings.treatAllAsText || settings.longLinesStayText; }

bool extractTextLine(Program& program) {
    const RunSettings& settings = program.settings;
    const ReadBuffer& buffer = program.buffer;
    Record& record = program.record;
    for (;;) {
        const uint8_t* from = buffer.bytes + record.start;
        const void* lineFeed = std::memchr(from, '\n', static_cast<size_t>(buffer.dataLength - record.start));
        if (lineFeed == nullptr) return false;
        const auto lineEnd = static_cast<uint16_t>(static_cast<const uint8_t*>(lineFeed) - buffer.bytes + 1);
        if (waitsForRefill(program, lineEnd)) return false;
        record.end = lineEnd;
        record.length = static_cast<uint16_t>(lineEnd - record.start);

        if (settings.maxLineLength != 0) {
            if (record.length <= settings.maxLineLength) {
                ++record.linesTaken;
                return true;
            }
            // Too long: counted as a line of the file, never searched.
            ++program.totals.fileRecordCount;
            advanceRecord(program);
            continue;
        }
        if (record.length < kLongLineLimit || longLinesAllowed(settings)) {
            ++record.linesTaken;
            return true;
        }
        program.settings.activeExtractor = extractTextBlock;
        record.readAsBinary = true;
        return extractTextBlock(program);
    }
}

}  // namespace qfx
