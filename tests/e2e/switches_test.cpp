// Switches on the real binary: binary files as text blocks, brackets,
// just-matches, totals, names of non-matching files, line numbers, exact
// case and the negative combination modes.

#include "e2e/e2e.h"

namespace qfx::test {
namespace {

TEST(Switches, BinaryFileIsSearchedAsTextBlocks) {
    TempDir dir;
    // The program's own executable: a real binary that holds its prompts.
    const std::string image = readFile(qfxBinary());
    ASSERT_NE(image.find("Enter Search strings:"), std::string::npos);
    dir.write("prog.exe", image);
    const ProcessResult run = runQfx(dir, {"/J", "PROG.EXE", "Search strings:"});
    EXPECT_EQ(run.exitCode, 0);
    const std::vector<std::string> lines = linesOf(run.out);
    bool found = false;
    for (const std::string& line : lines) {
        // A block holds printable bytes only, at most 150 of them.
        if (line.find("Enter Search strings:") != std::string::npos) found = true;
        EXPECT_LE(line.size(), 150u);
    }
    EXPECT_TRUE(found) << run.out.substr(0, 2000);
}

TEST(Switches, BracketsMarkMatchesOnThePipeAndInTheOutputFile) {
    TempDir dir;
    dir.write("a.txt", "abcd and cd\r\n");
    const ProcessResult screen = runQfx(dir, {"/J", "/H=[]", "*.TXT", "ab,cd"});
    // Touching matches are one run with one pair of brackets.
    EXPECT_EQ(screen.out, "[abcd] and [cd]\n");
    runQfx(dir, {"/J", "/H=[]", "/O=OUT.TXT", "A.TXT", "ab,cd"});
    EXPECT_EQ(dir.read("out.txt"), "[abcd] and [cd]\r\n");
}

TEST(Switches, OutputSwitchesChangeWhatIsPrinted) {
    TempDir dir;
    dir.write("a.txt", "one\r\ntwo key\r\nthree\r\nfour key key\r\n");
    dir.write("b.txt", "nothing\r\n");
    // A paragraph whose last two lines are over the /K limit.
    dir.write("p.doc", "para KEY\r\nline2\r\n" + std::string(50, 'x') + "\r\n" + std::string(50, 'y') + "\r\n");
    struct Case {
        std::vector<std::string> args;
        std::string wanted;    // must appear
        std::string unwanted;  // must not appear ("" = no check)
    } cases[] = {
        {{"/J", "*.TXT", "key"}, "two key\nfour key key\n", "--------"},
        {{"/T", "*.TXT", "key"}, "--------  C:\\A.TXT\n\n====", "two key"},
        {{"/N", "*.TXT", "key"}, "--------  C:\\B.TXT\n", ""},
        {{"/#", "*.TXT", "key"}, "    2 two key\n    4 four key key\n", ""},
        {{"/#=2", "/J", "*.TXT", "key"}, " 2 two key\n", ""},
        {{"/#", "/WP", "/K:40", "P.DOC", "key"}, "\n    1 para KEY\nline2\n", ""},
        {{"/E", "/J", "*.TXT", "KEY"}, "", "two key"},
    };
    for (const Case& c : cases) {
        const ProcessResult run = runQfx(dir, c.args);
        if (!c.wanted.empty()) {
            EXPECT_NE(run.out.find(c.wanted), std::string::npos) << c.args[0] << "\n" << run.out;
        }
        if (!c.unwanted.empty()) {
            EXPECT_EQ(run.out.find(c.unwanted), std::string::npos) << c.args[0] << "\n" << run.out;
        }
    }
    const ProcessResult totals = runQfx(dir, {"/T", "*.TXT", "key"});
    EXPECT_EQ(summaryFigure(totals.out, "Matches: "), 3);
    const ProcessResult exact = runQfx(dir, {"/E", "*.TXT", "KEY"});
    EXPECT_EQ(exact.exitCode, 2);
}

TEST(Switches, NegativeModesPrintRecordsWithoutHighlighting) {
    TempDir dir;
    dir.write("four.txt", "what where when\r\nwhat\r\nwhere\r\nwhen\r\n");
    const ProcessResult nor = runQfx(dir, {"/J", "/H=[]", "/M=NOR", "*.TXT", "what,where"});
    EXPECT_EQ(nor.out, "when\n");
    const ProcessResult nand = runQfx(dir, {"/J", "/H=[]", "/M=NAND", "*.TXT", "what,where"});
    EXPECT_EQ(nand.out, "what\nwhere\nwhen\n");
    const ProcessResult counted = runQfx(dir, {"/M=NAND", "*.TXT", "what,where"});
    EXPECT_EQ(summaryFigure(counted.out, "Matches: "), 4);
    const ProcessResult both = runQfx(dir, {"/J", "/H=[]", "/M=AND", "*.TXT", "what,where"});
    EXPECT_EQ(both.out, "[what] [where] when\n");
}

}  // namespace
}  // namespace qfx::test
