// The combination modes on whole files: which records print and how many
// matches count.
#include "search/decide.h"

#include <string>

#include "search/search_fixture.h"

namespace qfx::test {
namespace {

const char kFourLines[] = "what where when\r\nwhat\r\nwhere\r\nwhen\r\n";

struct ModeCase {
    CombineMode mode;
    std::vector<const char*> strings;
    std::string content;
    std::string printed;
    uint64_t matches;
};

void expectMode(const ModeCase& c) {
    SearchSession s;
    s.program.settings.combineMode = c.mode;
    for (const char* text : c.strings) s.useStrings({text});
    // As the run phase does before the first file.
    disableRepeatedStrings(s.program);
    s.resultsToFile();
    s.searchText(c.content);
    EXPECT_EQ(s.results(), c.printed);
    EXPECT_EQ(s.program.totals.totalMatchCount, c.matches);
}

TEST(CombineModes, TheFourLines) {
    const ModeCase cases[] = {
        {CombineMode::Or, {"what", "where"}, kFourLines, "what where when\r\nwhat\r\nwhere\r\n", 4},
        {CombineMode::And, {"what", "where"}, kFourLines, "what where when\r\n", 1},
        // NOR and NAND count the matches of every record, printed or not.
        {CombineMode::Nor, {"what", "where"}, kFourLines, "when\r\n", 4},
        {CombineMode::Nand, {"what", "where"}, kFourLines, "what\r\nwhere\r\nwhen\r\n", 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        expectMode(c);
    }
}

// AND counts the complete sets of strings in a record.
TEST(CombineModes, AndCountsTheSmallestCount) {
    expectMode({CombineMode::And, {"a", "b"}, "a a b\r\nb b b a\r\nb b\r\n", "a a b\r\nb b b a\r\n", 2});
}

// A repeat disabled before the run (length 0) is not required: abc,ABC
// behaves as abc.
TEST(CombineModes, DisabledRepeatDoesNotTakePart) {
    const ModeCase cases[] = {
        {CombineMode::And, {"abc", "ABC"}, "xabc\r\nnone\r\n", "xabc\r\n", 1},
        {CombineMode::Nand, {"abc", "ABC"}, "xabc\r\nnone\r\n", "none\r\n", 1},
        {CombineMode::Or, {"abc", "ABC"}, "xABC\r\n", "xABC\r\n", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        expectMode(c);
    }
}

// In NOR and NAND a record longer than the /K limit is not printed; text
// blocks of a binary file are records that the line limit does not skip.
TEST(CombineModes, LengthLimitInNorAppliesToTextBlocks) {
    SearchSession s;
    s.program.settings.combineMode = CombineMode::Nor;
    s.program.settings.maxLineLength = 10;
    s.useStrings({"key"});
    s.resultsToFile();
    std::string content(200, '\x01');  // binary from its first buffer
    content += "short";
    content += '\x01';
    content += "a much longer block";
    content += '\x01';
    content += "has KEY";
    content += '\x01';
    s.searchText(content);
    // The last block is the appended line end.
    EXPECT_EQ(s.results(), "short\r\n");
    EXPECT_EQ(s.program.totals.totalRecordCount, 4u);
    EXPECT_EQ(s.program.totals.totalMatchCount, 1u);
}

}  // namespace
}  // namespace qfx::test
