// The program's phases on the in-memory host: start-up, run, finish, the
// abort path and the limit failure.
#include "driver/lifecycle.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "core/abort.h"
#include "core/exits.h"
#include "core/version.h"
#include "scan/simd_level.h"
#include "search/two_paths.h"
#include "support/test_host.h"

namespace qfx::test {
namespace {

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

TEST(Lifecycle, TwoRunsInOneProcessGiveTheSameResult) {
    TestHost host;
    host.dos.addFile("C:\\A.TXT", "alpha beta\r\ngamma\r\n");
    EXPECT_EQ(host.run("*.TXT beta"), 0);
    const std::string first = host.screen.transcript();
    EXPECT_EQ(host.run("*.TXT beta"), 0);
    const std::string both = host.screen.transcript();
    ASSERT_EQ(both.size(), 2 * first.size());
    EXPECT_EQ(both.substr(first.size()), first);
    EXPECT_EQ(host.dos.openHandles(), 0);
}

TEST(Lifecycle, OldHostVersionEndsAtOnce) {
    TestHost host;
    host.dos.setMajorVersion(1);
    host.run("*.TXT x");
    EXPECT_TRUE(contains(host.screen.transcript(), "Requires DOS version 2.00 or later"));
    EXPECT_FALSE(contains(host.screen.transcript(), "Files:"));
}

TEST(Lifecycle, CtrlBreakDuringTheRunPrintsTheSummaryAndEndsWithCode3) {
    TestHost host;
    std::string text;
    for (int i = 0; i < 2000; ++i) text += "a line that matches\r\n";
    for (int f = 0; f < 5; ++f) host.dos.addFile("C:\\F" + std::to_string(f) + ".TXT", text);
    host.screen.raiseBreakAfterPolls(500);
    EXPECT_EQ(host.run("*.TXT matches"), kExitAborted);
    EXPECT_TRUE(contains(host.screen.transcript(), "Matches: "));
    EXPECT_EQ(host.dos.openHandles(), 0);
}

std::string manyLines(const char* line, int count) {
    std::string text;
    for (int i = 0; i < count; ++i) text += line;
    return text;
}

TEST(Lifecycle, BreakUnderPagingIsFollowedByTheExitPrompt) {
    TestHost host;
    host.dos.addFile("C:\\A.TXT", manyLines("key\r\n", 10));
    host.screen.raiseBreakAfterPolls(40);
    EXPECT_EQ(host.run("/P *.TXT key"), kExitAborted);
    // The break came through a poll, not as ESC at the page prompt: paging
    // stays on, so the end waits for one key.
    EXPECT_TRUE(contains(host.screen.transcript(), "Matches: "));
    EXPECT_TRUE(contains(host.screen.rowText(0), "Hit Any KEY to EXIT")) << host.screen.rowText(0);
}

// Raises a break at the first keyboard poll after the run's banner: in
// its line break.
struct BreakInTheBanner : VirtualScreen {
    using VirtualScreen::VirtualScreen;
    bool keyAvailable() override {
        if (!raised && contains(transcript(), kBannerLine)) {
            raised = true;
            raiseBreakAfterPolls(0);
        }
        return VirtualScreen::keyAvailable();
    }
    bool raised = false;
};

// The run phase has begun once the status line is up: a break in its
// banner still ends with the summary, written where the results go.
TEST(Lifecycle, BreakInTheRunsBannerStillPrintsTheSummary) {
    TestHost host;
    host.dos.addFile("C:\\A.TXT", manyLines("key\r\n", 10));
    host.dos.setCommandTail("/O=OUT.TXT *.TXT key");
    BreakInTheBanner screen(host.breakLine);
    auto program = std::make_unique<Program>(Host{host.dos, screen});
    EXPECT_EQ(runProgram(*program), kExitAborted);
    ASSERT_TRUE(screen.raised);
    EXPECT_TRUE(contains(host.dos.fileContent("C:\\OUT.TXT"), "Matches: 0"));
    EXPECT_FALSE(contains(screen.transcript(), "Matches: "));
}

// Once no one can answer (the process was asked to end), neither the page
// prompt nor the exit prompt is shown.
TEST(Lifecycle, NoPromptIsShownWhenNoOneCanAnswer) {
    TestHost host;
    host.dos.addFile("C:\\A.TXT", manyLines("key\r\n", 100));
    host.screen.setUserCanAnswer(false);
    EXPECT_EQ(host.run("/P *.TXT key"), 0);
    EXPECT_TRUE(contains(host.screen.transcript(), "Matches: 100"));
    EXPECT_FALSE(contains(host.screen.transcript(), "Hit any key for more"));
    EXPECT_FALSE(contains(host.screen.screenText(), "Hit Any KEY to EXIT"));
}

TEST(Lifecycle, DirectoriesAreRestoredAtTheEnd) {
    TestHost host;
    host.dos.addFile("C:\\SUB\\A.TXT", "x\r\n");
    host.dos.addDrive('D');
    host.dos.addFile("D:\\X\\B.TXT", "x\r\n");
    EXPECT_EQ(host.run("SUB\\*.TXT,D:\\X\\*.TXT x"), 0);
    char directory[kDirTextSize] = {};
    EXPECT_EQ(host.dos.currentDrive(), 'C');
    ASSERT_TRUE(host.dos.currentDirectory(0, directory));
    EXPECT_STREQ(directory, "C:\\");
    ASSERT_TRUE(host.dos.currentDirectory('D', directory));
    EXPECT_STREQ(directory, "D:\\");
}

TEST(Lifecycle, LimitFailureDumpsTheStateAndAborts) {
    TestHost host;
    auto program = host.makeProgram();
    EXPECT_THROW(failLimit(*program, 0x0101), AbortRequest);
    const std::string& shown = host.screen.transcript();
    EXPECT_TRUE(contains(shown, " AX = 0101   BX = 0000   CX = 0000   DX = 0000   SI = 0000   DI = 0000\r\n"));
    EXPECT_TRUE(contains(shown, " CS = 0000   DS = 0000   ES = 0000   SS = 0000   BP = 0000   SP = 0000\r\n"));
    EXPECT_TRUE(contains(shown,
                         "\r\n%QFX-ERR-error passed limit of array boundary\r\n"
                         "         AX register contains address of error\r\n"));
}

TEST(Lifecycle, AbortWritesItsLineBreakIntoTheOutputFile) {
    TestHost host;
    host.dos.addFile("C:\\A.TXT", manyLines("key\r\n", 5000));
    host.screen.raiseBreakAfterPolls(60);
    EXPECT_EQ(host.run("/O=OUT.TXT *.TXT key"), kExitAborted);
    const std::string file = host.dos.fileContent("C:\\OUT.TXT");
    // The abort's line break, then the summary's own, then the rule.
    EXPECT_TRUE(contains(file, "key\r\n\r\n\r\n====")) << file.substr(file.size() > 400 ? file.size() - 400 : 0);
    EXPECT_FALSE(contains(file, "V1.50"));
}

// A break in the middle of a big file: the summary counts the file's
// records so far and, of its size, only the bytes read; the same on the
// reference path and on several threads.
TEST(Lifecycle, BreakInTheMiddleOfAFileCountsWhatWasRead) {
    std::string text;
    for (int i = 0; i < 20000; ++i) text += "gamma lorem ipsum\n";
    const Tree tree = flatTree({text});
    const std::string tail = "/O=D:\\OUT.TXT /T *.DAT gamma";
    const int level = static_cast<int>(detectSimdLevel());
    const Outcome one = runOnce(tree, "", tail, {level, 1, 20});
    ASSERT_EQ(one.exitCode, kExitAborted);
    ASSERT_GT(one.bytes, 8192u);
    ASSERT_LT(one.bytes, text.size());
    const auto linesIn = [&](uint64_t bytes) {
        return static_cast<uint64_t>(std::count(text.begin(), text.begin() + static_cast<ptrdiff_t>(bytes), '\n'));
    };
    // The buffer read last may not have been searched yet.
    EXPECT_GE(one.records, linesIn(one.bytes - 8192));
    EXPECT_LE(one.records, linesIn(one.bytes));
    EXPECT_EQ(one.matches, one.records);
    expectSameOutcome(runOnce(tree, "", tail, {-1, 1, 20}), one, "reference path");
    expectSameOutcome(runOnce(tree, "", tail, {level, 3, 20}), one, "3 threads");
}

}  // namespace
}  // namespace qfx::test
