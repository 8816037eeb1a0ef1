// Plain string matching: the folding table, the per-record match state and
// the scan of one string over the current record.
#include "search/match_state.h"

#include <cstring>

#include "driver/program.h"
#include "search/matchers.h"

namespace qfx {

namespace {

bool isUpperLetter(uint8_t ch) { return ch >= 'A' && ch <= 'Z'; }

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

// Finds the next text position in [from, limit) whose folded byte is the
// string's first byte. The folding table maps a byte onto itself or, for a
// lower-case letter, onto its capital, so at most two byte values (the byte
// and its lower case) fold onto a given one; memchr finds each.
class FirstByteScan {
public:
    FirstByteScan(const uint8_t* folding, const uint8_t* text, size_t limit, uint8_t first)
        : text_(text), limit_(limit) {
        if (folding[first] == first) exact_ = first;
        const uint8_t lower = static_cast<uint8_t>(first + 32);
        if (isUpperLetter(first) && folding[lower] == first) lower_ = lower;
        nextExact_ = exact_ < 0 ? limit_ : find(static_cast<uint8_t>(exact_), 0);
        nextLower_ = lower_ < 0 ? limit_ : find(static_cast<uint8_t>(lower_), 0);
    }

    // The first candidate at or after `from`; `limit` when there is none.
    size_t next(size_t from) {
        if (nextExact_ < from) nextExact_ = find(static_cast<uint8_t>(exact_), from);
        if (nextLower_ < from) nextLower_ = find(static_cast<uint8_t>(lower_), from);
        return nextExact_ < nextLower_ ? nextExact_ : nextLower_;
    }

private:
    size_t find(uint8_t ch, size_t from) const {
        if (from >= limit_) return limit_;
        const void* hit = std::memchr(text_ + from, ch, limit_ - from);
        return hit == nullptr ? limit_ : static_cast<size_t>(static_cast<const uint8_t*>(hit) - text_);
    }

    const uint8_t* text_;
    size_t limit_;
    int exact_ = -1;
    int lower_ = -1;
    size_t nextExact_ = 0;
    size_t nextLower_ = 0;
};

bool restMatches(const uint8_t* folding, const uint8_t* text, const uint8_t* string, size_t length) {
    for (size_t k = 1; k < length; ++k) {
        if (folding[text[k]] != string[k]) return false;
    }
    return true;
}

}  // namespace

void setFolding(Program& program, bool fold) {
    for (int ch = 0; ch < 256; ++ch) {
        const bool lower = ch >= 'a' && ch <= 'z';
        program.foldTable[ch] = static_cast<uint8_t>(fold && lower ? ch - 32 : ch);
    }
}

// Past the span list's end a span is joined to the last one when it touches
// or overlaps it (a run of matches stays highlighted whole), else it is not
// shown; the counts always take every match.
void recordMatch(Program& program, uint16_t position, uint16_t length) {
    MatchState& match = program.match;
    uint16_t& count = match.counts[match.currentString];
    if (count == 0) match.matchedStrings[match.stringsMatched++] = match.currentString;
    ++count;
    if (match.spanCount < kMaxSpans) {
        match.spans[match.spanCount++] = MatchSpan{position, length};
        return;
    }
    MatchSpan& last = match.spans[kMaxSpans - 1];
    if (touchesSpan(last, position, length)) joinSpan(last, position, length);
}

// Zeroes only the counts of the strings found, so a record that matched
// nothing costs no pass over the strings.
void clearMatchState(Program& program) {
    MatchState& match = program.match;
    match.spanCount = 0;
    for (uint16_t i = 0; i < match.stringsMatched; ++i) match.counts[match.matchedStrings[i]] = 0;
    match.stringsMatched = 0;
}

// Every non-overlapping occurrence, left to right; a match never runs past
// the record's end. Strings longer than the record are not tried.
void matchPlain(Program& program, const uint8_t* string, size_t length) {
    const Record& record = program.record;
    if (length == 0 || length > record.length) return;
    const uint8_t* folding = program.foldTable;
    const uint8_t* text = program.buffer.bytes + record.start;
    const size_t lastStart = record.length - length;
    FirstByteScan scan(folding, text, lastStart + 1, string[0]);
    size_t p = scan.next(0);
    while (p <= lastStart) {
        if (restMatches(folding, text + p, string, length)) {
            recordMatch(program, static_cast<uint16_t>(record.start + p), static_cast<uint16_t>(length));
            p += length;
        } else {
            ++p;
        }
        p = scan.next(p);
    }
}

}  // namespace qfx
