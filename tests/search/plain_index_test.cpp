// The one-pass test of many plain strings finds exactly what the string by
// string scan finds: the same matches, counts and strings matched.
#include "search/plain_index.h"

#include <algorithm>
#include <random>
#include <string>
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
    EXPECT_EQ(many.program.settings.stringTester, testStringsByQuads);
    // The reference path keeps the walk by pairs.
    many.program.settings.referencePath = true;
    choosePlainIndex(many.program);
    EXPECT_EQ(many.program.settings.stringTester, testStringsIndexed);

    SearchSession few;
    few.useStrings({"one", "two", "three", "three"});
    disableRepeatedStrings(few.program);
    choosePlainIndex(few.program);
    EXPECT_EQ(few.program.settings.stringTester, testStringsOneByOne);

    SearchSession wild;
    wild.useStrings({"o*e", "two", "three", "four"});
    wild.program.settings.recordMatcher = matchWild;
    choosePlainIndex(wild.program);
    EXPECT_EQ(wild.program.settings.stringTester, testStringsOneByOne);
}

// The spans in the order they were recorded.
std::vector<std::tuple<uint16_t, uint16_t>> spansInOrder(const Program& program) {
    std::vector<std::tuple<uint16_t, uint16_t>> spans;
    for (uint16_t i = 0; i < program.match.spanCount; ++i) {
        spans.emplace_back(program.match.spans[i].position, program.match.spans[i].spanLength);
    }
    return spans;
}

// Looked up by quads, the strings give what the walk by pairs gives, span
// for span in the same order, and what the scan of each string gives:
// many short strings, with strings of one to three bytes among them or
// without, strings that share their first four bytes, folded and not.
TEST(PlainIndex, QuadsFindWhatPairsFindInTheSameOrder) {
    for (const int way : {0, 1, 2}) {
        const bool fold = way != 1;
        const bool shortOnes = way != 2;
        SearchSession s;
        s.program.settings.foldCase = fold;
        s.program.setFolding(fold);
        std::mt19937 rng(11 + way);
        const char alphabet[] = "abAB_1\xE9";
        std::vector<std::string> strings = {"abab", "ababa", "abab_", "\xE9\x61\x62\xE9", "_1_1"};
        if (shortOnes) strings.insert(strings.end(), {"a", "ab", "abA", "B_"});
        while (strings.size() < 2500) {
            std::string text;
            for (size_t n = 4 + rng() % 2; n > 0; --n) text += alphabet[rng() % (sizeof alphabet - 1)];
            strings.push_back(text);
        }
        for (const std::string& text : strings) {
            ASSERT_TRUE(appendEntry(s.program, reinterpret_cast<const uint8_t*>(text.data()), text.size()));
        }
        setRequiredMatches(s.program);
        disableRepeatedStrings(s.program);
        for (int round = 0; round < 300; ++round) {
            std::string text;
            for (size_t n = 1 + rng() % 60; n > 0; --n) text += alphabet[rng() % (sizeof alphabet - 1)];
            text += "\r\n";
            const auto at = static_cast<uint16_t>(rng() % 100);
            placeRecord(s.program, text, at);
            buildPlainIndex(s.program, false);
            testStringsIndexed(s.program);
            const auto pairs = spansInOrder(s.program);
            const Outcome byPairs = outcomeOf(s.program);
            buildPlainIndex(s.program, true);
            testStringsByQuads(s.program);
            ASSERT_EQ(spansInOrder(s.program), pairs) << "record: " << text;
            const Outcome byQuads = outcomeOf(s.program);
            ASSERT_EQ(byQuads, byPairs) << "record: " << text;
            testStringsOneByOne(s.program);
            ASSERT_EQ(outcomeOf(s.program), byQuads) << "record: " << text;
        }
    }
}

}  // namespace
}  // namespace qfx::test
