// The switch forms and what each stores, taken through the dispatcher as
// the switch prompt would take them.
#include "cli/switches.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "cli/arguments.h"
#include "cli/cli_support.h"
#include "cli/messages.h"
#include "output/output_channel.h"
#include "search/extractors.h"
#include "search/matchers.h"
#include "select/tree_walk.h"

namespace qfx {
namespace {

// One row of the table. The check runs whether or not the parse accepted the switches, so a
// refused row also pins down the state that the refusal leaves behind.
struct Case {
    const char* switches;  // as typed, blank-separated
    // What parseSwitchesOnly must return. False does not always mean a mistake in the typing: "/?"
    // returns false too, with documentationRequested set.
    bool accepted;
    // A plain function pointer, so the lambdas in the table cannot capture anything; whatever they
    // compare must come from the program or be a constant.
    void (*check)(const Program&);
};

// Each row is parsed into a fresh program, so rows do not affect one another and their order is
// free. Several switches within one row do share a program, which is how the rows show what a
// later switch overrides, resets or leaves alone. Numbers count only behind ":" or "=": "/P:30"
// style values are stored, while "/P30" gives 23, the same length "/?" sets. Values too large for
// a byte stop at 255, as 300 does.
const Case kCases[] = {
    // Pages: the screen has 25 rows.
    {"/PAUSE:30", true, [](const Program& p) { EXPECT_EQ(p.settings.pageLength, 30); }},
    {"/P30", true, [](const Program& p) { EXPECT_EQ(p.settings.pageLength, 23); }},
    {"/P:30 /P:0", true, [](const Program& p) { EXPECT_EQ(p.settings.pageLength, 0); }},
    {"/P:300", true, [](const Program& p) { EXPECT_EQ(p.settings.pageLength, 255); }},
    // Columns.
    {"/C:0", true, [](const Program& p) { EXPECT_EQ(p.settings.searchColumn, 1); }},
    {"/C:70000", true, [](const Program& p) { EXPECT_EQ(p.settings.searchColumn, 1); }},
    {"/c:12", true, [](const Program& p) { EXPECT_EQ(p.settings.searchColumn, 12); }},
    // Long lines.
    {"/K", true, [](const Program& p) { EXPECT_EQ(p.settings.maxLineLength, 134); }},
    {"/K:0", true, [](const Program& p) { EXPECT_EQ(p.settings.maxLineLength, 0); }},
    // Combination modes, and /MIN, /MAX behind /M.
    {"/M=AND", true, [](const Program& p) { EXPECT_EQ(p.settings.combineMode, CombineMode::And); }},
    {"/M:NO", true, [](const Program& p) { EXPECT_EQ(p.settings.combineMode, CombineMode::Nor); }},
    {"/M=nand", true, [](const Program& p) { EXPECT_EQ(p.settings.combineMode, CombineMode::Nand); }},
    {"/M=A /M", true, [](const Program& p) { EXPECT_EQ(p.settings.combineMode, CombineMode::Or); }},
    {"/M=A /M=NX", false,
     [](const Program& p) {
         // The refused value does not leave the earlier And in place: the mode is Or afterwards. A
         // refused /W, in contrast, stores nothing.
         EXPECT_EQ(p.settings.combineMode, CombineMode::Or);
         EXPECT_STREQ(p.settings.pendingMessage, "\r\n%QFX-ERR-Invalid switch /M=NX (OR, AND, NOR or NAND expected)");
     }},
    {"/M=N", false, [](const Program& p) { EXPECT_EQ(p.settings.combineMode, CombineMode::Or); }},
    {"/MAND", true,
     [](const Program& p) {
         // Without "=" or ":" the letters behind /M are no mode, so "AND" is passed over and the
         // switch acts like a bare /M.
         EXPECT_EQ(p.settings.combineMode, CombineMode::Or);
         // "/MAND" shares its first two letters with "/MAX" and must not be taken for a size
         // limit.
         EXPECT_FALSE(p.settings.maxSizeGiven);
     }},
    {"/MIN=12KB /MAX:5000", true,
     [](const Program& p) {
         EXPECT_TRUE(p.settings.minSizeGiven);
         // Digits are read up to the first other character and the suffix does not scale them:
         // 12KB is 12, not 12288. With no digit at all, as in "/MIN=KB", the switch is refused.
         EXPECT_EQ(p.settings.minSize, 12u);
         EXPECT_TRUE(p.settings.maxSizeGiven);
         EXPECT_EQ(p.settings.maxSize, 5000u);
     }},
    {"/MIN=KB", false, [](const Program& p) { EXPECT_STREQ(p.settings.pendingMessage, kBadMinMessage); }},
    {"/MAX=", true, [](const Program& p) { EXPECT_FALSE(p.settings.maxSizeGiven); }},
    {"/MAXIMUM:x", false, [](const Program& p) { EXPECT_STREQ(p.settings.pendingMessage, kBadMaxMessage); }},
    {"/MAX=99999999999999999999999", true, [](const Program& p) { EXPECT_EQ(p.settings.maxSize, UINT64_MAX); }},
    // Highlighting.
    {"/H=[]", true,
     [](const Program& p) {
         // Two characters that name no style become the opening and closing marks.
         EXPECT_EQ(p.settings.bracketOpen, '[');
         EXPECT_EQ(p.settings.bracketClose, ']');
         EXPECT_EQ(p.settings.highlightStyle, HighlightStyle::Bold);
     }},
    {"/H=[] /H=x", true,
     [](const Program& p) {
         // The second /H drops the brackets of the first; "x" names no style and ends as Bold.
         EXPECT_EQ(p.settings.bracketOpen, 0);
         EXPECT_EQ(p.settings.highlightStyle, HighlightStyle::Bold);
     }},
    {"/H=blink", true, [](const Program& p) { EXPECT_EQ(p.settings.highlightStyle, HighlightStyle::Blink); }},
    {"/H=BOLD", true, [](const Program& p) { EXPECT_EQ(p.settings.highlightStyle, HighlightStyle::Bold); }},
    {"/H:R", true, [](const Program& p) { EXPECT_EQ(p.settings.highlightStyle, HighlightStyle::Reverse); }},
    {"/HILITE=NONE", true, [](const Program& p) { EXPECT_EQ(p.settings.highlightStyle, HighlightStyle::None); }},
    // Attributes: hidden, system, archive, read-only, everything.
    {"/I:SH", true,
     [](const Program& p) {
         // Hidden is 2 and system is 4, so the mask is 2 + 4 = 6.
         EXPECT_EQ(p.settings.attributeMask, 6);
         // The slots have a fixed order, not the typed one: S was typed first, yet hidden stands
         // in slot 0 and system in slot 1.
         const uint8_t letters[5] = {2, 4, 0, 0, 0};
         EXPECT_EQ(0, std::memcmp(p.settings.attributeLetters, letters, 5));
     }},
    {"/I:E", true,
     [](const Program& p) {
         // Archive 32, system 4, hidden 2 and read-only 1 add up to 39. In the next row A and R
         // give 32 + 1 = 33: the unknown X is skipped and the second A adds nothing.
         EXPECT_EQ(p.settings.attributeMask, 39);
         // The last slot is a flag for E itself, not an attribute bit.
         EXPECT_EQ(p.settings.attributeLetters[4], 1);
     }},
    {"/I:AXRA", true, [](const Program& p) { EXPECT_EQ(p.settings.attributeMask, 33); }},
    {"/I:E /I", true, [](const Program& p) { EXPECT_EQ(p.settings.attributeMask, 0); }},
    // Wildcard search.
    {"/L:#", true,
     [](const Program& p) {
         EXPECT_EQ(p.settings.wildMany, '#');
         // Only one character was given, so no character stands for a single-byte wildcard; 0
         // marks that.
         EXPECT_EQ(p.settings.wildOne, 0);
         // Both pointers are set because the run start may put the column matcher into
         // recordMatcher, which then still needs the wildcard matcher as the inner one.
         EXPECT_EQ(p.settings.recordMatcher, matchWild);
         EXPECT_EQ(p.settings.innerMatcher, matchWild);
     }},
    {"/L:xy", true,
     [](const Program& p) {
         // Wildcard characters are stored upper-cased, even when typed in lower case.
         EXPECT_EQ(p.settings.wildMany, 'X');
         EXPECT_EQ(p.settings.wildOne, 'Y');
     }},
    {"/LX", false,
     [](const Program& p) {
         // The refusal comes after the wildcard search has been turned on, so the setting and its
         // "*" remain.
         EXPECT_TRUE(p.settings.wildSearch);
         EXPECT_EQ(p.settings.wildMany, '*');
     }},
    // Windows.
    {"/W:3,4", true,
     [](const Program& p) {
         EXPECT_EQ(p.settings.windowBefore, 3);
         EXPECT_EQ(p.settings.windowAfter, 4);
         EXPECT_TRUE(p.settings.windowRequested);
         // The window is recorded twice, as a request in the settings and as active state in the
         // program; both must be set.
         EXPECT_TRUE(p.windowActive);
         EXPECT_TRUE(p.settings.longLinesStayText);
     }},
    {"/W=(1,1)", true, [](const Program& p) { EXPECT_EQ(p.settings.windowAfter, 1); }},
    {"/w:(1,1)", true, [](const Program& p) { EXPECT_EQ(p.settings.windowBefore, 1); }},
    {"/W", true, [](const Program& p) { EXPECT_EQ(p.settings.windowAfter, 2); }},
    {"/W:5", true, [](const Program& p) { EXPECT_EQ(p.settings.windowAfter, 5); }},
    {"/W=32,32", true, [](const Program& p) { EXPECT_EQ(p.settings.windowAfter, 32); }},
    // A refused window changes nothing, not even the long-line setting.
    {"/W=(33,1)", false,
     [](const Program& p) {
         // 32 is the largest count accepted, as the row "/W=32,32" shows, so 33 is the first one
         // refused.
         EXPECT_FALSE(p.settings.windowRequested);
         EXPECT_FALSE(p.settings.longLinesStayText);
         EXPECT_EQ(p.settings.windowBefore, 0);
     }},
    {"/W:1,x", false, [](const Program& p) { EXPECT_FALSE(p.settings.windowRequested); }},
    {"/WR:33", false,
     [](const Program& p) {
         // The extractor is still the one for single text lines, so the range is checked before
         // the line-group extractor is installed.
         EXPECT_EQ(p.settings.configuredExtractor, extractTextLine);
         EXPECT_FALSE(p.settings.longLinesStayText);
     }},
    {"/WR", true,
     [](const Program& p) {
         // 5 is the size of the group when no value is given.
         EXPECT_EQ(p.settings.windowBefore, 5);
         EXPECT_EQ(p.settings.configuredExtractor, extractLineGroup);
         // The configured extractor and the active one must change together, otherwise the parse
         // and the search would disagree.
         EXPECT_EQ(p.activeExtractor, extractLineGroup);
     }},
    {"/WR:7", true, [](const Program& p) { EXPECT_EQ(p.settings.windowBefore, 7); }},
    {"/WP", true,
     [](const Program& p) {
         EXPECT_EQ(p.activeExtractor, extractParagraph);
         // Paragraphs come from their own extractor and do not count as a window request.
         EXPECT_FALSE(p.settings.windowRequested);
     }},
    // Listings: the later of /B and /WR decides.
    {"/B /WR", true,
     [](const Program& p) {
         EXPECT_EQ(p.settings.configuredExtractor, extractLineGroup);
         // /WR also takes back the suppressed line numbers that /B had set, not just its
         // extractor.
         EXPECT_FALSE(p.settings.suppressLineNumbers);
     }},
    {"/WR /B", true,
     [](const Program& p) {
         EXPECT_EQ(p.settings.configuredExtractor, extractDescription);
         EXPECT_TRUE(p.settings.suppressLineNumbers);
         // Names only needs the N of "/BN"; a plain /B leaves it off.
         EXPECT_FALSE(p.settings.namesOnly);
     }},
    {"/BN", true,
     [](const Program& p) {
         EXPECT_TRUE(p.settings.namesOnly);
         EXPECT_TRUE(p.settings.noFileHeader);
     }},
    {"/BN /BF", true,
     [](const Program& p) {
         // /BF brings the file header back but does not undo the names-only setting of the earlier
         // /BN.
         EXPECT_TRUE(p.settings.namesOnly);
         EXPECT_FALSE(p.settings.noFileHeader);
     }},
    // File listings.
    {"/F", true,
     [](const Program& p) {
         EXPECT_TRUE(p.settings.filesOnly);
         // No string was typed, yet the count is 1. A later /R replaces this count with its own.
         EXPECT_EQ(p.strings.stringCount, 1);
         EXPECT_FALSE(p.settings.noDirectoryNames);
     }},
    {"/FSR", true,
     [](const Program& p) {
         EXPECT_TRUE(p.settings.subdirectorySubtotals);
         EXPECT_TRUE(p.settings.rootTotals);
         EXPECT_TRUE(p.settings.noDirectoryNames);
     }},
    {"/FRS", true,
     [](const Program& p) {
         // S and R may come in either order.
         EXPECT_TRUE(p.settings.subdirectorySubtotals);
         EXPECT_TRUE(p.settings.rootTotals);
     }},
    {"/FSX", true,
     [](const Program& p) {
         // X is no option letter here: it ends the scan without a refusal. S before it counts, and
         // an R behind it, as in "/FSXR", is not read.
         EXPECT_TRUE(p.settings.subdirectorySubtotals);
         EXPECT_FALSE(p.settings.rootTotals);
     }},
    {"/FSXR", true, [](const Program& p) { EXPECT_FALSE(p.settings.rootTotals); }},
    // Exclusions.
    {"/X:", true,
     [](const Program& p) {
         // An empty value means binary files; a list of names is the other form, and each form
         // leaves the other's setting off.
         EXPECT_TRUE(p.settings.excludeBinary);
         EXPECT_FALSE(p.settings.excludeListActive);
     }},
    {"/X=C:\\X\\A.TXT,D:\\Y\\B.TXT", true,
     [](const Program& p) {
         EXPECT_TRUE(p.settings.excludeListActive);
         EXPECT_FALSE(p.settings.excludeBinary);
         EXPECT_EQ(test::listEntries(p.excludeList), (std::vector<std::string>{"A.TXT", "B.TXT"}));
     }},
    {"/X: /X=,", false,
     [](const Program& p) {
         // The refused second /X has already cleared what the first one set, so neither kind of
         // exclusion is left.
         EXPECT_FALSE(p.settings.excludeBinary);
         EXPECT_FALSE(p.settings.excludeListActive);
         // A lone comma splits into a single empty entry, which leaves no name to exclude.
         EXPECT_STREQ(p.settings.pendingMessage, "\r\n%QFX-ERR-Invalid switch /X=, (no file name)");
     }},
    // Line numbers.
    {"/#H=3", true,
     [](const Program& p) {
         EXPECT_TRUE(p.settings.lineNumbers);
         EXPECT_TRUE(p.settings.highlightLineNumbers);
         EXPECT_EQ(p.settings.lineNumberWidth, 3);
     }},
    {"/#H=3 /#", true,
     [](const Program& p) {
         // A repeated switch starts from its defaults: width 5 and no highlighting, whatever the
         // earlier form set.
         EXPECT_FALSE(p.settings.highlightLineNumbers);
         EXPECT_EQ(p.settings.lineNumberWidth, 5);
     }},
    {"/#=300", true, [](const Program& p) { EXPECT_EQ(p.settings.lineNumberWidth, 255); }},
    // Delimiters: the word's third character, upper-cased; a space alone.
    {"/D\"", true, [](const Program& p) { EXPECT_EQ(p.settings.listDelimiter, '"'); }},
    {"/D", true, [](const Program& p) { EXPECT_EQ(p.settings.listDelimiter, ' '); }},
    {"/Dx", true, [](const Program& p) { EXPECT_EQ(p.settings.listDelimiter, 'X'); }},
    {"/D=", true, [](const Program& p) { EXPECT_EQ(p.settings.listDelimiter, '='); }},
    {"/E", true,
     [](const Program& p) {
         EXPECT_FALSE(p.settings.foldCase);
         // The table must map "a" to itself, since case folding depends on it as well as on the
         // foldCase flag.
         EXPECT_EQ(p.foldTable['a'], 'a');
     }},
    {"/S", true,
     [](const Program& p) {
         // /S works by exchanging the function that drives the run; the flag beside it records the
         // choice.
         EXPECT_EQ(p.settings.runDriver, runTreeWalk);
         EXPECT_TRUE(p.settings.searchSubdirectories);
         EXPECT_FALSE(p.settings.noDirectoryNames);
     }},
    {"/SN", true, [](const Program& p) { EXPECT_TRUE(p.settings.noDirectoryNames); }},
    // Every letter reaches its own handler.
    {"/A/G/J/N/T/U", true,
     [](const Program& p) {
         const RunSettings& s = p.settings;
         EXPECT_TRUE(s.treatAllAsText && s.graphicsAsText && s.justMatches && s.namesForNonMatches && s.totalsOnly &&
                     s.dosWildcards);
         // A "/" ends the switch before it, so six switches without blanks count as six.
         EXPECT_EQ(s.switchesAccepted, 6);
     }},
    // No such switch; the parse stops there.
    {"/A /Z /G", false,
     [](const Program& p) {
         // Only /A is counted; /G stands behind the refused switch and is never reached.
         EXPECT_EQ(p.settings.switchesAccepted, 1);
         EXPECT_FALSE(p.settings.graphicsAsText);
         EXPECT_STREQ(p.settings.pendingMessage, "\r\n%QFX-ERR-Unknown switch /Z");
     }},
    {"/?", false,
     [](const Program& p) {
         EXPECT_TRUE(p.settings.documentationRequested);
         EXPECT_EQ(p.settings.pageLength, 23);
         EXPECT_EQ(p.settings.switchesAccepted, 0);
     }},
    {"/O=OUT.TXT", true,
     [](const Program& p) {
         EXPECT_TRUE(p.settings.outputToFile);
         EXPECT_EQ(p.settings.linePrinter, fileLinePrinter);
         EXPECT_STREQ(p.settings.outputName, "OUT.TXT");
     }},
};

// Runs every row of the table through the parser with its own host and program, so files and
// settings cannot leak from row to row.
TEST(Switches, StoreWhatTheirFormsSay) {
    for (const Case& c : kCases) {
        test::TestHost host;
        auto program = host.makeProgram();
        std::string line = c.switches;
        EXPECT_EQ(parseSwitchesOnly(*program, line.c_str()), c.accepted) << c.switches;
        // A failure inside a lambda reports only the lambda's own line; the trace adds the
        // switches of the row. The comparison above prints them itself.
        SCOPED_TRACE(c.switches);
        c.check(*program);
    }
}

// The comma and parentheses belong to the value of /W. If the parse resumed at the wrong place,
// /C:2 would be lost or part of the value would end up in the file list.
TEST(Switches, WindowValueLeavesTheParseWhereItWas) {
    test::TestHost host;
    auto program = host.makeProgram();
    ASSERT_TRUE(parseArguments(*program, "/W:(3,4) /C:2 *.* abc"));
    EXPECT_EQ(program->settings.windowAfter, 4);
    EXPECT_EQ(program->settings.searchColumn, 2);
    EXPECT_EQ(test::listEntries(program->fileList), std::vector<std::string>{"*.*"});
}

// A value of /O, /R or /X that begins with "/" is a Linux path up to the
// next blank, in the case typed; any other value still ends at a "/".
TEST(Switches, LinuxPathValuesRunToTheNextBlank) {
    test::TestHost host;
    host.dos.addDrive('Z');
    // Paths that begin with "/" are looked up on drive Z, so the directory must exist there before
    // the parse opens files in it.
    host.dos.addDirectory("Z:\\TMP\\X");
    host.dos.addFile("Z:\\TMP\\X\\WORDS.LST", "alpha\r\nbeta\r\n");
    auto program = host.makeProgram();
    // The parse itself opens the output file and loads the strings, so its success already depends
    // on the files set up above.
    ASSERT_TRUE(
        parseArguments(*program, "/O=/tmp/x/Found.txt /T/R:/tmp/x/words.lst /X=/usr/include/*.h,/tmp/*.bak *.*"));
    const RunSettings& settings = program->settings;
    EXPECT_TRUE(settings.outputToFile);
    // The stored name is the last part of the path in the case typed, while the file on the drive
    // has the upper-case name.
    EXPECT_STREQ(settings.outputName, "Found.txt");
    EXPECT_TRUE(host.dos.exists("Z:\\TMP\\X\\FOUND.TXT"));
    EXPECT_TRUE(settings.totalsOnly);
    // The strings keep their lower case in this freshly made program, unlike in the whole runs of
    // the /R tests, where "abc" is stored as "ABC".
    EXPECT_EQ(test::storedStrings(*program), (std::vector<std::string>{"alpha", "beta"}));
    // The path runs to the blank, but commas inside it still separate entries, and each entry is
    // cut to its upper-cased name.
    EXPECT_EQ(test::listEntries(program->excludeList), (std::vector<std::string>{"*.H", "*.BAK"}));
    EXPECT_EQ(test::listEntries(program->fileList), std::vector<std::string>{"*.*"});
    // No run follows the parse here, so the test has to close the file that /O opened.
    closeOutputFile(*program);

    // A DOS value ends at the "/" of the next switch; a blank after "="
    // leaves the value empty.
    auto dosValue = host.makeProgram();
    ASSERT_TRUE(parseArguments(*dosValue, "/O=X.OUT/T *.* abc"));
    EXPECT_TRUE(host.dos.exists("C:\\X.OUT"));
    EXPECT_TRUE(dosValue->settings.totalsOnly);
    closeOutputFile(*dosValue);
    auto blank = host.makeProgram();
    ASSERT_TRUE(parseArguments(*blank, "/O= /T *.* abc"));
    // An empty value selects the default name, QFX.OUT.
    EXPECT_TRUE(host.dos.exists("C:\\QFX.OUT"));
    EXPECT_TRUE(blank->settings.totalsOnly);
    closeOutputFile(*blank);

    // A path that leads nowhere is refused: nothing is created elsewhere.
    auto missing = host.makeProgram();
    EXPECT_FALSE(parseArguments(*missing, "/O=/tmp/nosuch/out.txt *.* abc"));
    EXPECT_EQ(missing->settings.exitCode, kExitOutputFailed);
    // The name part alone must not be used as a fallback in the current directory.
    EXPECT_FALSE(host.dos.exists("C:\\OUT.TXT"));
}

// Goes through a whole run, because the column matcher is put in front only when the run starts,
// not while the switches are parsed.
TEST(Switches, TheRunStartWrapsTheChosenMatcher) {
    test::TestHost host;
    const test::RunResult run = test::runWith(host, "/C:3 /L /M=NAND /H=R *.* abc");
    ASSERT_TRUE(run.ran());
    const RunSettings& settings = run.program->settings;
    // The column matcher is the outer one and the wildcard matcher chosen by /L moves behind it,
    // although /C was typed first.
    EXPECT_EQ(settings.recordMatcher, matchInColumn);
    EXPECT_EQ(settings.innerMatcher, matchWild);
    // /H=R asked for Reverse, but the run start turns highlighting off for this combination; with
    // /M=OR in the next test Reverse survives.
    EXPECT_EQ(settings.highlightStyle, HighlightStyle::None);
}

// The variable is parsed before the command line, so a switch given in both ends with the command
// line's value and one given only in the variable stays.
TEST(Switches, TheCommandLineOverridesTheEnvironment) {
    test::TestHost host;
    host.dos.setEnvironment("QFX", "/P:30/O=NUL/M:A/H=R");
    const test::RunResult run = test::runWith(host, "/P:0 /O=OUT.TXT /M=OR *.* abc");
    ASSERT_TRUE(run.ran());
    const RunSettings& settings = run.program->settings;
    EXPECT_EQ(settings.pageLength, 0);
    EXPECT_EQ(settings.combineMode, CombineMode::Or);
    EXPECT_EQ(settings.highlightStyle, HighlightStyle::Reverse);  // not overridden
    // The variable's NUL does not stick: the file named later is still created.
    EXPECT_TRUE(host.dos.exists("C:\\OUT.TXT"));
    EXPECT_EQ(host.dos.openHandles(), 0);
}

// /O=NUL on the command line keeps the output from the file of the
// variable's /O, which was opened first: created, empty, or, when it cannot
// be opened, reported with exit code 4.
TEST(Switches, OutputToNulAfterAnOutputFileOfTheEnvironment) {
    const struct {
        const char* environment;
        // The second case names a drive the host does not have, so opening fails; the run still
        // goes ahead and ends with 4.
        int exitCode;
    } cases[] = {{"/O:ENV.OUT", 0}, {"/O:D:\\ENV.OUT", 4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.environment);
        test::TestHost host;
        host.dos.addFile("C:\\A.TXT", "abc\r\n");
        host.dos.setEnvironment("QFX", c.environment);
        const test::RunResult run = test::runWith(host, "/O=NUL *.TXT abc");
        ASSERT_TRUE(run.ran());
        EXPECT_EQ(run.exitCode, c.exitCode);
        EXPECT_EQ(host.dos.exists("C:\\ENV.OUT"), c.exitCode == 0);
        if (c.exitCode == 0) {
            EXPECT_EQ(host.dos.fileContent("C:\\ENV.OUT"), "");
        }
        // The matching line must not turn up on the screen either, since NUL discards the output
        // instead of sending it back there.
        EXPECT_EQ(run.screen.find("abc"), std::string::npos);
        // The variable's file is no longer written to, but its handle must still be closed.
        EXPECT_EQ(host.dos.openHandles(), 0);
    }
}

}  // namespace
}  // namespace qfx
