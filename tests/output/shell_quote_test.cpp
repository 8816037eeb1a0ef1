// Paths quoted for a shell, as `LC_ALL=C ls --quoting-style=shell-escape`
// writes them, in exactly the room the header promises.
#include "output/shell_quote.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qfx {
namespace {

// Quoted into a buffer of exactly the promised size, so the sanitizer
// build catches a byte written past it.
std::string quotedText(const std::string& first, const std::string& second = "") {
    std::vector<char> out(shellQuotedSize(first.size() + second.size()));
    const size_t length = quoteForShell(first, second, out.data());
    EXPECT_EQ(out[length], '\0');
    return std::string(out.data(), length);
}

TEST(QuoteForShell, WritesNamesAsLsDoes) {
    const struct {
        const char* name;
        const char* shown;
    } cases[] = {
        {"kernel/trace/trace_events.c", "kernel/trace/trace_events.c"},
        {"/etc/hosts", "/etc/hosts"},
        {"-x", "-x"},
        {".bashrc", ".bashrc"},
        {"x#", "x#"},
        {"x~", "x~"},
        {"{a", "{a"},
        {"my dir/x", "'my dir/x'"},
        {"#x", "'#x'"},
        {"~x", "'~x'"},
        {"{", "'{'"},
        {"a=b", "'a=b'"},
        {"a$b", "'a$b'"},
        {"a\"b", "'a\"b'"},
        {"a\\b", "'a\\b'"},
        // A single quote among blanks only: double quotes will do.
        {"it's", "\"it's\""},
        {"a'b c'd", "\"a'b c'd\""},
        {"a'b!c", "'a'\\''b!c'"},
        // Bytes that are not printable ASCII, each run in one $'...'.
        {"\001", "''$'\\001'"},
        {"a\033b", "'a'$'\\033''b'"},
        {"a\tb", "'a'$'\\t''b'"},
        {"a\nb", "'a'$'\\n''b'"},
        {"a\177b", "'a'$'\\177''b'"},
        {"caf\xc3\xa9", "'caf'$'\\303\\251'"},
        {"\001a'b", "''$'\\001''a'\\''b'"},
        {"\x01'b", "''$'\\001'\\''b'"},
        {"a'\001b", "'a'\\'''$'\\001''b'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(quotedText(c.name), c.shown);
    }
}

// The two parts are one word: a "#" or "~" is special only at its start,
// and quotes span the joint.
TEST(QuoteForShell, QuotesTheJoinedPartsAsOneWord) {
    EXPECT_EQ(quotedText("a/", "#x"), "a/#x");
    EXPECT_EQ(quotedText("#a/", "x"), "'#a/x'");
    EXPECT_EQ(quotedText("my dir/", "x\x1b"), "'my dir/x'$'\\033'");
    EXPECT_EQ(quotedText("", ""), "''");
}

// Where that ls goes astray (a needless '' in front, or a name it writes
// so that a shell reads something else), the form stays the plain one.
TEST(QuoteForShell, KeepsItsFormWhereLsStrays) {
    EXPECT_EQ(quotedText("it's\x1b"), "'it'\\''s'$'\\033'");
    EXPECT_EQ(quotedText("\x01'\x02"), "''$'\\001'\\'''$'\\002'");
}

TEST(QuoteForShell, TheWorstNamesFitTheRoomPromised) {
    for (const std::string unit : {"\x01'", "\001a", "'", "\xff"}) {
        std::string name;
        while (name.size() < 255) name += unit;
        EXPECT_LT(quotedText(name).size(), shellQuotedSize(name.size()));
    }
}

}  // namespace
}  // namespace qfx
