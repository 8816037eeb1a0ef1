// Splitting the file and exclude lists into entries.
#include "cli/file_list.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace qfx {
namespace {

// The entries of a split list; "<null>" stands for an empty entry.
std::vector<std::string> split(const char* text, bool nameOnly) {
    FileList list;
    splitList(list, text, std::strlen(text), nameOnly);
    std::vector<std::string> out;
    for (size_t i = 0; i < list.count && i < kListEntriesMax; ++i) {
        out.emplace_back(list.entries[i] != nullptr ? list.entries[i] : "<null>");
    }
    return out;
}

using Entries = std::vector<std::string>;

TEST(SplitList, CutsAtCommas) {
    struct Case {
        const char* text;
        bool nameOnly;
        Entries expected;
    };
    const Case cases[] = {
        {"A.TXT", false, {"A.TXT"}},
        // A comma at the very start records nothing; every other empty
        // entry is recorded.
        {",A.TXT", false, {"A.TXT"}},
        {"A.TXT,,B.TXT", false, {"A.TXT", "<null>", "B.TXT"}},
        {"A.TXT,", false, {"A.TXT", "<null>"}},
        {",", false, {"<null>"}},
        {"A.TXT, B.TXT", false, {"A.TXT", " B.TXT"}},
        {"C:\\X\\A.TXT", false, {"C:\\X\\A.TXT"}},
        // Exclude entries keep their name part only.
        {"C:\\X\\A.TXT,D:\\Y\\B.TXT", true, {"A.TXT", "B.TXT"}},
        {"D:B.TXT,C.TXT,E:\\", true, {"B.TXT", "C.TXT", "<null>"}},
        // "/" separates directories as "\\" does.
        {"SRC/*.C,Z:/USR/INCLUDE/*.H", false, {"SRC\\*.C", "Z:\\USR\\INCLUDE\\*.H"}},
        {"/USR/INCLUDE/*.H,SUB/A.BAK", true, {"*.H", "A.BAK"}},
    };
    for (const Case& c : cases) EXPECT_EQ(split(c.text, c.nameOnly), c.expected) << c.text;
}

TEST(SplitList, CountsEntriesBeyondTheKeptOnes) {
    std::string text;
    for (int i = 0; i < 70; ++i) text += "A,";
    FileList list;
    splitList(list, text.data(), text.size(), false);
    EXPECT_EQ(list.count, 71);  // the trailing comma leaves an empty last entry
    EXPECT_STREQ(list.entries[kListEntriesMax - 1], "A");
    EXPECT_TRUE(hasNonEmptyEntry(list));

    // A second list replaces the first.
    splitList(list, ",,", 2, false);
    EXPECT_EQ(list.count, 2);
    EXPECT_FALSE(hasNonEmptyEntry(list));
}

}  // namespace
}  // namespace qfx
