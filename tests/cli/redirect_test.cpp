// The /R switch through whole in-process runs: how a file's lines become
// strings, its size and count limits with their messages, where the switch
// stands, and how its strings search.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/cli_support.h"
#include "cli/usage.h"
#include "core/version.h"

namespace qfx {
namespace {

using test::RunResult;
using test::runWith;
using Strings = std::vector<std::string>;

const char kUsageStart[] = "Usage:\n";
const char kSwitchPrompt[] = "Enter Switches: ";
const char kFilePrompt[] = "Enter files [*.*]:";
const char kStringPrompt[] = "Enter Search strings:";

// The screen's transcript without CRs: the screen puts one after each LF.
std::string plainScreen(const RunResult& run) {
    std::string out;
    for (char ch : run.screen) {
        if (ch != '\r') out += ch;
    }
    return out;
}

bool showsInOrder(const RunResult& run, const Strings& pieces) {
    const std::string screen = plainScreen(run);
    size_t from = 0;
    for (const std::string& piece : pieces) {
        const size_t at = screen.find(piece, from);
        if (at == std::string::npos) return false;
        from = at + piece.size();
    }
    return true;
}

std::string lines(int count, const std::string& line) {
    std::string out;
    for (int i = 0; i < count; ++i) out += line + "\r\n";
    return out;
}

// Runs with S.TXT holding `content`.
RunResult runWithStrings(const std::string& content, const std::string& commandLine = "/R=S.TXT *.*",
                         const std::string& keys = "") {
    test::TestHost host;
    host.dos.addFile("C:\\S.TXT", content);
    return runWith(host, commandLine, keys);
}

TEST(Redirect, EachLineBecomesOneString) {
    struct Case {
        std::string content;
        Strings strings;
    };
    const Case cases[] = {
        {"abc\r\ndef\r\n", {"ABC", "DEF"}},
        // An empty line is a string, and so is a last line without a line
        // end.
        {"abc\r\n\r\ndef", {"ABC", "", "DEF"}},
        {"abc\r", {"ABC"}},
        {std::string("ab\r\n\0cd\r\n", 9), {"AB"}},  // the data ends at a NUL
        // Lines as Linux writes them: an LF alone ends a line, and the two
        // kinds of line end may mix.
        {"alpha\ngamma\n", {"ALPHA", "GAMMA"}},
        {"alpha\n\ngamma", {"ALPHA", "", "GAMMA"}},
        {"a\nb\r\nc\n", {"A", "B", "C"}},
        // Any byte but NUL, CR and LF stays in the string; only a..z change
        // case, and neither blanks nor delimiters count.
        {" a\tb, c \r\n", {" A\tB, C "}},
        {"\xe1x\x07\xff\r\n", {"\xe1X\x07\xff"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.content);
        const RunResult run = runWithStrings(c.content);
        EXPECT_TRUE(run.ran());
        EXPECT_EQ(test::storedStrings(*run.program), c.strings);
    }
}

TEST(Redirect, FilesAtTheLimitsStillLoad) {
    struct Case {
        const char* what;
        std::string content;
        uint16_t strings;
    };
    // 94 lines of 255 bytes and one of 225 take the store to its last byte.
    const std::string fullStore = lines(94, std::string(255, 'a')) + std::string(225, 'b') + "\r\n";
    const Case cases[] = {
        {"a line of 255 bytes", lines(1, std::string(255, 'a')), 1},
        {"4000 one-byte lines", lines(4000, "x"), 4000},
        {"4096 one-byte lines", lines(4096, "x"), 4096},
        {"a full store", fullStore, 95},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const RunResult run = runWithStrings(c.content);
        EXPECT_TRUE(run.ran());
        EXPECT_NE(run.exitCode, kExitRedirectFailed);
        EXPECT_EQ(run.program->strings.stringCount, c.strings);
    }
    // Read whole: its data ends at the NUL behind its one line, and the
    // command line's string follows.
    std::string longFile = "abc\n";
    longFile.resize(24575, '\0');
    const RunResult run = runWithStrings(longFile, "/R=S.TXT *.* zz");
    EXPECT_TRUE(run.ran());
    EXPECT_EQ(test::storedStrings(*run.program), (Strings{"ABC", "ZZ"}));
}

TEST(Redirect, RefusalsShowTheirMessageAfterTheUsageScreenWithExitCodeFive) {
    struct Case {
        const char* commandLine;
        std::string content;
        std::string message;
    };
    const std::string tooLarge = "%QFX-ERR-Redirected input file too large\n";
    const std::string notAscii = "%QFX-ERR-Redirected input file not ascii (need CR,LF for end of line)\n";
    const std::string overflowByOne = lines(94, std::string(255, 'a')) + std::string(226, 'b') + "\r\n";
    const Case cases[] = {
        {"/P /R *.* abc", "", "%QFX-ERR-not a valid filename \n"},
        {"/P /R= *.* abc", "", "%QFX-ERR-not a valid filename \n"},
        {"/P /R=MISSING.TXT *.* abc", "", "\n%QFX-ERR-Redirected input file does not exist"},
        {"/P /R=S.TXT *.*", lines(1, std::string(256, 'a')), "%QFX-ERR-String length exceeds 255 bytes\n"},
        {"/P /R=S.TXT *.*", "abc\rdef\r\n", notAscii},
        {"/P /R=S.TXT *.*", "abc\r\r\n", notAscii},
        {"/P /R=S.TXT *.*", lines(4097, "x"), "\n%QFX-ERR-Number of search strings exceeded 4096"},
        // A file that fills the load area may go on beyond it.
        {"/P /R=S.TXT *.*", std::string(24576, 'x'), tooLarge},
        {"/P /R=S.TXT *.*", lines(8192, "x"), tooLarge},
        // The count names the strings completed, the one whose entry ran
        // past the store included.
        {"/P /R=S.TXT *.*", lines(5000, "x"), tooLarge + "         The 1st 4,915 strings you entered would have fit\n"},
        {"/P /R=S.TXT *.*", overflowByOne, tooLarge + "         The 1st 95 strings you entered would have fit\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        const RunResult run = runWithStrings(c.content, c.commandLine);
        EXPECT_TRUE(showsInOrder(run, {kBannerLine, kUsageStart, c.message}));
        const bool counted = c.message.find("would have fit") != std::string::npos;
        EXPECT_EQ(showsInOrder(run, {"would have fit"}), counted);
        EXPECT_FALSE(run.ran());
        EXPECT_EQ(run.exitCode, kExitRedirectFailed);
    }
}

TEST(Redirect, RefusedFirstSwitchIsFollowedByEveryPromptAndKeepsExitCodeFive) {
    test::TestHost host;
    host.dos.addFile("C:\\A.TXT", "abc\r\n");
    const RunResult run = runWith(host, "/R=MISSING.TXT *.* abc", "\rA.TXT\rabc\r");
    EXPECT_TRUE(showsInOrder(run, {kUsageStart, "%QFX-ERR-Redirected input file does not exist", kSwitchPrompt,
                                   kFilePrompt, kStringPrompt}));
    ASSERT_TRUE(run.ran());
    EXPECT_EQ(run.program->totals.totalMatchCount, 1u);
    EXPECT_EQ(run.exitCode, kExitRedirectFailed);
}

TEST(Redirect, ReadErrorIsReportedAtOnceAndStillFailsTheRun) {
    test::TestHost host;
    host.dos.addFile("C:\\S.TXT", "abc\r\n");
    host.dos.failReads("C:\\S.TXT");
    const RunResult run = runWith(host, "/P /R=S.TXT *.*");
    EXPECT_TRUE(showsInOrder(run, {"%QFX-ERR-reading file S.TXT\n", kBannerLine, kUsageStart}));
    EXPECT_FALSE(showsInOrder(run, {"Redirected input file"}));
    EXPECT_FALSE(run.ran());
    EXPECT_EQ(run.exitCode, kExitRedirectFailed);
    EXPECT_EQ(host.dos.openHandles(), 0);
}

TEST(Redirect, ExactCaseAppliesOnlyWhenGivenBeforeTheSwitch) {
    struct Case {
        const char* commandLine;
        const char* stored;
    };
    const Case cases[] = {
        {"/E /R=S.TXT *.*", "abc"},
        {"/R=S.TXT /E *.*", "ABC"},
        {"/R=S.TXT *.*", "ABC"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.commandLine);
        const RunResult run = runWithStrings("abc\r\n", c.commandLine);
        EXPECT_EQ(test::storedStrings(*run.program), Strings{c.stored});
    }
}

// Each load starts the list and its store usage afresh, so whatever stood
// in it before (an earlier /R, the environment's, or the count /F sets)
// gives way: 4000 strings and then 1000 more would overflow the store.
TEST(Redirect, ALaterLoadReplacesWhatTheListHeld) {
    struct Case {
        const char* environment;
        const char* commandLine;
    };
    const Case cases[] = {
        {"", "/R=A.TXT /R=S.TXT *.*"},
        {"/R=A.TXT", "/R=S.TXT *.*"},
        {"", "/F /R=S.TXT *.*"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.commandLine);
        test::TestHost host;
        host.dos.addFile("C:\\A.TXT", lines(4000, "x"));
        host.dos.addFile("C:\\S.TXT", lines(1000, "abcd"));
        if (*c.environment != '\0') host.dos.setEnvironment("QFX", c.environment);
        const RunResult run = runWith(host, c.commandLine);
        EXPECT_TRUE(run.ran());
        EXPECT_NE(run.exitCode, kExitRedirectFailed);
        EXPECT_EQ(run.program->strings.stringCount, 1000);
        EXPECT_EQ(test::storedStrings(*run.program).front(), "ABCD");
        EXPECT_EQ(host.dos.openHandles(), 0);  // the earlier file is closed too
    }
}

// Searches A.TXT (and whatever else *.TXT covers) with /J into OUT.TXT and
// returns what was printed.
std::string searchOutput(const std::string& strings, const std::string& switches, const std::string& searched,
                         const std::string& tail = "") {
    test::TestHost host;
    host.dos.addFile("C:\\S.TXT", strings);
    host.dos.addFile("C:\\A.TXT", searched);
    runWith(host, "/J /O=OUT.TXT " + switches + " /R=S.TXT *.TXT" + tail);
    return host.dos.fileContent("C:\\OUT.TXT");
}

TEST(Redirect, TheFileIsNotSearchedAndCommandLineStringsFollowItsOwn) {
    test::TestHost host;
    host.dos.addFile("C:\\S.TXT", "abc\r\n");
    host.dos.addFile("C:\\A.TXT", "abc\r\ndef\r\nnone\r\n");
    const RunResult run = runWith(host, "/O=OUT.TXT /R=S.TXT *.TXT def");
    EXPECT_EQ(test::storedStrings(*run.program), (Strings{"ABC", "DEF"}));
    EXPECT_EQ(run.program->totals.filesSearchedCount, 1u);
    const std::string out = host.dos.fileContent("C:\\OUT.TXT");
    EXPECT_NE(out.find("C:\\A.TXT\r\nabc\r\ndef\r\n"), std::string::npos) << out;
    EXPECT_EQ(out.find("S.TXT"), std::string::npos) << out;
    EXPECT_EQ(host.dos.openHandles(), 0);
}

// Only strings with a length take part in AND: an empty line never
// matches, and a list of nothing else prints nothing.
TEST(Redirect, EmptyLinesNeverMatch) {
    struct Case {
        const char* strings;
        const char* mode;
        const char* printed;
    };
    const char* searched = "abc\r\n\r\nabc xyz\r\n";
    const Case cases[] = {
        {"\r\n", "", ""},
        {"\r\n", "/M=AND", ""},
        {"abc\r\n\r\n", "/M=AND", "abc\r\nabc xyz\r\n"},
        {"abc\r\n\r\nxyz\r\n", "/M=AND", "abc xyz\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.strings) + c.mode);
        EXPECT_EQ(searchOutput(c.strings, c.mode, searched), c.printed);
    }
}

// A byte that normally ends a text block of a binary file stays inside the
// blocks once it stands in a redirected string; 180 to 223 only under /G.
TEST(Redirect, ControlBytesOfRedirectedStringsAreFoundInBinaryFiles) {
    struct Case {
        const char* what;
        std::string strings;
        const char* switches;
        std::string tail;
        const char* block;  // null: nothing found
    };
    const std::string binary = std::string(200, '\x01') +
                               "see c\x07"
                               "d here\x01"
                               "and c\xc8"
                               "d there\x01";
    const Case cases[] = {
        {"from the file",
         "c\x07"
         "d\r\n",
         "", "",
         "see c\x07"
         "d here"},
        {"from the command line", "\r\n", "",
         " c\x07"
         "d",
         nullptr},
        {"graphics byte",
         "c\xc8"
         "d\r\n",
         "", "", nullptr},
        {"graphics byte under /G",
         "c\xc8"
         "d\r\n",
         "/G", "",
         "and c\xc8"
         "d there"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string out = searchOutput(c.strings, c.switches, binary, c.tail);
        if (c.block == nullptr) {
            EXPECT_EQ(out, "");
        } else {
            EXPECT_NE(out.find(c.block), std::string::npos) << out;
        }
    }
}

}  // namespace
}  // namespace qfx
