// The tokenizer: words, blanks, lead characters and the end of a source in
// each mode, the count of a whole source, and nested save and restore.
#include "core/tokenizer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qfx {
namespace {

std::vector<std::string> words(ArgumentTokenizer& tokenizer) {
    std::vector<std::string> out;
    const char* word = nullptr;
    size_t length = 0;
    while (tokenizer.nextToken(word, length)) out.emplace_back(word, length);
    return out;
}

ArgumentTokenizer onSource(const char* source, TokenizerMode mode = TokenizerMode::CommandLine,
                           uint8_t delimiter = ',') {
    ArgumentTokenizer tokenizer;
    tokenizer.setMode(mode, delimiter);
    tokenizer.setSource(source);
    return tokenizer;
}

std::vector<std::string> cut(const char* source, TokenizerMode mode, uint8_t delimiter = ',') {
    ArgumentTokenizer tokenizer = onSource(source, mode, delimiter);
    return words(tokenizer);
}

using Words = std::vector<std::string>;

struct Case {
    const char* source;
    TokenizerMode mode;
    uint8_t delimiter;
    Words expected;
};

TEST(Tokenizer, CutsSourcesIntoWords) {
    const Case cases[] = {
        // Switches written without blanks are separate words.
        {"/P/M:A/W:3,4", TokenizerMode::CommandLine, ',', {"/P", "/M:A", "/W:3,4"}},
        {"  /a \t *.* abc", TokenizerMode::CommandLine, ',', {"/a", "*.*", "abc"}},
        // A lead character only starts a word: "//" is two words. Inside a
        // word that began without one it is part of the word: "/" separates
        // the directories of a file list.
        {"// x/y", TokenizerMode::CommandLine, ',', {"/", "/", "x/y"}},
        {"gnutls/*.h Z:/usr/include/*.h x /y",
         TokenizerMode::CommandLine,
         ',',
         {"gnutls/*.h", "Z:/usr/include/*.h", "x", "/y"}},
        // In a switch word it still starts the next switch.
        {"/O=X.OUT/T/X=*.BAK", TokenizerMode::CommandLine, ',', {"/O=X.OUT", "/T", "/X=*.BAK"}},
        {"(3/4)", TokenizerMode::WindowValue, ',', {"3", "/4"}},
        // CR or NUL ends the source.
        {"one two\rthree", TokenizerMode::CommandLine, ',', {"one", "two"}},
        {"", TokenizerMode::CommandLine, ',', {}},
        {" \t ", TokenizerMode::CommandLine, ',', {}},
        // Spaces are ordinary in a string list; runs of delimiters separate.
        {",,abc,,def,", TokenizerMode::StringList, ',', {"abc", "def"}},
        {" abc ,def", TokenizerMode::StringList, ',', {" abc ", "def"}},
        {"Dec 1, 1992\"Jan 2, 1993", TokenizerMode::StringList, '"', {"Dec 1, 1992", "Jan 2, 1993"}},
        {"a/b", TokenizerMode::StringList, ',', {"a/b"}},
        {"(1,1)", TokenizerMode::WindowValue, ',', {"1", "1"}},
        {"=( 3 ; 4 ) 5", TokenizerMode::WindowValue, ',', {"3", "4", "5"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(cut(c.source, c.mode, c.delimiter), c.expected) << c.source;
    }
}

TEST(Tokenizer, ConsumesEveryBlankAfterAWord) {
    ArgumentTokenizer tokenizer = onSource("*.*   looking for this,and this");
    const char* word = nullptr;
    size_t length = 0;
    ASSERT_TRUE(tokenizer.nextToken(word, length));
    EXPECT_EQ(std::string(word, length), "*.*");
    // The rest begins at the first character of the next word.
    EXPECT_STREQ(tokenizer.rest(), "looking for this,and this");
    tokenizer.setMode(TokenizerMode::StringList, ',');
    EXPECT_EQ(words(tokenizer), (Words{"looking for this", "and this"}));

    // Before a lead character the position stops at it.
    tokenizer.setMode(TokenizerMode::CommandLine);
    tokenizer.setSource("/P  /M");
    ASSERT_TRUE(tokenizer.nextToken(word, length));
    EXPECT_STREQ(tokenizer.rest(), "/M");
    // At the end it stays on the CR.
    tokenizer.setSource("x \r y");
    ASSERT_TRUE(tokenizer.nextToken(word, length));
    EXPECT_FALSE(tokenizer.nextToken(word, length));
    EXPECT_STREQ(tokenizer.rest(), "\r y");
}

TEST(Tokenizer, CountsTheWholeSourceWithoutMoving) {
    ArgumentTokenizer tokenizer = onSource("/P *.* a,b,c");
    const char* word = nullptr;
    size_t length = 0;
    ASSERT_TRUE(tokenizer.nextToken(word, length));
    ASSERT_TRUE(tokenizer.nextToken(word, length));
    const size_t position = tokenizer.position();
    tokenizer.setMode(TokenizerMode::StringList, ',');
    // Counted from the source start, the words before the position too.
    EXPECT_EQ(tokenizer.countTokens(), 3u);
    EXPECT_EQ(tokenizer.position(), position);
    EXPECT_EQ(words(tokenizer), (Words{"a", "b", "c"}));
}

TEST(Tokenizer, SavedStatesNest) {
    ArgumentTokenizer tokenizer = onSource("one two three");
    const char* word = nullptr;
    size_t length = 0;
    ASSERT_TRUE(tokenizer.nextToken(word, length));
    const ArgumentTokenizer::State outer = tokenizer.saveState();

    tokenizer.setSource("inner text");
    ASSERT_TRUE(tokenizer.nextToken(word, length));
    const ArgumentTokenizer::State inner = tokenizer.saveState();
    tokenizer.setSource("innermost");
    ASSERT_TRUE(tokenizer.nextToken(word, length));
    tokenizer.restoreState(inner);
    EXPECT_EQ(words(tokenizer), (Words{"text"}));

    tokenizer.restoreState(outer);
    EXPECT_EQ(words(tokenizer), (Words{"two", "three"}));
}

}  // namespace
}  // namespace qfx
