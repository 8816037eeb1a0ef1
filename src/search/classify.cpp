// Classification of a file as text or binary from its first buffer.
#include "search/classify.h"

#include <cstring>

#include "core/program.h"
#include "search/extractors.h"
#include "search/search_file.h"

namespace qfx {

namespace {

// Judges a file by the length of its lines, not by its byte values, and sets the extractor, window
// flag and readAsBinary to match. The buffer must be filled first.
constexpr uint16_t kClassifyLineLimit = 134;

// Hops from LF to LF. With p = 0 an LF at offset 133 is found, one at 134 is not and gives binary
// if data goes on past p + 134; empty data is text.
bool looksBinary(const ReadBuffer& buffer) {
    const uint16_t end = buffer.dataLength < kBufferSize ? buffer.dataLength : kBufferSize;
    uint16_t p = 0;
    for (;;) {
        const uint16_t window = end - p < kClassifyLineLimit ? static_cast<uint16_t>(end - p) : kClassifyLineLimit;
        const void* lineFeed = std::memchr(buffer.bytes + p, '\n', window);
        if (lineFeed == nullptr) return p + kClassifyLineLimit < end;
        const auto next = static_cast<uint16_t>(static_cast<const uint8_t*>(lineFeed) - buffer.bytes + 1);
        if (next >= end) return false;
        p = next;
    }
}

}  // namespace

// Resets per file what extractTextLine may have switched to text blocks in the file before.
FileClass classifyFile(SearchState& search) {
    const RunSettings& settings = search.settings;
    Record& record = search.record;
    record.readAsBinary = false;
    search.windowActive = settings.windowRequested;
    search.activeExtractor = settings.configuredExtractor;
    if (!looksBinary(search.buffer)) return FileClass::Text;

    // Replaces the configured extractor, even one for paragraphs or line groups.
    search.activeExtractor = extractTextBlock;
    record.readAsBinary = true;
    if (settings.excludeBinary) {
        closeSearchFile(search);
        --search.totals.filesSearchedCount;
    } else {
        // Context windows are not shown for binary files.
        search.windowActive = false;
    }
    // Also returned when the file has just been closed; excludeBinary tells the two cases apart.
    return FileClass::Binary;
}

}  // namespace qfx
