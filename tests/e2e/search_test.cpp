// The first complete search on the real binary: headers, records, line
// ends, the summary and the exit codes.
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <random>

#include "e2e/e2e.h"

namespace qfx::test {
namespace {

const std::string kRule(79, '=');

TEST(Search, PrintsHeaderMatchingLinesAndSummary) {
    TempDir dir;
    dir.write("a.txt", "hello world\r\nnothing here\r\nHELLO again\r\n");
    dir.write("b.txt", "no match\r\n");
    dir.write("c.doc", "hello from a doc\r\n");
    const ProcessResult run = runQfx(dir, {"*.TXT,*.DOC", "hello"});
    EXPECT_EQ(run.exitCode, 0) << run.out;
    const std::string expectedBody =
        "--------  C:\\A.TXT\n"
        "hello world\n"
        "HELLO again\n"
        "--------  C:\\C.DOC\n"
        "hello from a doc\n"
        "\n" +
        kRule + "\n";
    EXPECT_NE(run.out.find(expectedBody), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find("no match"), std::string::npos);
    EXPECT_EQ(summaryFigure(run.out, "Files: "), 3);
    EXPECT_EQ(summaryFigure(run.out, "Records: "), 5);
    EXPECT_EQ(summaryFigure(run.out, "Matches: "), 3);
    EXPECT_EQ(summaryBytes(run.out), 40 + 10 + 18);
    EXPECT_NE(run.out.find("Elapsed Time: "), std::string::npos);
    // The banner comes first, after the start-up line break.
    EXPECT_EQ(run.out.rfind("\nQFX", 0), 0u) << run.out;
}

// Line ends of every kind reach the pipe as one newline; every other byte
// of a record passes unchanged: overstruck text, the bell, a CR that is no
// part of a line end.
TEST(Search, RecordBytesReachThePipeUnchangedButTheirLineEnds) {
    TempDir dir;
    // CR LF, LF alone, and a last line without any line end.
    dir.write("mixed.txt", "key one\r\nkey two\nkey three");
    dir.write("raw.txt", "key N\bNA\bA bell\a end\r\nkey K1\r\r\nx\rkey y\r\n");
    const ProcessResult run = runQfx(dir, {"/J", "MIXED.TXT,RAW.TXT", "key"});
    EXPECT_EQ(run.out, "key one\nkey two\nkey three\nkey N\bNA\bA bell\a end\nkey K1\r\nx\rkey y\n");
}

// Under /J the output is the records and nothing else, byte for byte: no
// match, no output (a script mails nothing); else the first record is the
// first line. What the run writes to the screen but records (a message,
// a usage screen) still begins after a line break.
TEST(Search, JustTheRecordsAndNothingBeforeThem) {
    TempDir dir;
    dir.write("a.txt", "one\r\ntwo key\r\nthree key\r\n");
    EXPECT_EQ(runQfx(dir, {"/J", "*.TXT", "nothing-matches"}).out, "");
    EXPECT_EQ(runQfx(dir, {"/J", "*.XYZ", "key"}).out, "");
    EXPECT_EQ(runQfx(dir, {"/J", "*.TXT", "key"}).out, "two key\nthree key\n");
    EXPECT_EQ(runQfx(dir, {"/J", "/O=OUT.TXT", "*.TXT", "key"}).out, "");
    const std::string refused = runQfx(dir, {"/J", "/W=99", "*.TXT", "key"}).out;
    EXPECT_EQ(refused.rfind("\nQFX - ", 0), 0u) << refused;
    EXPECT_EQ(dir.read("out.txt"), "two key\r\nthree key\r\n");
    const ProcessResult first = runShell(dir, "\"$0\" /J '*.TXT' key | head -n 1");
    EXPECT_EQ(first.out, "two key\n");
}

TEST(Search, ExitCodesTellWhatWasFound) {
    TempDir dir;
    dir.write("a.txt", "alpha\r\n");
    struct Case {
        std::vector<std::string> args;
        int exitCode;
    } cases[] = {
        {{"*.TXT", "alpha"}, 0},       {{"*.XYZ", "alpha"}, 1},       {{"*.TXT", "omega"}, 2},
        {{"/J", "*.TXT", "omega"}, 0}, {{"/J", "*.XYZ", "alpha"}, 0},
    };
    for (const Case& c : cases) {
        const ProcessResult run = runQfx(dir, c.args);
        EXPECT_EQ(run.exitCode, c.exitCode) << c.args[0] << " " << c.args[1] << "\n" << run.out;
    }
    const ProcessResult none = runQfx(dir, {"*.XYZ", "alpha"});
    EXPECT_EQ(summaryFigure(none.out, "Files: "), 0);
}

TEST(Search, CommandLineOverridesTheEnvironmentVariable) {
    TempDir dir;
    dir.write("a.txt", "red fish\r\n");
    dir.write("b.doc", "red herring\r\n");
    // The variable's file list is replaced and its strings are discarded.
    const ProcessResult run = runQfx(dir, {"/J", "*.DOC", "red"}, {{"QFX", "/H=[] *.TXT fish"}});
    EXPECT_EQ(run.out, "[red] herring\n") << run.out;
    // A value the variable stores is overwritten by the command line's.
    const ProcessResult brackets = runQfx(dir, {"/J", "/H=()", "*.TXT", "fish"}, {{"QFX", "/H=[]"}});
    EXPECT_EQ(brackets.out, "red (fish)\n") << brackets.out;
}

TEST(Search, UnreadableFileIsReportedAndTheRestIsSearched) {
    TempDir dir;
    dir.write("a.txt", "find me\r\n");
    ASSERT_EQ(mkfifo(dir.at("b.txt").c_str(), 0644), 0);
    dir.write("c.txt", "find me too\r\n");
    // /I:E selects every entry, the FIFO included; it must not block.
    const ProcessResult run = runQfx(dir, {"/I:E", "*.TXT", "find"});
    EXPECT_NE(run.out.find("%QFX-ERR-reading file B.TXT"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("Access denied"), std::string::npos);
    EXPECT_NE(run.out.find("find me too"), std::string::npos);
}

// Answers typed ahead into standard input reach the prompts: the keyboard
// polls while the usage screen prints must not eat them. Each echo ends
// its line, a Backspace's character taken back, and the banner follows on
// a line of its own.
TEST(Search, PromptAnswersComeFromAPipe) {
    TempDir dir;
    dir.write("a.txt", "say hello\r\n");
    ProcessOptions options;
    options.cwd = dir.path();
    options.feedStdin = true;
    options.stdinData = "\n*.TXT\nhex\bllo\n";
    const ProcessResult run = runProcess(qfxBinary(), options);
    EXPECT_EQ(run.exitCode, 0) << run.out;
    EXPECT_NE(run.out.find("Enter Switches: \nEnter files [*.*]:\n*.TXT\nEnter Search strings:\nhello\nQFX - "),
              std::string::npos)
        << run.out;
    EXPECT_NE(run.out.find("--------  C:\\A.TXT\nsay hello\n"), std::string::npos) << run.out;
}

// An endless stream of NUL bytes is no input: the prompts end at once,
// with no string given.
TEST(Search, NulBytesAsPromptInputEndTheInput) {
    TempDir dir;
    const ProcessResult run = runShell(dir, R"(exec timeout 30 "$0" < /dev/zero)");
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.out.find("Enter Search strings:"), std::string::npos) << run.out;
}

// A corpus of ordinary text files: QFX must report the same lines and the
// same number of non-overlapping matches as grep -F -i.
TEST(Search, AgreesWithGrepOnOrdinaryText) {
    TempDir dir;
    const char* words[] = {"the", "cat", "sat",      "on",    "mat",   "Theory", "caTalog", "at",
                           "a",   "ON",  "mattress", "satin", "onion", "th",     "e"};
    std::mt19937 rng(1992);
    std::vector<std::string> names;
    for (int f = 0; f < 12; ++f) {
        std::string text;
        const int lines = 50 + static_cast<int>(rng() % 400);
        for (int l = 0; l < lines; ++l) {
            const int count = 1 + static_cast<int>(rng() % 12);
            for (int w = 0; w < count; ++w) {
                if (w) text += rng() % 5 == 0 ? "  " : " ";
                text += words[rng() % std::size(words)];
            }
            text += rng() % 2 ? "\r\n" : "\n";
        }
        char name[16];
        std::snprintf(name, sizeof name, "f%02d.txt", f);
        dir.write(name, text);
        names.push_back(name);
    }
    for (const std::string needle : {"the", "at", "on", "mat", "e", "satin o", "CAT"}) {
        const ProcessResult qfx = runQfx(dir, {"/J", "*.TXT", needle});
        std::vector<std::string> reported = linesOf(qfx.out);
        ASSERT_FALSE(reported.empty());
        ProcessOptions grepLines;
        grepLines.args = {"-F", "-i", "-h", "--", needle};
        grepLines.args.insert(grepLines.args.end(), names.begin(), names.end());
        grepLines.cwd = dir.path();
        const ProcessResult grep = runProcess("/bin/grep", grepLines);
        EXPECT_EQ(reported, linesOf(grep.out)) << needle;

        const ProcessResult counted = runQfx(dir, {"/T", "*.TXT", needle});
        ProcessOptions grepMatches = grepLines;
        grepMatches.args.insert(grepMatches.args.begin(), "-o");
        const ProcessResult occurrences = runProcess("/bin/grep", grepMatches);
        EXPECT_EQ(summaryFigure(counted.out, "Matches: "), static_cast<int64_t>(linesOf(occurrences.out).size()))
            << needle;
    }
}

}  // namespace
}  // namespace qfx::test
