// The per-record match state every matcher fills: the spans, one count per
// string and the number of distinct strings found. Types only.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/output_state.h"
#include "core/search_state.h"

namespace qfx {

struct Program;

// Where string i's first byte occurs next in the buffer, as found by an
// earlier record of the same pass: a rare first byte is then looked for once
// per buffer, not once per record.
struct CandidateCache {
    uint32_t pass = 0;    // the pass the positions belong to
    uint16_t origin = 0;  // both positions are the first at or after it
    uint16_t exact = 0;   // the byte itself; the data end when none
    uint16_t lower = 0;   // its lower case, for a folded letter
};

struct MatchState {
    MatchSpan spans[kMaxSpans] = {};
    uint16_t spanCount = 0;
    // Matches of string i in the current record. 16 bits: a record of the
    // 8 KiB buffer holds at most 8194 matches of one string.
    uint16_t counts[kMaxStrings] = {};
    uint16_t stringsMatched = 0;
    uint16_t currentString = 0;
    // A match found no room of its own in the span list since the tester
    // began on the record.
    bool spansOverflowed = false;
    // Matches taken again only for their spans: the counts have them.
    bool spansOnly = false;
    // The strings whose count is not 0, in the order first found
    // (`stringsMatched` entries), so a record's counts are cleared and summed
    // without a pass over every string.
    uint16_t matchedStrings[kMaxStrings] = {};
    // The strings that take part in the AND and NAND tests (those with a
    // length), derived once per run on the first decision that needs it.
    uint16_t testedStrings = 0;
    bool testedStringsKnown = false;
    // Set by the search loop while it walks one buffer of data (0: no pass,
    // nothing is cached); a read starts a new pass.
    uint32_t scanPass = 0;
    uint32_t passesBegun = 0;
    CandidateCache candidates[kMaxStrings] = {};

    // Records a match of `currentString` at a buffer position.
    void record(uint16_t position, uint16_t length);
    void clear();
    // A new pass over the buffer's data: positions found before are forgotten.
    void beginScanPass();
    void endScanPass();
    // Lowers every match position by `shift` (16-bit) after the data moved.
    void rebaseSpans(uint16_t shift);
};

}  // namespace qfx
