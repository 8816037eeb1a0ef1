// The one-pass test of many plain strings finds exactly what the string by
// string scan finds: the same matches, counts and strings matched.
#include "search/plain_index.h"

#include <algorithm>
#include <random>
#include <tuple>
#include <vector>

#include "search/matchers.h"
#include "search/search_fixture.h"

namespace qfx::test {
namespace {

// Runs one record through testStringsOneByOne and then testStringsIndexed and requires equal
// results. Outcome holds what is compared, and outcomeOf takes it from the match state and clears
// that state, so the second tester starts from nothing. Each session stores its strings first,
// then disables repeats where it has them, and only then builds or chooses the index. The last
// test runs no record and looks only at the tester that choosePlainIndex installs.
struct Outcome {
    std::vector<std::tuple<uint16_t, uint16_t>> spans;  // sorted
    std::vector<uint16_t> counts;
    uint16_t stringsMatched = 0;
    bool operator==(const Outcome&) const = default;
};

Outcome outcomeOf(Program& program) {
    Outcome outcome;
    for (uint16_t i = 0; i < program.match.spanCount; ++i) {
        outcome.spans.emplace_back(program.match.spans[i].position, program.match.spans[i].spanLength);
    }
    // The scan records spans string by string, so sorting keeps the order of discovery out of the
    // comparison.
    std::sort(outcome.spans.begin(), outcome.spans.end());
    outcome.counts.assign(program.match.counts, program.match.counts + program.strings.stringCount);
    outcome.stringsMatched = program.match.stringsMatched;
    program.match.clear();
    return outcome;
}

void placeRecord(Program& program, const std::string& text, uint16_t at) {
    std::memcpy(program.buffer.bytes + at, text.data(), text.size());
    program.buffer.dataLength = static_cast<uint16_t>(at + text.size());
    program.record.start = at;
    program.record.end = program.buffer.dataLength;
    program.record.length = static_cast<uint16_t>(text.size());
}

// Both ways on the same record.
void expectSameOutcome(Program& program, const std::string& text, uint16_t at) {
    placeRecord(program, text, at);
    testStringsOneByOne(program);
    const Outcome oneByOne = outcomeOf(program);
    testStringsIndexed(program);
    const Outcome indexed = outcomeOf(program);
    EXPECT_EQ(indexed, oneByOne) << "record: " << text;
}

TEST(PlainIndex, FindsWhatTheScanOfEachStringFinds) {
    SearchSession s;
    // Overlapping and nested strings, one-byte strings, a repeat disabled
    // to length 0, a string longer than most records, bytes above 127.
    s.useStrings({"aa", "a", "ab", "bab", "AAA", "b", "ba", "\xE9t\xE9", "abababababababab", "aa"});
    disableRepeatedStrings(s.program);
    buildPlainIndex(s.program);
    const char alphabet[] = "aAbB \xE9t\r\n";
    std::mt19937 rng(7);
    for (int round = 0; round < 400; ++round) {
        std::string text;
        const int length = 1 + static_cast<int>(rng() % 40);
        // The modulus leaves out the terminating NUL: nine characters, indexes 0 to 8.
        for (int i = 0; i < length; ++i) text += alphabet[rng() % (sizeof alphabet - 1)];
        expectSameOutcome(s.program, text, static_cast<uint16_t>(rng() % 100));
    }
    // A run of one letter tests the overlap rule: "aa" matches at 0 and 2, not at 1.
    expectSameOutcome(s.program, "aaaaa", 0);
    expectSameOutcome(s.program, "a", 0);
}

TEST(PlainIndex, ExactCaseWhenFoldingIsOff) {
    SearchSession s;
    // The setting and the folding table change together, before the strings are stored. "Ab", "ab"
    // and "AB" are then three different strings, and the "aB" in the first text matches none of
    // them.
    s.program.settings.foldCase = false;
    s.program.setFolding(false);
    s.useStrings({"Ab", "ab", "AB", "b"});
    buildPlainIndex(s.program);
    for (const char* text : {"Ab ab AB aB", "bbb", "AbAbAb"}) expectSameOutcome(s.program, text, 3);
}

// The index is chosen only for plain matching with enough strings.
TEST(PlainIndex, ChosenForManyPlainStringsOnly) {
    SearchSession many;
    many.useStrings({"one", "two", "three", "four"});
    choosePlainIndex(many.program);
    EXPECT_EQ(many.program.settings.stringTester, testStringsIndexed);

    SearchSession few;
    // Four entries, but the repeated "three" is disabled, which leaves three to search for, one
    // fewer than above.
    few.useStrings({"one", "two", "three", "three"});
    disableRepeatedStrings(few.program);
    choosePlainIndex(few.program);
    EXPECT_EQ(few.program.settings.stringTester, testStringsOneByOne);

    SearchSession wild;
    wild.useStrings({"o*e", "two", "three", "four"});
    // The list is again four long, so here the matcher, not the number of strings, rules out the
    // index.
    wild.program.settings.recordMatcher = matchWild;
    choosePlainIndex(wild.program);
    EXPECT_EQ(wild.program.settings.stringTester, testStringsOneByOne);
}

}  // namespace
}  // namespace qfx::test
