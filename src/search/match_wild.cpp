// The wildcard record matcher of /L: every occurrence of a pattern with
// any-run and one-character wildcards in the current record.
#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "core/abort.h"
#include "core/match_state.h"
#include "core/program.h"
#include "output/output_channel.h"
#include "output/recording.h"
#include "search/matchers.h"

namespace qfx {

namespace {

// The engine never reads further than this into the pattern from one place.
constexpr size_t kPatternWindow = 132;
constexpr size_t kMaxPieces = 170;

// Bytes 13 and below at the record's end are its line end.
constexpr uint8_t kLineEndMax = 13;

struct PatternPiece {
    uint16_t start = 0;
    uint16_t length = 0;
};

struct WildPattern {
    const uint8_t* bytes;
    size_t length;
    uint8_t many;
    uint8_t one;          // NUL: no character is the one-character wildcard
    size_t leading = 0;   // one-character wildcards before anything else
    size_t trailing = 0;  // one-character wildcards after everything else

    bool isMany(size_t i) const { return bytes[i] == many; }
    bool isOne(size_t i) const { return one != 0 && bytes[i] == one; }
    bool isWildcard(size_t i) const { return isMany(i) || isOne(i); }
    bool allWildcards() const {
        for (size_t i = 0; i < length; ++i) {
            if (!isWildcard(i)) return false;
        }
        return true;
    }
    size_t leadingOneCount() const {
        size_t count = 0;
        while (count < length && isOne(count)) ++count;
        return count;
    }
    size_t trailingOneCount() const {
        size_t count = 0;
        while (count < length && isOne(length - 1 - count)) ++count;
        return count;
    }
    // Judged within the window for a long pattern.
    bool endsWithMany() const { return isMany(std::min(length, kPatternWindow) - 1); }
};

// The record as the matcher sees it: positions are buffer positions.
struct Scan {
    const uint8_t* bytes;
    const uint8_t* fold;
    uint32_t start;
    uint32_t end;      // after the line end
    uint32_t textEnd;  // before the line end

    bool runAt(uint32_t at, const uint8_t* run, size_t length) const {
        if (at + length > end) return false;
        for (size_t k = 0; k < length; ++k) {
            if (fold[bytes[at + k]] != run[k]) return false;
        }
        return true;
    }
    // The first occurrence at or after `from`; `end` when there is none.
    uint32_t findRun(uint32_t from, const uint8_t* run, size_t length) const {
        for (uint32_t at = from; at + length <= end; ++at) {
            if (runAt(at, run, length)) return at;
        }
        return end;
    }
};

uint32_t textEndOf(const SearchState& search, uint32_t start, uint32_t end) {
    const uint8_t* bytes = search.buffer.bytes;
    if (end > start && bytes[end - 1] <= kLineEndMax) {
        --end;
        if (end > start && bytes[end - 1] <= kLineEndMax) --end;
    }
    return end;
}

enum class Outcome { Success, Failure, EndOfSearch };

// The literal runs found in one attempt: their number, the first and the
// last are all that the match is made of.
struct Attempt {
    uint32_t p = 0;
    size_t pieceCount = 0;
    PatternPiece first;
    PatternPiece last;
};

void addPiece(SearchState& search, Attempt& attempt, PatternPiece piece) {
    if (attempt.pieceCount >= kMaxPieces) {
        writeScreen(search, "\r\n%QFX-ERR-HILITE: Number of matches in a record exceeded 256\r\n");
        failLimitInOrder(search, kLimitPatternPieces);
    }
    if (attempt.pieceCount == 0) attempt.first = piece;
    attempt.last = piece;
    ++attempt.pieceCount;
}

// One attempt from attempt.p, reading the pattern piece by piece.
Outcome runAttempt(SearchState& search, const WildPattern& pattern, const Scan& scan, Attempt& attempt) {
    bool lastWasOne = false;
    bool pending = false;  // an any-run since the last run found by search
    uint32_t& p = attempt.p;
    size_t i = 0;
    for (;;) {
        if (i == pattern.length) return Outcome::Success;  // only right after a one-character wildcard
        if (pattern.isOne(i)) {
            lastWasOne = true;
            // The one character taken never is the record's last byte.
            if (p + 1 >= scan.end) return Outcome::EndOfSearch;
            ++p;
            ++i;
            continue;
        }
        if (pattern.isMany(i)) {
            lastWasOne = false;
            pending = true;
            ++i;
            if (i == pattern.length) return Outcome::Success;
            // The characters after it within the window that starts at it.
            const size_t needed = std::min(pattern.length - i, kPatternWindow - 1);
            if (needed > scan.end - p) return Outcome::Failure;
            continue;
        }
        // A literal run; without a wildcard inside the window it is final,
        // and the rest of the pattern goes unused.
        const size_t windowEnd = std::min(pattern.length, i + kPatternWindow);
        size_t runEnd = i;
        while (runEnd < windowEnd && !pattern.isWildcard(runEnd)) ++runEnd;
        const uint8_t* run = pattern.bytes + i;
        const size_t length = runEnd - i;
        const bool finalRun = runEnd == windowEnd;
        i = runEnd;

        const uint32_t at = lastWasOne ? (scan.runAt(p, run, length) ? p : scan.end) : scan.findRun(p, run, length);
        const bool found = at != scan.end;
        if (found) {
            addPiece(search, attempt,
                     {static_cast<uint16_t>(at - pattern.leading),
                      static_cast<uint16_t>(length + pattern.leading + pattern.trailing)});
            p = at + static_cast<uint32_t>(length);
        }
        if (finalRun) {
            if (found) return Outcome::Success;
            // Looked for after an any-run and missing from the rest of the
            // record: every later attempt reaches it no further left, so it
            // cannot be found there either.
            return pending && !lastWasOne ? Outcome::EndOfSearch : Outcome::Failure;
        }
        if (!pending) {
            if (!found) return Outcome::Failure;
            continue;
        }
        // After an any-run a run missing from the rest of the record is
        // missing from every later attempt too.
        pending = false;
        if (!found || p == scan.end) return Outcome::EndOfSearch;
    }
}

}  // namespace

bool requiredWildPiece(const RunSettings& settings, const uint8_t* string, size_t length, WildPiece& piece) {
    const WildPattern pattern{string, length, settings.wildMany, settings.wildOne};
    if (length == 0 || pattern.allWildcards()) return false;
    piece = WildPiece{};
    // The runs as an attempt reads them: each one it reads must be found,
    // up to the first that no wildcard ends within the window.
    for (size_t i = 0; i < length;) {
        if (pattern.isWildcard(i)) {
            ++i;
            continue;
        }
        const size_t windowEnd = std::min(length, i + kPatternWindow);
        size_t runEnd = i;
        while (runEnd < windowEnd && !pattern.isWildcard(runEnd)) ++runEnd;
        if (runEnd - i > piece.length) piece = WildPiece{string + i, runEnd - i};
        if (runEnd == windowEnd) break;
        i = runEnd;
    }
    return true;
}

// Records every occurrence in the current record, each from its first piece
// (the record's start for a leading any-run) to its last piece (the end of
// the text for a trailing any-run); with a search column only one match,
// and only one that starts at the record's start.
void matchWild(SearchState& search, const uint8_t* string, size_t length) {
    if (length == 0) return;
    const Record& record = search.record;
    const RunSettings& settings = search.settings;
    WildPattern pattern{string, length, settings.wildMany, settings.wildOne};
    Scan scan{search.buffer.bytes, search.tables.foldTable, record.start, uint32_t{record.start} + record.length, 0};
    scan.textEnd = textEndOf(search, scan.start, scan.end);

    if (pattern.allWildcards()) {
        search.match.record(record.start, static_cast<uint16_t>(scan.textEnd - scan.start));
        return;
    }
    pattern.leading = pattern.leadingOneCount();
    pattern.trailing = pattern.trailingOneCount();
    const bool columnBound = settings.searchColumn != 0;
    Attempt attempt;
    attempt.p = scan.start;
    for (;;) {
        attempt.pieceCount = 0;
        const Outcome outcome = runAttempt(search, pattern, scan, attempt);
        if (outcome == Outcome::EndOfSearch) return;
        if (outcome == Outcome::Failure) {
            if (attempt.pieceCount == 0) return;
            attempt.p = uint32_t{attempt.first.start} + 1;
            if (attempt.p >= scan.end) return;
            continue;
        }
        const uint32_t matchStart = pattern.isMany(0) ? scan.start : attempt.first.start;
        uint32_t matchEnd = pattern.endsWithMany() ? scan.textEnd : uint32_t{attempt.last.start} + attempt.last.length;
        // Trailing one-character wildcards behind a run cut at the window can
        // reach past the record, and a run inside the line end past the end
        // of the text: the match keeps inside the record either way.
        matchEnd = std::clamp(matchEnd, matchStart, scan.end);
        if (!columnBound || matchStart == scan.start) {
            search.match.record(static_cast<uint16_t>(matchStart), static_cast<uint16_t>(matchEnd - matchStart));
        }
        if (columnBound || attempt.p >= scan.end) return;
    }
}

}  // namespace qfx
