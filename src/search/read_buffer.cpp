// The read buffer: reading a chunk of the file being searched, refilling
// behind the bytes still needed, and stepping from one record to the next.
#include "search/read_buffer.h"

#include <algorithm>
#include <cstring>

#include "core/match_state.h"
#include "core/program.h"
#include "output/output_channel.h"
#include "output/shown_paths.h"

namespace qfx {

namespace {

constexpr uint8_t kCarriageReturn = 13;
constexpr uint8_t kLineFeed = 10;

}  // namespace

// At the end of the file a line end is appended unless its last byte is an
// LF, which ends its last line whether a CR comes before it or not: a file
// gains no line it does not hold (an empty file holds one empty line). A
// failed read is reported here.
bool readChunk(SearchState& search) {
    ReadBuffer& buffer = search.buffer;
    size_t got = 0;
    uint8_t* into = buffer.bytes + buffer.readPosition;
    const DosError error = buffer.source->read(buffer.fileHandle, into, buffer.readSize, got);
    if (error != kNoError) {
        buffer.readFailed = true;
        writeScreen(search, "%QFX-ERR-reading file ");
        writeScreen(search, shownSearchedName(search, buffer.fileName, buffer.realName));
        printNewline(search);
        return false;
    }
    buffer.dataLength = static_cast<uint16_t>(buffer.readPosition + got);
    uint64_t& unread = search.totals.fileBytesUnread;
    unread -= std::min<uint64_t>(got, unread);
    // The buffer may have dropped the file's last byte so far (a refill
    // that keeps nothing): it is remembered here.
    if (got != 0) buffer.lastByteEndsLine = into[got - 1] == kLineFeed;
    // The bytes moved or changed: positions found in them are void.
    if (search.match.scanPass != 0) search.match.beginScanPass();
    if (got < buffer.readSize) {
        // Only a short read leaves bytes of earlier data behind the data
        // end; they read as zeros.
        std::memset(buffer.bytes + buffer.dataLength, 0, sizeof buffer.bytes - buffer.dataLength);
        buffer.endOfFile = true;
        if (!buffer.lastByteEndsLine) {
            buffer.bytes[buffer.dataLength] = kCarriageReturn;
            buffer.bytes[buffer.dataLength + 1] = kLineFeed;
            buffer.dataLength = static_cast<uint16_t>(buffer.dataLength + 2);
        }
    }
    Record& record = search.record;
    record.start = 0;
    record.end = buffer.dataLength;
    record.length = buffer.dataLength;
    return true;
}

// A tail that is the whole buffer is a record that did not end within it:
// its bytes are dropped and the search goes on behind them.
bool refillBuffer(SearchState& search, uint16_t keep) {
    ReadBuffer& buffer = search.buffer;
    const uint16_t tail = keep < kBufferSize ? static_cast<uint16_t>(kBufferSize - keep) : 0;
    if (search.settings.lineNumbers) {
        // The LFs of the bytes that leave the buffer stay counted.
        Record& record = search.record;
        const auto gone = static_cast<uint16_t>(tail == kBufferSize ? kBufferSize : kBufferSize - tail);
        lineFeedsBefore(search, gone);
        record.lineFeedsTo = 0;
    }
    if (tail == 0 || tail == kBufferSize) {
        buffer.readPosition = 0;
    } else {
        std::memmove(buffer.bytes, buffer.bytes + keep, tail);
        buffer.readPosition = tail;
    }
    buffer.readSize = static_cast<uint16_t>(kBufferSize - buffer.readPosition);
    search.record.start = 0;
    search.record.windowFloor = 0;
    return readChunk(search);
}

uint64_t lineFeedsBefore(SearchState& search, uint16_t position) {
    Record& record = search.record;
    const uint8_t* bytes = search.buffer.bytes;
    const auto countLineFeeds = search.tables.skip.kernels.passLines;
    if (position >= record.lineFeedsTo) {
        record.lineFeedsBefore += countLineFeeds(bytes, record.lineFeedsTo, position, 0).records;
    } else {
        record.lineFeedsBefore -= countLineFeeds(bytes, position, record.lineFeedsTo, 0).records;
    }
    record.lineFeedsTo = position;
    return record.lineFeedsBefore;
}

void passLineFeeds(SearchState& search, uint16_t from, uint16_t to, uint64_t count) {
    if (!search.settings.lineNumbers) return;
    Record& record = search.record;
    lineFeedsBefore(search, from);
    record.lineFeedsBefore += count;
    record.lineFeedsTo = to;
}

void advanceRecord(SearchState& search) {
    Record& record = search.record;
    record.start = record.end;
    record.end = search.buffer.dataLength;
    record.length = static_cast<uint16_t>(record.end - record.start);
}

}  // namespace qfx
