// Text blocks of binary files: runs of text bytes, cut at 150 bytes where
// the cut splits no search string. The bytes of a well-formed UTF-8
// sequence are text, as printable ASCII is.
#include "core/program.h"
#include "scan/utf8_text.h"
#include "search/extractors.h"
#include "search/read_buffer.h"
#include "search/record_skip.h"

namespace qfx {

namespace {

constexpr uint8_t kLineFeed = 10;

// The bytes a text byte or character at `p` takes (a UTF-8 sequence all of
// its own), 0 for a byte that is not text, or kUtf8CutShort when the data
// ends inside a sequence before the end of the file.
int textAt(const SearchState& search, uint16_t p) {
    const ReadBuffer& buffer = search.buffer;
    const int length = utf8SequenceAt(buffer.bytes, p, buffer.dataLength);
    if (length > 0) return length;
    if (length == kUtf8CutShort && !buffer.endOfFile) return kUtf8CutShort;
    return search.tables.textByte[buffer.bytes[p]] ? 1 : 0;
}

// The end of a block of 150 counted bytes from `start`: just before the last
// byte that begins a character (no cut splits a UTF-8 sequence) and occurs
// in no search string, tested as the strings are compared (folded when
// case is folded), so no occurrence is ever split. A block of search bytes
// only stays whole, up to its last character that ends within the 150; a
// cut on the first byte keeps that one character.
uint16_t cutPosition(const SearchState& search, uint16_t start) {
    const bool* searchBytes = search.tables.strings.searchBytes;
    const uint8_t* folding = search.tables.foldTable;
    const uint8_t* bytes = search.buffer.bytes;
    // Where characters begin, as the block was taken.
    bool begins[kLongLineLimit + 1] = {};
    uint16_t first = 1;
    uint16_t lastBegin = 0;
    for (uint16_t k = 0; k <= kLongLineLimit;) {
        begins[k] = true;
        lastBegin = k;
        if (k == kLongLineLimit) break;
        const int length = utf8SequenceAt(bytes, start + k, search.buffer.dataLength);
        const auto step = static_cast<uint16_t>(length > 1 ? length : 1);
        if (k == 0) first = step;
        k = static_cast<uint16_t>(k + step);
    }
    for (uint16_t k = kLongLineLimit; k-- > 0;) {
        if (!begins[k] || searchBytes[folding[bytes[start + k]]]) continue;
        return static_cast<uint16_t>(start + (k == 0 ? first : k));
    }
    return static_cast<uint16_t>(start + lastBegin);
}

}  // namespace

// None when the data ends in the non-text bytes before a block (they need
// no keeping) or inside a block or a character (`start` then stays at its
// first byte, so the refill keeps it whole).
bool extractTextBlock(SearchState& search) {
    const uint8_t* bytes = search.buffer.bytes;
    const uint16_t dataEnd = search.buffer.dataLength;
    Record& record = search.record;
    // Most of a long line of ASCII text is such blocks: a walk byte by byte
    // and a second one for the cut cost more than the block's search.
    const size_t asciiBlockEnd = longAsciiBlockEnd(search, record.start);
    if (asciiBlockEnd != 0) {
        record.end = static_cast<uint16_t>(asciiBlockEnd);
        record.length = static_cast<uint16_t>(record.end - record.start);
        ++record.linesTaken;
        return true;
    }

    uint16_t p = record.start;
    int step = 0;
    for (;; ++p) {
        if (p == dataEnd) {
            record.start = p;
            return false;
        }
        step = textAt(search, p);
        if (step == kUtf8CutShort) {
            record.start = p;
            return false;
        }
        if (step != 0) break;
    }
    record.start = p;

    uint16_t end = 0;
    for (uint16_t count = 0;;) {
        if (p == dataEnd) return false;
        if (bytes[p] == kLineFeed) {
            end = static_cast<uint16_t>(p + 1);
            break;
        }
        step = textAt(search, p);
        if (step == kUtf8CutShort) return false;
        // The 150th byte cuts the block even when it is not text.
        if (count + (step > 1 ? step : 1) >= kLongLineLimit) {
            end = cutPosition(search, record.start);
            break;
        }
        if (step == 0) {
            end = p;
            break;
        }
        count = static_cast<uint16_t>(count + step);
        p = static_cast<uint16_t>(p + step);
    }
    record.end = end;
    record.length = static_cast<uint16_t>(end - record.start);
    ++record.linesTaken;
    return true;
}

}  // namespace qfx
