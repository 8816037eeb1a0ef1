// Context windows (/W): the lines before a matching record, the record, and
// the lines after it, extended while they hold the strings; the window then
// stands for the record, so the search goes on behind it.
#include "search/window.h"

#include <cstring>

#include "core/match_state.h"
#include "core/program.h"
#include "output/render.h"
#include "search/decide.h"
#include "search/read_buffer.h"

namespace qfx {

namespace {

constexpr uint8_t kLineFeed = 10;

// Back over at most `windowBefore` whole lines, never below the floor (the
// end of the last window printed, of the last piece of a line longer than
// the buffer, or the buffer start).
uint16_t beforeWindowStart(const SearchState& search) {
    const Record& record = search.record;
    const uint8_t* bytes = search.buffer.bytes;
    const uint16_t lineEndsWanted = static_cast<uint16_t>(search.settings.windowBefore + 1);
    uint16_t lineEnds = 0;
    for (uint16_t p = record.start; p > record.windowFloor; --p) {
        if (bytes[p - 1] != kLineFeed) continue;
        if (++lineEnds == lineEndsWanted) return p;
    }
    return record.windowFloor < record.start ? record.windowFloor : record.start;
}

// The position after the LF that ends the line from `from`; 0 when the
// buffered data ends first.
uint16_t lineEndFrom(const ReadBuffer& buffer, uint16_t from) {
    const void* lineFeed = std::memchr(buffer.bytes + from, kLineFeed, static_cast<size_t>(buffer.dataLength - from));
    if (lineFeed == nullptr) return 0;
    return static_cast<uint16_t>(static_cast<const uint8_t*>(lineFeed) - buffer.bytes + 1);
}

// Moves the window to the buffer start and reads behind it; the positions
// held (the record, the before-window, the match spans) come down with the
// data.
bool moveWindowDown(SearchState& search) {
    Record& record = search.record;
    const uint16_t keep = record.beforeStart;
    const uint16_t start = record.start;
    const uint16_t end = record.end;
    if (!refillBuffer(search, keep)) return false;
    record.start = static_cast<uint16_t>(start - keep);
    record.end = static_cast<uint16_t>(end - keep);
    record.length = static_cast<uint16_t>(end - start);
    record.beforeStart = 0;
    search.match.rebaseSpans(keep);
    return true;
}

// Sets `afterEnd`: lines from the record's end until `windowAfter` lines in
// a row lack the strings a record needs. Each after-line counts one record.
// The window moves down once when it reaches the data end; one the buffer
// cannot hold ends after its last whole line, and the line cut by the
// buffer end is searched as a record after the refill. False when the
// refill's read failed.
bool scanAfterWindow(SearchState& search) {
    Record& record = search.record;
    const ReadBuffer& buffer = search.buffer;
    const uint16_t wanted = search.settings.windowAfter;
    record.afterEnd = record.end;
    if (wanted == 0) return true;
    const uint16_t required = requiredStrings(search);
    uint16_t left = wanted;
    uint16_t lineStart = record.end;
    bool moved = false;
    while (left != 0) {
        const uint16_t lineEnd = lineEndFrom(buffer, lineStart);
        if (lineEnd != 0) {
            ++search.totals.fileRecordCount;
            left = testAfterLine(search, lineStart, lineEnd) >= required ? wanted : static_cast<uint16_t>(left - 1);
            lineStart = lineEnd;
            continue;
        }
        const bool canMove = !buffer.endOfFile && !moved && record.beforeStart != 0;
        if (!canMove) break;
        const uint16_t keep = record.beforeStart;
        if (!moveWindowDown(search)) return false;
        lineStart = static_cast<uint16_t>(lineStart - keep);
        moved = true;
    }
    record.afterEnd = lineStart;
    return true;
}

}  // namespace

uint16_t keepForRefill(const SearchState& search) {
    const Record& record = search.record;
    const ReadBuffer& buffer = search.buffer;
    const uint16_t start = record.start;
    const uint16_t wanted = search.settings.windowBefore;
    if (!search.windowActive || wanted == 0 || start == 0 || record.lineContinues) return start;
    // The record's first line, when its end is in the buffer, must not end
    // in the guard zone again once the data moved down.
    const uint16_t lineEnd = start < buffer.dataLength ? lineEndFrom(buffer, start) : 0;
    const auto fits = [&](uint16_t keep) { return lineEnd == 0 || lineEnd - keep < kGuardLimit; };
    const uint8_t* bytes = buffer.bytes;
    uint16_t keep = start;
    uint16_t lines = 0;
    for (uint16_t p = start - 1; p > 0 && p >= record.windowFloor && lines < wanted; --p) {
        // A before-window may begin at the floor.
        if (bytes[p - 1] != kLineFeed && p != record.windowFloor) continue;
        if (!fits(p)) break;
        keep = p;
        ++lines;
        if (p == record.windowFloor) break;
    }
    return keep;
}

uint16_t testAfterLine(SearchState& search, uint16_t lineStart, uint16_t lineEnd) {
    Record& record = search.record;
    MatchState& match = search.match;
    uint16_t* saved = search.window.savedCounts;
    const uint16_t knownBefore = match.stringsMatched;
    for (uint16_t k = 0; k < knownBefore; ++k) saved[k] = match.counts[match.matchedStrings[k]];

    const Record held = record;
    record.start = lineStart;
    record.end = lineEnd;
    record.length = static_cast<uint16_t>(lineEnd - lineStart);
    search.settings.stringTester(search);
    record = held;

    // Strings first found in this line, and those found before that this
    // line holds again.
    uint16_t found = static_cast<uint16_t>(match.stringsMatched - knownBefore);
    for (uint16_t k = 0; k < knownBefore; ++k) {
        if (match.counts[match.matchedStrings[k]] != saved[k]) ++found;
    }
    return found;
}

void printWindow(SearchState& search) {
    Record& record = search.record;
    record.beforeStart = beforeWindowStart(search);
    if (!scanAfterWindow(search)) return;
    // The record's own matches and those of the after-lines are highlighted;
    // the before-lines were searched as records of their own.
    record.start = record.beforeStart;
    record.end = record.afterEnd;
    record.length = static_cast<uint16_t>(record.end - record.start);
    printRecordText(search, search.buffer.bytes);
    record.windowFloor = record.afterEnd;
}

}  // namespace qfx
