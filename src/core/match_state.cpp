// The per-record match state: spans, counts and the scan passes.
#include "core/match_state.h"

namespace qfx {

namespace {

// A new span that starts at or before the end of the last one and ends at or
// after its start touches or overlaps it.
bool touchesSpan(const MatchSpan& span, uint16_t position, uint16_t length) {
    const uint32_t spanEnd = uint32_t{span.position} + span.spanLength;
    return position <= spanEnd && uint32_t{position} + length >= span.position;
}

void joinSpan(MatchSpan& span, uint16_t position, uint16_t length) {
    const uint32_t spanEnd = uint32_t{span.position} + span.spanLength;
    const uint32_t newEnd = uint32_t{position} + length;
    const uint16_t start = position < span.position ? position : span.position;
    const uint32_t end = newEnd > spanEnd ? newEnd : spanEnd;
    span.position = start;
    span.spanLength = static_cast<uint16_t>(end - start);
}

}  // namespace

// Past the span list's end a span is joined to the last one when it touches
// or overlaps it (a run of matches stays highlighted whole), else it is not
// shown; the counts always take every match.
void MatchState::record(uint16_t position, uint16_t length) {
    if (!spansOnly) {
        uint16_t& count = counts[currentString];
        if (count == 0) matchedStrings[stringsMatched++] = currentString;
        ++count;
    }
    if (spanCount < kMaxSpans) {
        spans[spanCount++] = MatchSpan{position, length};
        return;
    }
    spansOverflowed = true;
    MatchSpan& last = spans[kMaxSpans - 1];
    if (touchesSpan(last, position, length)) joinSpan(last, position, length);
}

// Zeroes only the counts of the strings found, so a record that matched
// nothing costs no pass over the strings.
void MatchState::clear() {
    spanCount = 0;
    spansOverflowed = false;
    for (uint16_t i = 0; i < stringsMatched; ++i) counts[matchedStrings[i]] = 0;
    stringsMatched = 0;
}

void MatchState::beginScanPass() {
    if (++passesBegun == 0) {
        // After 2^32 passes an old entry could pass for a current one.
        for (CandidateCache& entry : candidates) entry.pass = 0;
        passesBegun = 1;
    }
    scanPass = passesBegun;
}

void MatchState::endScanPass() { scanPass = 0; }

void MatchState::rebaseSpans(uint16_t shift) {
    for (uint16_t i = 0; i < spanCount; ++i) spans[i].position = static_cast<uint16_t>(spans[i].position - shift);
}

}  // namespace qfx
