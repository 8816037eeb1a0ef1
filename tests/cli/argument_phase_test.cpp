// The argument phase through whole runs: which request is complete, what
// the usage screen, the pending message and the prompts show, and what the
// answers store.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/cli_support.h"
#include "cli/messages.h"
#include "cli/usage.h"
#include "core/version.h"
#include "search/string_list.h"

namespace qfx {
namespace {

using test::RunResult;
using test::runWith;
using Strings = std::vector<std::string>;

const char kSwitchPrompt[] = "Enter Switches: ";
const char kFilePrompt[] = "\r\nEnter files [*.*]:\r\n";
const char kStringPrompt[] = "\r\nEnter Search strings:\r\n";
const char kUsageStart[] = "Usage:\r\n";

bool shows(const RunResult& run, const std::string& text) { return run.screen.find(text) != std::string::npos; }

// Whether the pieces appear on the screen in this order.
bool showsInOrder(const RunResult& run, const Strings& pieces) {
    size_t from = 0;
    for (const std::string& piece : pieces) {
        const size_t at = run.screen.find(piece, from);
        if (at == std::string::npos) return false;
        from = at + piece.size();
    }
    return true;
}

// A message without its line breaks: the screen puts a CR after each LF.
std::string text(const char* message) {
    std::string out = message;
    while (!out.empty() && (out.front() == '\r' || out.front() == '\n')) out.erase(0, 1);
    while (!out.empty() && (out.back() == '\r' || out.back() == '\n')) out.pop_back();
    return out;
}

size_t timesShown(const RunResult& run, const std::string& text) {
    size_t count = 0;
    for (size_t at = run.screen.find(text); at != std::string::npos; at = run.screen.find(text, at + 1)) ++count;
    return count;
}

TEST(ArgumentPhase, ACompleteRequestRunsAtOnce) {
    test::TestHost host;
    const RunResult run = runWith(host, "/ *.* looking for this sentence,and this one");
    EXPECT_TRUE(run.ran());
    EXPECT_FALSE(shows(run, kUsageStart));
    EXPECT_EQ(timesShown(run, kBannerLine), 1u);  // the run's own banner only
    EXPECT_EQ(test::storedStrings(*run.program), (Strings{"LOOKING FOR THIS SENTENCE", "AND THIS ONE"}));
}

TEST(ArgumentPhase, ShowsWhatIsMissingAndRunsWhenTheAnswersComplete) {
    struct Case {
        const char* commandLine;
        const char* keys;
        Strings shownInOrder;
        Strings notShown;
        bool runs;
    };
    const std::string noStrings = text(kNoStringsMessage);
    const Case cases[] = {
        {"", "\r\rabc\r", {"\r\n", kBannerLine, kUsageStart, kSwitchPrompt, kFilePrompt, kStringPrompt}, {}, true},
        // The message follows the usage screen; the file list stands.
        {"*.*", "\rabc\r", {kUsageStart, noStrings, kSwitchPrompt, kStringPrompt}, {kFilePrompt}, true},
        // Accepted switches: no usage screen, no switch prompt.
        {"/P", "\rabc\r", {kBannerLine, kFilePrompt, kStringPrompt}, {kUsageStart, kSwitchPrompt}, true},
        // A refusal: the usage screen with its reason (the key turns its
        // page), then the prompts for what is missing.
        {"/P /Z *.* abc",
         " b.txt\rdef\r",
         {kBannerLine, kUsageStart, "%QFX-ERR-Unknown switch /Z", kFilePrompt, kStringPrompt},
         {kSwitchPrompt},
         true},
        // No switch accepted: every prompt.
        {"/Z *.* abc",
         "\r\rabc\r",
         {kBannerLine, kUsageStart, "number of chars. to use)\r\n", "%QFX-ERR-Unknown switch /Z", kSwitchPrompt,
          kFilePrompt, kStringPrompt},
         {},
         true},
        // A switch refused at the prompt ends the program with its message.
        {"", "/MIN=KB\r", {kUsageStart, kSwitchPrompt, "Bad syntax"}, {kFilePrompt}, false},
        // Failed prompts lead to the usage screen; accepted switches then end it.
        {"/P", "\r\r", {kFilePrompt, kStringPrompt, kUsageStart}, {kSwitchPrompt}, false},
        {"/?", "", {kBannerLine, kUsageStart, "Some further info about switches:"}, {kSwitchPrompt}, false},
    };
    for (const Case& c : cases) {
        test::TestHost host;
        const RunResult run = runWith(host, c.commandLine, c.keys);
        SCOPED_TRACE(c.commandLine);
        EXPECT_TRUE(showsInOrder(run, c.shownInOrder));
        for (const std::string& absent : c.notShown) EXPECT_FALSE(shows(run, absent)) << absent;
        EXPECT_EQ(run.ran(), c.runs);
        EXPECT_LE(timesShown(run, kStringPrompt), 1u);  // no prompt is asked twice
    }
}

// Each answer keeps its row: neither the next prompt, nor the banner, nor
// the first record of a run under /J writes over it, and the message
// before the switch prompt keeps a row of its own.
TEST(ArgumentPhase, AnswersStayReadableAboveWhatFollows) {
    struct Case {
        const char* commandLine;
        const char* keys;
        Strings rows;  // consecutive rows of the screen
    };
    const Case cases[] = {
        {"*.*",
         "/J\rneedle\r",
         {text(kNoStringsMessage), "Enter Switches: /J", "Enter Search strings:", "needle", "a needle"}},
        {"",
         "\r\rneedle\r",
         {"Enter Switches:", "Enter files [*.*]:", "", "Enter Search strings:", "needle", kBannerLine}},
    };
    for (const Case& c : cases) {
        test::TestHost host;
        host.dos.addFile("C:\\A.TXT", "a needle\r\n");
        const RunResult run = runWith(host, c.commandLine, c.keys);
        ASSERT_TRUE(run.ran()) << c.commandLine;
        const std::string shown = run.promptScreen->screenText();
        std::string expected;
        for (const std::string& row : c.rows) expected += row + "\n";
        EXPECT_NE(shown.find(expected), std::string::npos) << c.commandLine << ":\n" << shown;
    }
}

TEST(ArgumentPhase, ManyAcceptedSwitchesStillCountAsSome) {
    std::string switches;
    for (int i = 0; i < 256; ++i) switches += "/A";
    test::TestHost host;
    const RunResult run = runWith(host, switches, "\rabc\r");
    EXPECT_FALSE(shows(run, kUsageStart));
    EXPECT_FALSE(shows(run, kSwitchPrompt));
    EXPECT_TRUE(run.ran());
}

TEST(ArgumentPhase, PromptAnswersAreStored) {
    test::TestHost host;
    const RunResult run = runWith(host, "", "/e\ra.txt, b.txt\rabc,Def\r");
    ASSERT_TRUE(run.ran());
    // The file answer is the whole list, blanks and all.
    EXPECT_EQ(test::listEntries(run.program->fileList), (Strings{"A.TXT", " B.TXT"}));
    // Strings are taken as typed; /E keeps their case.
    EXPECT_EQ(test::storedStrings(*run.program), (Strings{"abc", "Def"}));

    test::TestHost other;
    const RunResult defaults = runWith(other, "", "\r\rabc\r");
    EXPECT_EQ(test::listEntries(defaults.program->fileList), Strings{"*.*"});
}

TEST(ArgumentPhase, WordsAfterARefusedSwitchAreNeverRead) {
    test::TestHost host;
    // The first key turns the page of the usage screen that shows the refusal.
    const RunResult run = runWith(host, "/P /Z *.* abc", " b.txt\rdef\r");
    ASSERT_TRUE(run.ran());
    EXPECT_EQ(test::listEntries(run.program->fileList), Strings{"B.TXT"});
    EXPECT_EQ(test::storedStrings(*run.program), Strings{"DEF"});
}

TEST(ArgumentPhase, TheSwitchPromptTakesSwitchesOnly) {
    test::TestHost host;
    const RunResult run = runWith(host, "", "/p *.* abc\r\rxyz\r");
    ASSERT_TRUE(run.ran());
    EXPECT_TRUE(shows(run, kFilePrompt));
    EXPECT_EQ(run.program->settings.pageLength, 23);
    EXPECT_EQ(test::storedStrings(*run.program), Strings{"XYZ"});
}

TEST(ArgumentPhase, AnOutputFileThatCannotBeCreatedKeepsItsExitCode) {
    test::TestHost host;
    host.dos.failCreate(kErrAccessDenied);
    const RunResult run = runWith(host, "/O=NEW.TXT *.* abc", "\r\rabc\r");
    // Said at once, before the banner; the prompts then make a whole run.
    EXPECT_TRUE(showsInOrder(run, {"%QFX-ERR-Error opening output file", kBannerLine, kUsageStart, kSwitchPrompt}));
    EXPECT_TRUE(run.ran());
    EXPECT_EQ(run.exitCode, 4);
}

// Typed at the switch prompt too: the documentation, then the end.
TEST(ArgumentPhase, HelpEndsWithoutSummaryOrExitPrompt) {
    for (const auto& [commandLine, keys] : {std::pair{"/?", ""}, std::pair{"", "/?\r"}}) {
        SCOPED_TRACE(keys);
        test::TestHost host;
        const RunResult run = runWith(host, commandLine, keys);
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_EQ(run.program->settings.pageLength, 0);
        EXPECT_TRUE(shows(run, "Some further info about switches:"));
        EXPECT_FALSE(shows(run, "Files: 0"));  // the summary
        EXPECT_FALSE(shows(run, "Hit Any KEY to EXIT"));
    }
}

TEST(ArgumentPhase, VersionOptionPrintsOneLineAndNothingElse) {
    test::TestHost host;
    const RunResult run = runWith(host, "--version");
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.screen, "QFX V1.50\r\n");
}

// --help is the usage screen alone, whatever the variable asks for: no
// documentation, no prompt, no pause and no output file.
TEST(ArgumentPhase, HelpOptionShowsTheUsageScreenAndEnds) {
    test::TestHost host;
    host.dos.setEnvironment("QFX", "/P:5 /O=OUT.TXT");
    const RunResult run = runWith(host, "--help", "x\r");
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_TRUE(showsInOrder(run, {kBannerLine, kUsageStart, "/#=n or /#H=n"}));
    EXPECT_FALSE(shows(run, "Disclaimer"));
    EXPECT_FALSE(shows(run, kSwitchPrompt));
    EXPECT_FALSE(shows(run, "Hit any key"));
    EXPECT_FALSE(host.dos.pathExists("C:\\OUT.TXT"));
    EXPECT_FALSE(run.ran());
}

// Anywhere else the two words are read as before: here as a file list.
TEST(ArgumentPhase, OptionWordsInALongerCommandLineAreAFileList) {
    for (const char* tail : {"--help abc", "--version abc"}) {
        SCOPED_TRACE(tail);
        test::TestHost host;
        const RunResult run = runWith(host, tail);
        EXPECT_TRUE(run.ran());
        EXPECT_EQ(run.exitCode, kExitNoFiles);
    }
}

TEST(ArgumentPhase, HelpIntoAFileAppendsBannerUsageAndDocumentation) {
    test::TestHost host;
    host.dos.addFile("C:\\QFX.DOC", "earlier\r\n");
    const RunResult run = runWith(host, "/O=QFX.DOC /?");
    const std::string doc = host.dos.fileContent("C:\\QFX.DOC");
    const size_t banner = doc.find(kBannerLine);
    const size_t usage = doc.find(kUsageStart);
    const size_t manual = doc.find("Some further info about switches:");
    EXPECT_EQ(doc.rfind("earlier\r\n", 0), 0u);
    ASSERT_NE(banner, std::string::npos);
    ASSERT_NE(usage, std::string::npos);
    ASSERT_NE(manual, std::string::npos);
    EXPECT_LT(banner, usage);
    EXPECT_LT(usage, manual);
    // Tabs and line ends are written as they are stored.
    EXPECT_NE(doc.find("\r\n\tSwitches are not case-sensitive"), std::string::npos);
    EXPECT_FALSE(shows(run, kUsageStart));
}

TEST(ArgumentPhase, ListLimitsAreShownAfterTheUsageScreen) {
    struct Case {
        std::string fileList;
        std::string message;
    };
    std::string longList(257, 'A');
    std::string manyFiles = "A";
    for (int i = 0; i < 64; ++i) manyFiles += ",A";
    std::string longestList(256, 'A');
    const Case cases[] = {
        {longList, kFileListTooLongMessage},
        {std::string(2000, 'A'), kFileListTooLongMessage},  // longer than a parse word
        {manyFiles, kTooManyFilesMessage},
        {",", "%QFX-ERR-Invalid file list , (no file name)"},
    };
    for (const Case& c : cases) {
        test::TestHost host;
        const RunResult run = runWith(host, c.fileList + " abc");
        SCOPED_TRACE(c.fileList.substr(0, 20));
        EXPECT_TRUE(showsInOrder(run, {kUsageStart, text(c.message.c_str()), kSwitchPrompt, kFilePrompt}));
    }
    test::TestHost host;
    EXPECT_TRUE(runWith(host, longestList + " abc").ran());
}

TEST(ArgumentPhase, AnOverlongSwitchIsRefusedLikeABadOne) {
    test::TestHost host;
    const RunResult run = runWith(host, "/X=" + std::string(2000, 'A') + " *.* abc");
    EXPECT_TRUE(showsInOrder(
        run, {kUsageStart, "%QFX-ERR-Invalid switch /X=AAAA", "(longer than 1023 characters)", kSwitchPrompt}));
}

// A refusal without a message of its own gets one after the usage screen,
// naming the word as typed and the reason; messages of their own stay.
TEST(ArgumentPhase, ARefusalNamesTheWordAndTheReason) {
    const struct {
        const char* commandLine;
        const char* message;
    } cases[] = {
        {"/W=99 *.TXT hello", "%QFX-ERR-Invalid switch /W=99 (at most 32 lines)"},
        {"/P /w=(3,x) *.TXT hello", "%QFX-ERR-Invalid switch /w=(3,x) (a number of lines expected)"},
        {"/WR:33 *.TXT hello", "%QFX-ERR-Invalid switch /WR:33 (at most 32 lines)"},
        {"/Q *.TXT hello", "%QFX-ERR-Unknown switch /Q"},
        {"/M=NX *.TXT hello", "%QFX-ERR-Invalid switch /M=NX (OR, AND, NOR or NAND expected)"},
        {"/L= *.TXT hello", "%QFX-ERR-Invalid switch /L= (the wildcards expected, as /L:*?)"},
        {"/X=,/T *.TXT hello", "%QFX-ERR-Invalid switch /X=, (no file name)"},
        {", hello", "%QFX-ERR-Invalid file list , (no file name)"},
        {"/MIN=KB *.TXT hello", "%QFX-ERR-Dos Error, Bad syntax in /MIN switch"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.commandLine);
        test::TestHost host;
        const RunResult run = runWith(host, c.commandLine, " \r\r\r");
        EXPECT_TRUE(showsInOrder(run, {kUsageStart, c.message}));
        EXPECT_EQ(timesShown(run, "%QFX-ERR-"), 1u);
        EXPECT_EQ(run.exitCode, kExitNoFiles);
    }
    // The variable stays silent about its own refusals.
    test::TestHost host;
    host.dos.setEnvironment("QFX", "/W=99");
    const RunResult run = runWith(host, "", "\r\rabc\r");
    EXPECT_TRUE(run.ran());
    EXPECT_FALSE(shows(run, "%QFX-ERR-"));
}

// With the answers piped in, a refusal on the command line ends the run
// after its message: no prompt, no answer read, exit code 1 (4 for an
// output file that cannot be opened). A request that refused nothing
// still reads its answers.
TEST(ArgumentPhase, ARefusalEndsARunWhoseAnswersArePiped) {
    const struct {
        const char* commandLine;
        int exitCode;
    } cases[] = {
        {"/W=99 *.TXT hello", kExitNoFiles},
        {"/P /Q *.TXT hello", kExitNoFiles},
        {"/O=NOSUCH\\OUT.TXT *.TXT hello", kExitOutputFailed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.commandLine);
        test::TestHost host;
        const RunResult run = runWith(host, c.commandLine, "two\rthree\r", false);
        EXPECT_EQ(run.exitCode, c.exitCode);
        EXPECT_TRUE(shows(run, kUsageStart));
        EXPECT_FALSE(shows(run, "Enter ")) << run.screen;
        EXPECT_FALSE(shows(run, "two"));
        EXPECT_FALSE(run.ran());
    }
    test::TestHost host;
    host.dos.addFile("C:\\A.TXT", "hello\r\n");
    const RunResult incomplete = runWith(host, "*.TXT", "\rhello\r", false);
    EXPECT_TRUE(incomplete.ran());
    EXPECT_EQ(incomplete.exitCode, kExitNormal);
}

// A run that ends without searching because no string was given ends with
// exit code 1; the help stays 0.
TEST(ArgumentPhase, NoSearchStringEndsWithExitCode1) {
    const struct {
        const char* commandLine;
        const char* keys;
        int exitCode;
    } cases[] = {
        {"", "\r\r\r", kExitNoFiles}, {"*.*", "\r\r", kExitNoFiles}, {"/R=EMPTY.LST *.*", "\r", kExitNoFiles},
        {"", "/?\r", kExitNormal},    {"--help", "", kExitNormal},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.commandLine);
        test::TestHost host;
        host.dos.addFile("C:\\EMPTY.LST", "");
        const RunResult run = runWith(host, c.commandLine, c.keys);
        EXPECT_EQ(run.exitCode, c.exitCode);
        EXPECT_FALSE(run.ran());
    }
}

// The blanks that end the file list are no part of the first string; an
// empty string before it lets a leading blank stand.
TEST(ArgumentPhase, BlanksAtTheEdgesOfTheStrings) {
    const struct {
        const char* commandLine;
        Strings strings;
    } cases[] = {
        {"*.*  hello ", {"HELLO"}},
        {"*.* , hello ", {" HELLO"}},
        {"*.* x, hello ,y ", {"X", " HELLO", "Y"}},
    };
    for (const auto& c : cases) {
        test::TestHost host;
        const RunResult run = runWith(host, c.commandLine);
        ASSERT_TRUE(run.ran()) << c.commandLine;
        EXPECT_EQ(test::storedStrings(*run.program), c.strings) << c.commandLine;
    }
}

TEST(ArgumentPhase, TheDelimiterSwitchSplitsTheStrings) {
    test::TestHost host;
    const RunResult run = runWith(host, "/D\" *.* Dec 1, 1992\"Jan 2, 1993");
    ASSERT_TRUE(run.ran());
    EXPECT_EQ(test::storedStrings(*run.program), (Strings{"DEC 1, 1992", "JAN 2, 1993"}));
}

TEST(ArgumentPhase, TheStringCountIncludesTheWordsBeforeTheField) {
    std::string strings = "s";
    for (int i = 1; i < 4094; ++i) strings += ",s";
    test::TestHost host;
    // A,B and "C s" are tokens too: 4096 in all.
    EXPECT_TRUE(runWith(host, "A,B,C " + strings).ran());
    test::TestHost other;
    const RunResult run = runWith(other, "A,B,C,D " + strings);
    EXPECT_TRUE(showsInOrder(run, {kUsageStart, text(kTooManyStringsMessage)}));
}

TEST(ArgumentPhase, TheEnvironmentGivesSwitchesAndAFileListButNoStrings) {
    test::TestHost host;
    host.dos.setEnvironment("QFX", "/J *.* abc");
    const RunResult run = runWith(host, "/P", "xyz\r");
    EXPECT_FALSE(shows(run, kFilePrompt));  // the variable's file list stands
    ASSERT_TRUE(run.ran());
    EXPECT_TRUE(run.program->settings.justMatches);
    EXPECT_EQ(test::storedStrings(*run.program), Strings{"XYZ"});
}

TEST(ArgumentPhase, FilesOnlyFromTheEnvironmentNeedsNoStrings) {
    test::TestHost host;
    host.dos.setEnvironment("QFX", "/F");
    const RunResult run = runWith(host, "*.*");
    ASSERT_TRUE(run.ran());
    EXPECT_TRUE(run.program->settings.filesOnly);
    EXPECT_EQ(run.program->strings.stringCount, 0);
}

TEST(ArgumentPhase, AnEnvironmentRefusalWaitsForTheUsageScreen) {
    test::TestHost host;
    host.dos.setEnvironment("QFX", "/P:30 /MIN=KB /J");
    const RunResult complete = runWith(host, "*.* abc");
    ASSERT_TRUE(complete.ran());
    EXPECT_FALSE(shows(complete, "Bad syntax"));
    EXPECT_EQ(complete.program->settings.pageLength, 30);  // accepted before the refusal
    EXPECT_FALSE(complete.program->settings.justMatches);  // never read

    test::TestHost other;
    other.dos.setEnvironment("qfx", "/MIN=KB");
    const RunResult prompted = runWith(other, "", "\r\rabc\r");
    EXPECT_TRUE(showsInOrder(prompted, {kUsageStart, text(kBadMinMessage), kSwitchPrompt}));
}

}  // namespace
}  // namespace qfx
