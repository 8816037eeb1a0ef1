// The combination modes: whether a record prints and whether its matches
// count.
#pragma once

#include <cstdint>

namespace qfx {

struct SearchState;

struct RecordDecision {
    bool print = false;
    bool countMatches = false;
};

RecordDecision decideRecord(SearchState& search);
// The distinct strings a record must hold to print under AND (the strings
// with a length, at least one); 1 in the other modes.
uint16_t requiredStrings(SearchState& search);
// Adds the record's matches to the run's match total.
void countRecordMatches(SearchState& search);

}  // namespace qfx
