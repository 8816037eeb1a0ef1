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
uint16_t testedStrings(SearchState& search) {
    MatchState& match = search.match;
    if (match.testedStringsKnown) return match.testedStrings;
    const uint16_t tested = countTestedStrings(search.tables.strings);
    match.testedStrings = tested == 0 ? 1 : tested;
    match.testedStringsKnown = true;
    return match.testedStrings;
}

// A record longer than the /K limit is not printed in NOR and NAND.
bool passesLengthTest(const SearchState& search) {
    const uint16_t limit = search.settings.maxLineLength;
    return limit == 0 || search.record.length <= limit;
}

}  // namespace

RecordDecision decideRecord(SearchState& search) {
    const uint16_t found = search.match.stringsMatched;
    switch (search.settings.combineMode) {
        case CombineMode::Or: {
            const bool print = found >= search.tables.strings.requiredMatches && found != 0;
            return {print, print};
        }
        case CombineMode::And: {
            const bool print = found >= testedStrings(search);
            return {print, print};
        }
        case CombineMode::Nor: return {found == 0 && passesLengthTest(search), true};
        case CombineMode::Nand: return {found != testedStrings(search) && passesLengthTest(search), true};
    }
    return {};
}

uint16_t requiredStrings(SearchState& search) {
    return search.settings.combineMode == CombineMode::And ? testedStrings(search) : 1;
}

// AND counts the complete sets of strings in the record (the smallest
// count); every other mode the sum of the counts.
void countRecordMatches(SearchState& search) {
    const MatchState& match = search.match;
    uint64_t sum = 0;
    uint16_t smallest = 0;
    for (uint16_t i = 0; i < match.stringsMatched; ++i) {
        const uint16_t count = match.counts[match.matchedStrings[i]];
        sum += count;
        if (i == 0 || count < smallest) smallest = count;
    }
    if (search.settings.combineMode != CombineMode::And) {
        search.totals.totalMatchCount += sum;
        return;
    }
    const bool everyStringFound = match.stringsMatched >= testedStrings(search);
    search.totals.totalMatchCount += everyStringFound ? smallest : 0;
}

}  // namespace qfx
