// Text blocks of binary files: runs of text bytes, cut at 150 bytes where
// the cut splits no search string.
#include "core/program.h"
#include "search/extractors.h"
#include "search/read_buffer.h"

namespace qfx {

namespace {

constexpr uint8_t kLineFeed = 10;

// The end of a block of 150 counted bytes from `start`: just before the last
// byte that occurs in no search string, tested as the strings are compared
// (folded when case is folded), so no occurrence is ever split. A block of
// search bytes only stays whole; a cut on the first byte keeps that one
// byte.
uint16_t cutPosition(const Program& program, uint16_t start) {
    const bool* searchBytes = program.strings.searchBytes;
    const uint8_t* folding = program.foldTable;
    const uint8_t* bytes = program.buffer.bytes;
    for (uint16_t k = kLongLineLimit; k-- > 0;) {
        if (searchBytes[folding[bytes[start + k]]]) continue;
        return static_cast<uint16_t>(start + (k == 0 ? 1 : k));
    }
    return static_cast<uint16_t>(start + kLongLineLimit);
}

}  // namespace

// None when the data ends in the non-text bytes before a block (they need
// no keeping) or inside a block (`start` then stays at its first byte, so
// the refill keeps it whole).
bool extractTextBlock(Program& program) {
    const bool* textByte = program.textByte;
    const uint8_t* bytes = program.buffer.bytes;
    const uint16_t dataEnd = program.buffer.dataLength;
    Record& record = program.record;

    uint16_t p = record.start;
    while (p < dataEnd && !textByte[bytes[p]]) ++p;
    record.start = p;
    if (p == dataEnd) return false;

    uint16_t end = 0;
    for (uint16_t count = 0;; ++p) {
        if (p == dataEnd) return false;
        const uint8_t ch = bytes[p];
        if (ch == kLineFeed) {
            end = static_cast<uint16_t>(p + 1);
            break;
        }
        // The 150th byte cuts the block even when it is not text.
        if (++count == kLongLineLimit) {
            end = cutPosition(program, record.start);
            break;
        }
        if (!textByte[ch]) {
            end = p;
            break;
        }
    }
    record.end = end;
    record.length = static_cast<uint16_t>(end - record.start);
    ++record.linesTaken;
    return true;
}

}  // namespace qfx
