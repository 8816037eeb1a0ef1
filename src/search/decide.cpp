// The combination modes: whether a record is printed and whether its
// matches count toward the run's total.
#include "search/decide.h"

#include "core/program.h"
#include "search/string_list.h"

namespace qfx {

namespace {

// Strings of length 0 (empty lines of a redirected file, disabled repeats)
// are never tested, so they do not take part in the AND and NAND tests:
// abc,ABC under AND behaves as abc. A list without any tested string keeps
// one required, so AND prints nothing and NAND everything, as for a string
// that never matches.
uint16_t testedStrings(Program& program) {
    MatchState& match = program.match;
    if (match.testedStringsKnown) return match.testedStrings;
    const uint16_t tested = countTestedStrings(program.strings);
    match.testedStrings = tested == 0 ? 1 : tested;
    match.testedStringsKnown = true;
    return match.testedStrings;
}

// A record longer than the /K limit is not printed in NOR and NAND.
bool passesLengthTest(const Program& program) {
    const uint16_t limit = program.settings.maxLineLength;
    return limit == 0 || program.record.length <= limit;
}

}  // namespace

RecordDecision decideRecord(Program& program) {
    const uint16_t found = program.match.stringsMatched;
    switch (program.settings.combineMode) {
        case CombineMode::Or: {
            const bool print = found >= program.strings.requiredMatches && found != 0;
            return {print, print};
        }
        case CombineMode::And: {
            const bool print = found >= testedStrings(program);
            return {print, print};
        }
        case CombineMode::Nor: return {found == 0 && passesLengthTest(program), true};
        case CombineMode::Nand: return {found != testedStrings(program) && passesLengthTest(program), true};
    }
    return {};
}

uint16_t requiredStrings(Program& program) {
    return program.settings.combineMode == CombineMode::And ? testedStrings(program) : 1;
}

// AND counts the complete sets of strings in the record (the smallest
// count); every other mode the sum of the counts.
void countRecordMatches(Program& program) {
    const MatchState& match = program.match;
    uint64_t sum = 0;
    uint16_t smallest = 0;
    for (uint16_t i = 0; i < match.stringsMatched; ++i) {
        const uint16_t count = match.counts[match.matchedStrings[i]];
        sum += count;
        if (i == 0 || count < smallest) smallest = count;
    }
    if (program.settings.combineMode != CombineMode::And) {
        program.totals.totalMatchCount += sum;
        return;
    }
    const bool everyStringFound = match.stringsMatched >= testedStrings(program);
    program.totals.totalMatchCount += everyStringFound ? smallest : 0;
}

}  // namespace qfx
