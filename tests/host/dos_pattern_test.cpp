// The host's 8.3 wildcards and the find-first attribute rule.
#include "host/dos_pattern.h"

#include <gtest/gtest.h>

namespace qfx {
namespace {

struct PatternCase {
    const char* pattern;
    const char* name;
    bool matches;
};

TEST(FindPattern, FollowsTheEightDotThreeRules) {
    const PatternCase cases[] = {
        {"*.*", "README", true},
        {"*.*", "READ.ME", true},
        {"*", "README", true},
        {"*", "READ.ME", false},  // no "." means an empty extension
        {"*.TXT", "A.TXT", true},
        {"*.TXT", "A.TX", false},
        {"*.txt", "A.TXT", true},       // a-z folds
        {"A*B.TXT", "AXYZ.TXT", true},  // what follows "*" in its part is ignored
        {"A?C", "ABC", true},
        {"A?C", "AC", false},  // "?" inside a part needs a character
        {"AB?", "AB", true},   // ... but matches nothing past the end
        {"AB??????.???", "AB", true},
        {"ABC.T*", "ABC.TXT", true},
        {"ABC.T*", "ABC.T", true},
        {"ABC.T*", "ABC.DOC", false},
        {"ABCDEFGHIJ.TXT", "ABCDEFGH.TXT", true},  // cut at eight
        {"????????", "ABCDEFGH", true},
        {"?", "AB", false},
        {"ABC", "ABC", true},
        {"ABC", "ABCD", false},
        {"\x81*.*", "\x81X.TXT", true},
        {"", "A", false},
    };
    for (const auto& c : cases) {
        FindPattern pattern;
        pattern.set(c.pattern);
        EXPECT_EQ(pattern.matches(c.name), c.matches) << c.pattern << " vs " << c.name;
    }
}

TEST(FindPattern, MaskAdmitsHiddenSystemAndDirectoriesOnlyWithTheirBits) {
    EXPECT_TRUE(maskAdmits(0, 0));
    EXPECT_TRUE(maskAdmits(kAttrArchive | kAttrReadOnly, 0));
    EXPECT_FALSE(maskAdmits(kAttrHidden, 0));
    EXPECT_TRUE(maskAdmits(kAttrHidden, 39));
    EXPECT_FALSE(maskAdmits(kAttrDirectory, 39));
    EXPECT_TRUE(maskAdmits(kAttrDirectory, 16));
    // A link to a directory (directory and system) passes neither the file
    // search nor the tree walk's.
    EXPECT_FALSE(maskAdmits(kAttrDirectory | kAttrSystem, 39));
    EXPECT_FALSE(maskAdmits(kAttrDirectory | kAttrSystem, 16));
    EXPECT_TRUE(maskAdmits(kAttrDirectory | kAttrSystem, 16 | 4));
}

}  // namespace
}  // namespace qfx
