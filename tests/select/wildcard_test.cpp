// File-name wildcards: the exact 8.3 name match and the highlight spans of
// the literal runs that matched, and the match of a real name.
#include "select/wildcard.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "support/test_host.h"

namespace qfx {
namespace {

// The name with each recorded span in brackets, in the order recorded; a
// span out of order shows as "!".
std::string highlighted(const Program& program, const std::string& name) {
    std::string out;
    size_t at = 0;
    for (uint16_t i = 0; i < program.match.spanCount; ++i) {
        const MatchSpan& span = program.match.spans[i];
        if (span.position < at) return out + "!";
        out += name.substr(at, span.position - at) + "[" + name.substr(span.position, span.spanLength) + "]";
        at = span.position + span.spanLength;
    }
    return out + name.substr(at);
}

struct NameCase {
    const char* pattern;
    const char* name;
    const char* expected;  // the highlighted name, or null for no match
};

struct MatchFileNameTest : ::testing::Test {
    test::TestHost host;
    std::unique_ptr<Program> program = host.makeProgram();

    void check(const NameCase& c) {
        program->match.spanCount = 0;
        const bool matched = matchFileName(*program, c.pattern, c.name, true);
        EXPECT_EQ(matched, c.expected != nullptr) << c.pattern << " on " << c.name;
        if (matched && c.expected != nullptr) {
            EXPECT_EQ(highlighted(*program, c.name), c.expected) << c.pattern << " on " << c.name;
        }
        if (!matched) {
            EXPECT_EQ(program->match.spanCount, 0) << c.pattern << " on " << c.name << " left spans";
        }
    }
};

TEST_F(MatchFileNameTest, WorkedPatternsOnOneName) {
    const NameCase cases[] = {
        {"A??*H.?*3", "ABCDEFGH.123", "[A]BCDEFG[H].12[3]"},
        {"A*H.1*3", "ABCDEFGH.123", "[A]BCDEFG[H].[1]2[3]"},
        {"A*D*F?H.??3", "ABCDEFGH.123", "[A]BC[D]E[F]G[H].12[3]"},
        {"A*??D*H.*3", "ABCDEFGH.123", "[A]BC[D]EFG[H].12[3]"},
        // Its two one-character wildcards take B and C; no C follows.
        {"A*??C*H.*3", "ABCDEFGH.123", nullptr},
        {"*S*.*E*", "ASSET.EXE", "A[S]SET.[E]XE"},
        {"*SS*.*E*", "ASSET.EXE", "A[SS]ET.[E]XE"},
    };
    for (const NameCase& c : cases) check(c);
}

TEST_F(MatchFileNameTest, ExtensionsAndWhereEachPieceMayMatch) {
    const NameCase cases[] = {
        {"*", "README", "README"},
        {"*", "READ.ME", nullptr},
        {"*.*", "README", "README"},
        {"*.*", "READ.ME", "READ.ME"},
        {"README.*", "README", "[README]"},
        {"README.?", "README", "[README]"},
        {"README.T*", "README", nullptr},
        {"*.TXT", "A.TX", nullptr},
        // The pattern ends right after its one-character wildcard.
        {"AB?", "ABC", "[AB]C"},
        {"AB?", "ABCD", "[AB]CD"},
        {"AB?", "AB", "[AB]"},
        {"*B?", "XBYZ", "X[B]YZ"},
        // The search for AB goes on at the next character after a partial match.
        {"*AB*", "AXAB", "AX[AB]"},
        {"*AB*", "AAB", "A[AB]"},
        {"A?C", "ABC", "[A]B[C]"},
        {"A?C", "AXXC", nullptr},
        {"??B", "BAAAA", nullptr},
        // The final run must end the part.
        {"A*B", "AXB", "[A]X[B]"},
        {"A*B", "AB", "[A][B]"},
        {"A*B", "AABBA", nullptr},
        // A run after an any-run is bound to its first occurrence.
        {"*A?B", "AXAYB", nullptr},
        {"*A?B", "XAYB", "X[A]Y[B]"},
        // What is left of the pattern when the name runs out must be
        // wildcards alone.
        {"AB*C", "AB", nullptr},
        {"A?C", "AB", nullptr},
        {"AB*?*", "AB", "[AB]"},
        // A final run after an any-run and a one-character wildcard may stand
        // anywhere before the part's end.
        {"*?B", "XXB", "XX[B]"},
        {"*?B", "B", nullptr},
        {"", "A", nullptr},
        {".TXT", "A.TXT", nullptr},
        {"ABCDEFGH*.TXT", "ABCDEFGH.TXT", nullptr},  // 13 characters
        {"ABCDEFGH.TXT", "ABCDEFGH.TXT", "[ABCDEFGH].[TXT]"},
    };
    for (const NameCase& c : cases) check(c);
}

TEST_F(MatchFileNameTest, AnEmptyNamePartTakesWildcardsAlone) {
    // The byte before the name is an A: a match must never look at it.
    const char text[] = "A.A";
    const char* name = text + 1;
    const NameCase cases[] = {
        {"?*A.A", name, nullptr},
        {"*A.A", name, nullptr},
        {"?.A", name, ".[A]"},
        {"*.A", name, ".[A]"},
    };
    for (const NameCase& c : cases) check(c);
}

TEST_F(MatchFileNameTest, WithRecordingOffOrNoMatchTheSpanListStaysAsItWas) {
    program->match.spanCount = 1;
    program->match.spans[0] = {4, 2};
    EXPECT_TRUE(matchFileName(*program, "F*.TXT", "FOO.TXT", false));
    EXPECT_FALSE(matchFileName(*program, "F*.BAK", "FOO.TXT", true));
    ASSERT_EQ(program->match.spanCount, 1);
    EXPECT_EQ(program->match.spans[0].position, 4);
    EXPECT_EQ(program->match.stringsMatched, 0);
}

// A real name is one string: "*" runs over dots too, a to z match A to Z.
TEST(MatchRealName, TheWholeNameWithTheSameWildcards) {
    const struct {
        const char* pattern;
        const char* name;
        bool matched;
    } cases[] = {
        {"*.HTML", "index.html", true},
        {"*.JSON", "a.json", true},
        {"*", "Makefile.am", true},
        {"*", ".bashrc", true},
        {"*.*", "a.tar.gz", true},
        {"*.H", "x.h", true},
        {"*.H", "x.hpp", false},
        {"MAKE*", "Makefile", true},
        {"MAKE*", "Makefile.am", true},
        {"*.C", "trace.events.c", true},
        {"A?C.TXT", "abc.txt", true},
        {"A?C.TXT", "ac.txt", false},
        {"CMAKELISTS.TXT", "CMakeLists.txt", true},
        {"CMAKELISTS.TXT", "CMakeLists.txt~", false},
        {"COPYRIGHT", "copyright", true},
        // Bytes above 127 are compared as they are.
        {"CAF\xc3\xa9.TXT", "caf\xc3\xa9.txt", true},
        {"CAF\xc3\x89.TXT", "caf\xc3\xa9.txt", false},
    };
    for (const auto& c : cases) EXPECT_EQ(matchRealName(c.pattern, c.name), c.matched) << c.pattern << " on " << c.name;
}

}  // namespace
}  // namespace qfx
