// Records of several lines and context windows on the real binary: /B with
// /BN, /WP, /WR with line numbers, /W.
#include "e2e/e2e.h"

namespace qfx::test {
namespace {

// Lines "line 00" to "line 19", KEY in lines 10 and 11.
std::string twentyLines() {
    std::string text;
    for (int i = 0; i < 20; ++i) {
        text += std::string(i < 10 ? "line 0" : "line ") + std::to_string(i);
        if (i == 10 || i == 11) text += " KEY";
        text += "\r\n";
    }
    return text;
}

TEST(Groups, DescriptionsOfAListingAndTheirNames) {
    TempDir dir;
    // Six lines in three descriptions. An indented line or an empty one continues the description
    // above it, so "  more" still belongs to FILE2.ARC, which holds no "zip" and is left out
    // whole.
    dir.write("files.lst",
              "FILE1.ZIP  12345 first\r\n  zip inside\r\nFILE2.ARC  none\r\n\r\n  more\r\nFILE3.ZIP  last\r\n");
    const ProcessResult whole = runQfx(dir, {"/B", "FILES.LST", "zip"});
    EXPECT_NE(whole.out.find("FILES.LST\nFILE1.ZIP  12345 first\n  zip inside\nFILE3.ZIP  last\n\n"), std::string::npos)
        << whole.out;
    // Records counts the six lines here, not the three descriptions; the matches are two in the
    // first description and one in the name FILE3.ZIP.
    EXPECT_EQ(summaryFigure(whole.out, "Records: "), 6);
    EXPECT_EQ(summaryFigure(whole.out, "Matches: "), 3);

    const ProcessResult names = runQfx(dir, {"/BN", "/J", "FILES.LST", "zip"});
    // FILE1.ZIP appears once although its description matches twice. Comparing the whole output
    // also shows that /J leaves no header or summary.
    EXPECT_EQ(names.out, "FILE1.ZIP\nFILE3.ZIP\n");
}

TEST(Groups, ParagraphsBeginAtEmptyAndIndentedLines) {
    TempDir dir;
    dir.write("p.txt", "para1 line1\r\npara1 KEY\r\n\r\npara2 line1\r\nline2\r\n  para3 KEY\r\nend\r\n");
    const ProcessResult run = runQfx(dir, {"/WP", "/J", "P.TXT", "key"});
    // The empty line ends para1 and is not printed with it. "end" is not indented, so it stays
    // with para3, and para2 has no match.
    EXPECT_EQ(run.out, "para1 line1\npara1 KEY\n  para3 KEY\nend\n");
}

TEST(Groups, LineGroupsAreNumberedByTheirFirstLinesAndCountedAsRecords) {
    TempDir dir;
    std::string text;
    for (int i = 1; i <= 12; ++i) text.append("l").append(std::to_string(i)).append("\r\n");
    dir.write("t.txt", text);
    const ProcessResult run = runQfx(dir, {"/WR:5", "/#", "T.TXT", "l3,l12"});
    // Groups of 5, 5 and 2 lines; the second holds neither string.
    EXPECT_NE(run.out.find("T.TXT\n    1 l1\nl2\nl3\nl4\nl5\n   11 l11\nl12\n\n"), std::string::npos) << run.out;
    EXPECT_EQ(summaryFigure(run.out, "Records: "), 3);
}

TEST(Groups, ContextWindowAroundMatchingLines) {
    TempDir dir;
    dir.write("w.txt", twentyLines());
    const ProcessResult run = runQfx(dir, {"/W=2,2", "/J", "W.TXT", "key"});
    EXPECT_EQ(run.out, "line 08\nline 09\nline 10 KEY\nline 11 KEY\nline 12\nline 13\n");
    const ProcessResult counted = runQfx(dir, {"/W=2,2", "W.TXT", "key"});
    // All 20 lines of the file count as records, not just the six in the window.
    EXPECT_EQ(summaryFigure(counted.out, "Records: "), 20);
    EXPECT_EQ(summaryFigure(counted.out, "Matches: "), 2);
}

}  // namespace
}  // namespace qfx::test
