// The combination modes: whether a record prints and whether its matches
// count.
#pragma once

#include <cstdint>

namespace qfx {

struct Program;

struct RecordDecision {
    bool print = false;
    bool countMatches = false;
};

RecordDecision decideRecord(Program& program);
// The distinct strings a record must hold to print under AND (the strings
// with a length, at least one); 1 in the other modes.
uint16_t requiredStrings(Program& program);
// Adds the record's matches to the run's match total.
void countRecordMatches(Program& program);

}  // namespace qfx
