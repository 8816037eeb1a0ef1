// The string filters: each finds the first whole occurrence, folded or
// exact, as trying every string at every position would.
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "scan/multi_filter.h"
#include "scan/pair_filter.h"
#include "scan/scan_levels.h"

namespace qfx::test {
namespace {

// Stored strings are upper case when folded.
std::string stored(std::string text, bool fold) {
    // Exact strings keep their case, so a lower-case letter in them matches only itself.
    if (!fold) return text;
    for (char& ch : text) {
        // Only a to z are changed, for example 'a' 97 to 'A' 65. Other bytes keep their value,
        // including those above 127, in line with what a folded search treats as letters.
        if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 32);
    }
    return text;
}

// The last field is the offset of the occurrence, or the limit itself when there is none, as in
// the row that gives 18. An occurrence must lie wholly before the limit: PRINTK at 13 ends at 19,
// one byte too far for 18. The brackets [ and { differ by 32 just as letter cases do, and so do
// \xe4 and \xc4; folding by that bit alone would wrongly give 0 in both rows.
TEST(PairFilter, FindsTheFirstWholeOccurrence) {
    const struct {
        std::string text, string;
        bool fold;
        size_t from, limit, found;
    } cases[] = {
        {"a printk and PRINTK", "PRINTK", true, 0, 19, 2},
        {"a printk and PRINTK", "PRINTK", true, 3, 19, 13},
        {"a printk and PRINTK", "PRINTK", false, 0, 19, 13},
        {"a printk and PRINTK", "PRINTK", true, 3, 18, 18},  // would end past the limit
        {"[x] {x}", "{X}", true, 0, 7, 4},                   // not letters: exact
        {"aaaaa", "AA", true, 1, 5, 1},
        {"\xe4\xc4", "\xc4", true, 0, 2, 1},  // bytes above 127 match only themselves
    };
    for (const auto& c : cases) {
        PairFilter filter;
        buildPairFilter(filter, bytesOf(c.string), c.string.size(), c.fold);
        EXPECT_EQ(findStringScalar(filter, bytesOf(c.text), c.from, c.limit), c.found) << c.text << " / " << c.string;
        for (const ScanKernels& kernels : vectorLevels()) {
            EXPECT_EQ(kernels.findString(filter, bytesOf(c.text), c.from, c.limit), c.found) << levelName(kernels);
        }
    }
}

// Long runs of near misses, each with the string's two rarest bytes in
// place and another byte wrong, before the one occurrence: the vector forms
// turn them down on a third byte, tested with the pair at once for common
// letters (IN) and only after a pair hit for rarer ones (P, K), and must
// still take the occurrence in either case.
TEST(PairFilter, NearMissesBeforeTheOccurrence) {
    const struct {
        std::string miss, occurrence, string;
        bool fold;
    } cases[] = {
        {"in; ", "iNt;", "INT", true},   // the third folded
        {"inT ", "int ", "int", false},  // the third exact
        {"pxintk ", "PrInTk ", "PRINTK", true},
        {"psintk ", "printk ", "printk", false},
        {"aa ", "aaa ", "AAA", true},  // all three the same byte
        {"ax ", "aB ", "AB", true},    // two bytes, no third
        {"x ", "k ", "K", true},       // one byte
    };
    for (const auto& c : cases) {
        for (const size_t misses : {3, 40, 200}) {
            std::string text;
            for (size_t k = 0; k < misses; ++k) text += c.miss;
            const size_t at = text.size();
            text += c.occurrence + c.miss + c.miss;
            PairFilter filter;
            buildPairFilter(filter, bytesOf(c.string), c.string.size(), c.fold);
            EXPECT_EQ(findStringScalar(filter, bytesOf(text), 0, text.size()), at) << c.string;
            for (const ScanKernels& kernels : vectorLevels()) {
                EXPECT_EQ(kernels.findString(filter, bytesOf(text), 0, text.size()), at)
                    << levelName(kernels) << " " << c.string << " after " << misses;
                EXPECT_EQ(kernels.findString(filter, bytesOf(text), at + 1, text.size()), text.size())
                    << levelName(kernels) << " " << c.string << " after " << misses;
            }
        }
    }
}

// Strings cut from the text itself, so that they occur, in both cases.
TEST(PairFilter, VectorFormsGiveTheScalarResults) {
    std::mt19937 random(12);
    for (int round = 0; round < 400; ++round) {
        const bool fold = round % 2 == 0;
        // The text holds both cases of a, b and c, so folded and exact rounds can find different
        // places, along with control and high bytes that do not fold.
        std::vector<uint8_t> text = randomBytes(random, 2000 + random() % 3000, "abcABC xyz\n\x01\xe9");
        const size_t length = 1 + random() % 12;
        // This keeps at + length below the size of the text, so the string cut here never runs
        // past its end.
        const size_t at = random() % (text.size() - length);
        const std::string string = stored(std::string(reinterpret_cast<const char*>(text.data()) + at, length), fold);
        PairFilter filter;
        buildPairFilter(filter, bytesOf(string), string.size(), fold);
        const size_t from = random() % 100;
        // The limit may cut off the place the string was taken from, or from may lie behind it.
        // The test therefore does not assume a hit and only asks for the scalar answer.
        const size_t limit = from + random() % (text.size() - from + 1);
        const size_t expected = findStringScalar(filter, text.data(), from, limit);
        for (const ScanKernels& kernels : vectorLevels()) {
            ASSERT_EQ(kernels.findString(filter, text.data(), from, limit), expected)
                << levelName(kernels) << " round " << round;
        }
    }
}

// The three vectors belong together by index. The entries in bytes point into strings, so they
// hold only as long as that vector and its strings are left unchanged.
struct StringSet {
    std::vector<std::string> strings;
    std::vector<const uint8_t*> bytes;
    std::vector<uint8_t> lengths;

    // Call this once, after the last string is added: a later push_back could move the strings and
    // leave the pointers dangling, and a second call would append every entry again. Lengths are
    // kept in one byte, so a string may have at most 255.
    void finish() {
        for (const std::string& s : strings) {
            bytes.push_back(bytesOf(s));
            lengths.push_back(static_cast<uint8_t>(s.size()));
        }
    }
};

// The order of the strings in the set does not matter, only where they start: LONGWORD at 2 beats
// WORD at 6, although both end together. With Q in the set, a hit can be one byte long at the very
// end of the text, offset 6 in "longe q". A LONGER that the text breaks off is no hit, and the
// result is then the text's size.
TEST(MultiFilter, FindsTheFirstOccurrenceOfAnyString) {
    const struct {
        std::vector<std::string> strings;
        bool fold;
        std::string text;
        size_t from, found;
    } cases[] = {
        {{"WORLD", "HELLO"}, true, "say hello, world", 0, 4},
        {{"WORLD", "HELLO"}, true, "say hello, world", 5, 11},
        {{"WORLD", "HELLO"}, false, "say hello, WORLD", 0, 11},
        {{"LONGWORD", "WORD"}, true, "a longword", 0, 2},  // the earlier start wins
        {{"AB", "XYZ"}, true, "..xyz.ab", 0, 2},
        {{"Q", "LONGER"}, true, "longe q", 0, 6},
        {{"Q", "LONGER"}, true, "longe", 0, 5},
    };
    for (const auto& c : cases) {
        StringSet set;
        set.strings = c.strings;
        set.finish();
        auto filter = std::make_unique<MultiFilter>();
        buildMultiFilter(*filter, set.bytes.data(), set.lengths.data(), set.strings.size(), c.fold);
        EXPECT_EQ(findAnyScalar(*filter, bytesOf(c.text), c.from, c.text.size()), c.found) << c.text;
    }
}

// Sets of every shortest length (one-byte strings, pairs, each step of
// the grams), folded and exact, against every string tried everywhere.
TEST(MultiFilter, AgreesWithTryingEveryString) {
    std::mt19937 random(5);
    auto filter = std::make_unique<MultiFilter>();
    for (int round = 0; round < 300; ++round) {
        const bool fold = round % 2 == 0;
        const std::vector<uint8_t> text = randomBytes(random, 1000 + random() % 3000, "abcdAB \n\xe9");
        StringSet set;
        const size_t shortest = 1 + round % 9;
        const size_t count = 1 + random() % 40;
        for (size_t i = 0; i < count; ++i) {
            const size_t length = shortest + random() % 6;
            const size_t at = random() % (text.size() - length);
            std::string string(reinterpret_cast<const char*>(text.data()) + at, length);
            // Some strings do not occur: a byte changed.
            if (random() % 3 == 0) string[random() % length] = 'z';
            set.strings.push_back(stored(string, fold));
        }
        set.finish();
        buildMultiFilter(*filter, set.bytes.data(), set.lengths.data(), count, fold);
        const size_t from = random() % 200;
        for (size_t limit : {text.size(), from + random() % (text.size() - from)}) {
            size_t p = from;
            // Every occurrence in turn, not only the first.
            for (int hits = 0; hits < 50 && p < limit; ++hits) {
                const size_t expected = findAnyNaive(*filter, text.data(), p, limit);
                ASSERT_EQ(findAnyScalar(*filter, text.data(), p, limit), expected) << "round " << round;
                for (const ScanKernels& kernels : vectorLevels()) {
                    ASSERT_EQ(kernels.findAny(*filter, text.data(), p, limit), expected)
                        << levelName(kernels) << " round " << round;
                }
                p = expected + 1;
            }
        }
    }
}

}  // namespace
}  // namespace qfx::test
