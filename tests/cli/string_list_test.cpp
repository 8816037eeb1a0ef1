// The search-string store: splitting a strings field into entries, the
// limits of the store, the byte table and the repeats disabled at run
// start.
#include "search/string_list.h"

#include <gtest/gtest.h>

#include <random>
#include <set>
#include <string>
#include <vector>

#include "cli/cli_support.h"
#include "cli/messages.h"
#include "core/match_state.h"

namespace qfx {
namespace {

using Strings = std::vector<std::string>;

class StringListTest : public ::testing::Test {
protected:
    void SetUp() override {
        program->settings.foldCase = true;
        program->setFolding(true);
    }

    bool addField(const char* text) {
        program->tokenizer.setSource(text);
        return addStringField(*program);
    }
    // Fills the store with strings of `length` bytes until `count` are in.
    void fill(size_t count, size_t length) {
        const std::string text(length, 'x');
        for (size_t i = 0; i < count; ++i) {
            ASSERT_TRUE(appendEntry(*program, reinterpret_cast<const uint8_t*>(text.data()), length));
        }
    }
    Strings strings() const { return test::storedStrings(*program); }

    test::TestHost host;
    std::unique_ptr<Program> program = host.makeProgram();
};

TEST_F(StringListTest, SplitsAFieldAtTheDelimiter) {
    struct Case {
        const char* field;
        uint8_t delimiter;
        bool foldCase;
        Strings expected;
    };
    const Case cases[] = {
        {"abc,,def", ',', true, {"ABC", "DEF"}},
        {",abc", ',', true, {"ABC"}},
        // Leading blanks stay, trailing ones go.
        {" abc ,def", ',', true, {" ABC", "DEF"}},
        {"abc\t \r", ',', true, {"ABC"}},
        // Only a to z are upper-cased.
        {"a\xe9z{1}", ',', true, {"A\xe9Z{1}"}},
        {"abc,Def", ',', false, {"abc", "Def"}},
        {"Dec 1, 1992\"Jan 2, 1993", '"', true, {"DEC 1, 1992", "JAN 2, 1993"}},
        {"a b c", ' ', true, {"A", "B", "C"}},
    };
    for (const Case& c : cases) {
        program->strings.reset();
        program->settings.listDelimiter = c.delimiter;
        program->settings.foldCase = c.foldCase;
        EXPECT_TRUE(addField(c.field)) << c.field;
        EXPECT_EQ(strings(), c.expected) << c.field;
    }
}

TEST_F(StringListTest, EntriesAreLinkedByPosition) {
    ASSERT_TRUE(addField("ab,cde"));
    const SearchStringList& list = program->strings;
    EXPECT_EQ(list.linkAt(0), 6);
    EXPECT_EQ(list.lengthAt(0), 2);
    EXPECT_EQ(list.store[5], 0);  // terminator
    EXPECT_EQ(list.linkAt(6), 13);
    EXPECT_EQ(list.appendPosition, 13);
}

TEST_F(StringListTest, AFieldWithoutStringsIsRefused) {
    EXPECT_FALSE(addField(" , ,\t,"));
    EXPECT_STREQ(program->settings.pendingMessage, kNoStringsMessage);
    EXPECT_EQ(program->strings.stringCount, 0);

    // Earlier strings count: an empty field after them is accepted.
    ASSERT_TRUE(addField("abc"));
    EXPECT_TRUE(addField(",,"));
    EXPECT_EQ(strings(), Strings{"ABC"});
}

TEST_F(StringListTest, CountsTheTokensBeforeAddingAny) {
    std::string field = "a";
    for (int i = 1; i < 4096; ++i) field += ",a";
    EXPECT_TRUE(addField(field.c_str()));
    EXPECT_EQ(program->strings.stringCount, 4096);

    program->strings.reset();
    field += ",a";
    EXPECT_FALSE(addField(field.c_str()));
    EXPECT_STREQ(program->settings.pendingMessage, kTooManyStringsMessage);
    EXPECT_EQ(program->strings.stringCount, 0);
    EXPECT_EQ(program->strings.appendPosition, 0);
}

TEST_F(StringListTest, AStringOver255BytesIsRefusedNotCut) {
    const std::string longest(255, 'q');
    EXPECT_TRUE(addField((longest + "   ").c_str()));  // trailing blanks do not count
    EXPECT_EQ(strings(), Strings{std::string(255, 'Q')});

    const std::string tooLong = "abc," + std::string(256, 'q');
    EXPECT_FALSE(addField(tooLong.c_str()));
    EXPECT_STREQ(program->settings.pendingMessage, kStringTooLongMessage);
    // The refused field adds nothing, not even the string before it.
    EXPECT_EQ(strings(), Strings{std::string(255, 'Q')});
}

TEST_F(StringListTest, NothingIsWrittenPastTheStore) {
    fill(94, 255);  // 94 * 259 = 24346 bytes, 230 left
    EXPECT_FALSE(addField(std::string(227, 'y').c_str()));
    EXPECT_STREQ(program->settings.pendingMessage, kStoreFullMessage);
    EXPECT_EQ(program->strings.stringCount, 94);
    EXPECT_EQ(program->strings.appendPosition, 24346);

    // Exactly the room that is left.
    EXPECT_TRUE(addField(std::string(226, 'y').c_str()));
    EXPECT_EQ(program->strings.appendPosition, kStringStoreSize);
    EXPECT_FALSE(appendEntry(*program, reinterpret_cast<const uint8_t*>("z"), 0));
}

TEST_F(StringListTest, NoMoreThan4096StringsFromAllSources) {
    // Strings already in the list (from the redirected file) and a field
    // that is within its own count limit: the match counts have room for
    // 4096 strings only.
    fill(4095, 1);
    EXPECT_FALSE(addField("a,b"));
    EXPECT_STREQ(program->settings.pendingMessage, kTooManyStringsMessage);
    EXPECT_EQ(program->strings.stringCount, 4095);
    EXPECT_TRUE(addField("a"));
    EXPECT_EQ(program->strings.stringCount, 4096);
}

TEST_F(StringListTest, MarksTheBytesOfStoredStrings) {
    ASSERT_TRUE(addField("aB\x80"));
    const bool* bytes = program->strings.searchBytes;
    EXPECT_TRUE(bytes['A']);
    EXPECT_TRUE(bytes['B']);
    EXPECT_TRUE(bytes[0x80]);
    EXPECT_FALSE(bytes['a']);  // stored upper-cased
    EXPECT_FALSE(bytes[',']);
}

TEST_F(StringListTest, RequiredMatchesFollowTheMode) {
    program->settings.combineMode = CombineMode::And;
    ASSERT_TRUE(addField("a,b,c"));
    EXPECT_EQ(program->strings.requiredMatches, 3);
    program->settings.combineMode = CombineMode::Nand;
    setRequiredMatches(*program);
    EXPECT_EQ(program->strings.requiredMatches, 1);
}

TEST_F(StringListTest, DisablesLaterRepeats) {
    ASSERT_TRUE(addField("abc,ABC,def,abc,de"));
    disableRepeatedStrings(*program);
    EXPECT_EQ(strings(), (Strings{"ABC", "", "DEF", "", "DE"}));
    EXPECT_EQ(program->strings.stringCount, 5);

    program->strings.reset();
    program->settings.foldCase = false;
    ASSERT_TRUE(addField("abc,ABC,abc"));
    disableRepeatedStrings(*program);
    EXPECT_EQ(strings(), (Strings{"abc", "ABC", ""}));
}

// Thousands of strings, repeats far apart among them: each string after
// the first of its bytes is disabled, and only those.
TEST_F(StringListTest, DisablesRepeatsAmongThousands) {
    std::mt19937 rng(3);
    Strings expected;
    std::set<std::string> seen;
    for (int i = 0; i < 3000; ++i) {
        std::string text;
        for (size_t n = 1 + rng() % 3; n > 0; --n) text += static_cast<char>('A' + rng() % 12);
        ASSERT_TRUE(appendEntry(*program, reinterpret_cast<const uint8_t*>(text.data()), text.size()));
        expected.push_back(seen.insert(text).second ? text : "");
    }
    disableRepeatedStrings(*program);
    EXPECT_EQ(strings(), expected);
}

}  // namespace
}  // namespace qfx
