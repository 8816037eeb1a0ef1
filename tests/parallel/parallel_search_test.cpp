// The search on several threads where it runs past its bounds: more files
// than are handed on at once, output past a file's share or a thread's
// ring, walk output past its ring, files for the main thread, files that
// cannot be read, a failing output file, paging, and breaks anywhere in
// the run. Each must give what one thread gives.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "host/linux/plain_screen.h"
#include "host/linux/screen_pipes.h"
#include "search/two_paths.h"

namespace qfx::test {
namespace {

std::string lines(int count, const std::string& line) {
    std::string text;
    for (int i = 0; i < count; ++i) text += line + " " + std::to_string(i) + "\r\n";
    return text;
}

// `count` files of a few lines, spread over directories four deep.
Tree manyFiles(int count) {
    Tree tree;
    for (int i = 0; i < count; ++i) {
        const std::string directory = "C:\\D" + std::to_string(i % 7) + "\\E" + std::to_string(i % 3) + "\\";
        tree.emplace_back(directory + "F" + std::to_string(i) + ".DAT", lines(i % 5, i % 2 == 0 ? "printk" : "other"));
    }
    return tree;
}

TEST(ParallelSearch, GivesWhatOneThreadGivesPastEveryBound) {
    const std::string noisy = lines(6000, "printk noisy line of output");
    Tree bigOutputs;
    for (int i = 0; i < 12; ++i) bigOutputs.emplace_back("C:\\B\\F" + std::to_string(i) + ".DAT", noisy);
    // About 36 KB of output each: a few fill a thread's ring, so it waits
    // for room again and again while the main thread waits for its files.
    const std::string fullLines = lines(1200, "printk line of a ring");
    Tree mediumOutputs;
    for (int i = 0; i < 30; ++i) mediumOutputs.emplace_back("C:\\M\\F" + std::to_string(i) + ".DAT", fullLines);
    Tree manyDirectories;
    for (int i = 0; i < 5000; ++i) {
        manyDirectories.emplace_back("C:\\DIRECTORY\\D" + std::to_string(i) + "\\X.TXT", "");
    }
    manyDirectories.emplace_back("C:\\A.DAT", "printk first\r\n");
    manyDirectories.emplace_back("C:\\DIRECTORY\\D4999\\Z.DAT", "printk last\r\n");
    const struct {
        const char* what;
        Tree tree;
        std::string tail;
    } cases[] = {
        {"more files than are handed on at once", manyFiles(5000), "/S /O=D:\\OUT.TXT *.DAT printk"},
        {"the same on the screen, numbered", manyFiles(1200), "/S /# *.DAT printk"},
        {"output past a file's share and a thread's ring", bigOutputs, "/S /O=D:\\OUT.TXT *.DAT printk"},
        {"NOR prints every other line", bigOutputs, "/S /M=NOR /O=D:\\OUT.TXT *.DAT noisy"},
        {"threads waiting for room in their rings", mediumOutputs, "/S /O=D:\\OUT.TXT *.DAT printk"},
        {"walk output past its ring", manyDirectories, "/S *.DAT printk"},
        {"windows across files", manyFiles(300), "/S /W=1,1 /O=D:\\OUT.TXT *.DAT printk"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        expectSameOnThreads(c.tree, "", c.tail, {2, 5});
        if (HasFatalFailure()) return;
    }
}

// Built on a host by hand: the entries a tree of files cannot hold.
Outcome runOn(unsigned threads, const std::string& tail, int breakAfterPolls = 0, const std::string& keys = "",
              bool realNames = false) {
    TestHost host;
    host.dos.addDrive('D');
    for (int i = 0; i < 40; ++i) host.dos.addFile("C:\\S\\F" + std::to_string(i) + ".DAT", lines(30, "printk"));
    host.dos.addFile("C:\\S\\LOCKED.DAT", "printk\r\n");
    host.dos.failOpen("C:\\S\\LOCKED.DAT", kErrAccessDenied);
    host.dos.addFile("C:\\S\\BROKEN.DAT", "printk\r\n");
    host.dos.failReads("C:\\S\\BROKEN.DAT");
    host.dos.addSpecial("C:\\S\\FIFO.DAT");
    host.dos.addFile("C:\\S\\STDOUT.DAT", "printk\r\n");
    host.dos.setStandardOutput("C:\\S\\STDOUT.DAT");
    // Searched by the main thread for its size (read beyond its content
    // as zeros).
    host.dos.addFile("C:\\S\\HUGE.DAT", "printk\r\n");
    host.dos.setReportedSize("C:\\S\\HUGE.DAT", uint64_t{65} << 20);
    host.dos.addFile("C:\\S\\T\\LAST.DAT", lines(3, "printk"));
    // Real names that a shell must have quoted.
    host.dos.setRealName("C:\\S\\F1.DAT", "first file.dat");
    host.dos.setRealName("C:\\S\\T", "the end");
    host.dos.setEnvironment("QFX_THREADS", std::to_string(threads));
    if (realNames) host.dos.setEnvironment("QFX_NAMES", "real");
    if (breakAfterPolls > 0) host.screen.raiseBreakAfterPolls(breakAfterPolls);
    host.screen.pushKeys(keys);
    host.dos.setCommandTail(tail);
    size_t threadsStarted = 0;
    Outcome outcome = runWhole(host, host.makeProgram(), "C:\\S\\OUT.TXT", &threadsStarted);
    // A big file alone is searched without a thread.
    if (threads > 1 && outcome.exitCode != kExitAborted) {
        EXPECT_EQ(threadsStarted > 0, tail.find("HUGE") == std::string::npos) << tail;
    }
    return outcome;
}

TEST(ParallelSearch, FilesThatCannotBeSearchedOutputThatFailsAndPagesAsOnOneThread) {
    const struct {
        const char* what;
        std::string tail;
        std::string keys;
        bool realNames;
    } cases[] = {
        // The output file stands in the tree, so the walk skips it.
        {"files that cannot be searched", "/S /O=C:\\S\\OUT.TXT *.DAT printk", "", false},
        {"the same on the screen", "/S /N *.DAT printk", "", false},
        // Its size is what it holds when the walk comes to it.
        {"the output file among the files", "/S /O=C:\\S\\OUT.TXT *.* printk", "", false},
        {"the output file under a filter on sizes", "/S /MIN=100 /O=C:\\S\\OUT.TXT *.* printk", "", false},
        {"real paths in headers and messages", "/S /N *.DAT printk", "", true},
        // The walk takes the status of every file for a filter.
        {"a filter on sizes", "/S /MIN=1 /N *.DAT printk", "", false},
        {"a big file alone", "/S /# HUGE.DAT printk", "", false},
        {"pages, the keys going on", "/S /P *.DAT printk", std::string(200, ' '), false},
        {"ESC at a page prompt", "/S /P *.DAT printk", std::string(40, ' ') + "\x1b", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        expectSameOutcome(runOn(3, c.tail, 0, c.keys, c.realNames), runOn(1, c.tail, 0, c.keys, c.realNames),
                          "3 threads");
        if (HasFatalFailure()) return;
    }
}

TEST(ParallelSearch, OutputFileThatFillsTheDiskFailsWhereItFailsOnOneThread) {
    const auto run = [](unsigned threads) {
        TestHost host;
        for (int i = 0; i < 30; ++i) host.dos.addFile("C:\\F" + std::to_string(i) + ".DAT", lines(20, "printk"));
        host.dos.setDiskSpace(3000);
        host.dos.setEnvironment("QFX_THREADS", std::to_string(threads));
        host.dos.setCommandTail("/O=OUT.TXT *.DAT printk");
        return runWhole(host, host.makeProgram(), "C:\\OUT.TXT");
    };
    const Outcome one = run(1);
    ASSERT_NE(one.screen.find("Disk May be full"), std::string::npos);
    expectSameOutcome(run(4), one, "4 threads");
}

// A slow first file holds the output back while the walk goes on through
// 100 directories whose real paths are some 1,500 bytes long, more than
// the ring of directory texts holds (and no directory lines fill the
// walk's own ring first): each header still names its own
// file's directory (the texts still needed are kept from the oldest file
// waiting on).
TEST(ParallelSearch, HeadersNameTheirOwnDirectoriesPastTheRingOfTheirTexts) {
    const auto run = [](unsigned threads) {
        TestHost host;
        host.dos.addDrive('D');
        host.dos.addFile("C:\\A.DAT", lines(1000000, "a slow first file"));
        const std::string longName(250, 'n');
        const std::string parent = "C:\\P\\Q\\R\\S\\T";
        for (int i = 0; i < 100; ++i) {
            const std::string directory = parent + "\\D" + std::to_string(i);
            host.dos.addFile(directory + "\\F.DAT", "printk\r\n");
            host.dos.setRealName(directory, longName + std::to_string(i));
        }
        for (size_t end = parent.size(); end > 2; end = parent.rfind('\\', end - 1)) {
            host.dos.setRealName(parent.substr(0, end), parent[end - 1] + longName);
        }
        host.dos.setEnvironment("QFX_THREADS", std::to_string(threads));
        host.dos.setEnvironment("QFX_NAMES", "real");
        // No directory lines: only the headers take the texts.
        host.dos.setCommandTail("/SN /O=D:\\OUT.TXT *.DAT printk");
        return runWhole(host, host.makeProgram(), "D:\\OUT.TXT");
    };
    const Outcome one = run(1);
    ASSERT_NE(one.output.find(std::string(250, 'n') + "99"), std::string::npos);
    expectSameOutcome(run(2), one, "2 threads");
}

// A big file still being searched while the other threads have nothing
// to do: a file queued behind it is taken by another thread, not left for
// the busy one. The big file's reads wait for that file's open, the whole
// patience when it is left waiting. Small files first start the threads,
// and a directory slow to list in between lets them fall asleep.
TEST(SearchAhead, AQueuedFileWaitsForNoThreadBusyWithAnother) {
    for (const unsigned threads : {3u, 5u}) {
        SCOPED_TRACE(std::to_string(threads) + " threads");
        TestHost host;
        host.dos.addDrive('D');
        for (int i = 0; i < 200; ++i) host.dos.addFile("C:\\A" + std::to_string(i) + ".DAT", "printk\r\n");
        host.dos.addFile("C:\\B.DAT", lines(20000, "nothing in a big file"));
        host.dos.addDirectory("C:\\D");
        host.dos.delayListing("C:\\D", std::chrono::milliseconds(20));
        host.dos.addFile("C:\\Z\\C.DAT", "printk last\r\n");
        host.dos.slowUntilOpened("C:\\B.DAT", "C:\\Z\\C.DAT", std::chrono::seconds(10));
        host.dos.setEnvironment("QFX_THREADS", std::to_string(threads));
        host.dos.setCommandTail("/S /O=D:\\OUT.TXT *.DAT printk");
        const Outcome outcome = runWhole(host, host.makeProgram(), "D:\\OUT.TXT");
        EXPECT_EQ(outcome.exitCode, 0);
        EXPECT_EQ(outcome.matches, 201u);
        EXPECT_TRUE(host.dos.awaitedInTime()) << "the last file waited for the thread of the big one";
    }
}

// A break after each number of keyboard polls in turn stops the run where
// one thread stops it: the same output so far, the same figures (those of
// a file stopped in the middle included), exit code 3.
TEST(ParallelSearch, BreaksStopTheOutputWhereOneThreadStopsIt) {
    const std::string tail = "/S /# *.DAT printk";
    int polls = 1;
    for (;; polls += 1 + polls / 8) {
        const Outcome one = runOn(1, tail, polls);
        if (one.exitCode != kExitAborted) break;
        expectSameOutcome(runOn(3, tail, polls), one, "break after " + std::to_string(polls) + " polls");
        if (HasFatalFailure()) return;
    }
    EXPECT_GT(polls, 100) << "the run is too short to be broken into";
}

struct PlainOutcome {
    int exitCode = 0;
    std::string out;
    int opens = 0;
};

// A run whose output goes to a pipe, as plain text, on the in-memory
// tree; `way` is QFX_THREADS, or "reference" for the replay of every
// call on 4 threads.
PlainOutcome runPlain(const Tree& tree, const std::string& tail, const std::string& way) {
    Pipe output;
    // Keys from a stream that has ended: none to poll for.
    Pipe keys;
    keys.closeWriter();
    TestHost host;
    for (const auto& [path, content] : tree) host.dos.addFile(path, content);
    host.dos.setEnvironment("QFX_THREADS", way == "reference" ? "4" : way);
    if (way == "reference") host.dos.setEnvironment("QFX_REFERENCE", "1");
    host.dos.setCommandTail(tail);
    PlainScreen screen{host.breakLine, PlainSetup{.outputFd = output.writer(), .keyFd = keys.reader()}};
    auto program = std::make_unique<Program>(Host{host.dos, screen});
    PlainOutcome outcome;
    outcome.exitCode = runProgram(*program);
    program.reset();
    outcome.out = output.drain();
    outcome.opens = host.dos.foundFileOpens();
    return outcome;
}

// The text a thread made goes out on whatever row the output stands, the
// first page after the banner included: every file is opened once, and
// the bytes are those of one thread and of the replay of every call.
TEST(ParallelSearch, PlainTextMadeOnTheThreadsGoesOutWhereverTheOutputStands) {
    const Tree single = {{"C:\\F.DAT", lines(3, "printk")}};
    // A few lines each, in three directories: the output reaches the
    // screen's last row halfway.
    Tree firstPages;
    for (int i = 0; i < 16; ++i) {
        std::string text = lines(i % 3, "printk\tline") + "other\r\n";
        // A last line without its end, or one that ends in a lone CR.
        if (i == 2) text += "printk without an end";
        if (i == 4) text += "printk ends in a CR\r";
        firstPages.emplace_back("C:\\D" + std::to_string(i / 6) + "\\F" + std::to_string(i) + ".DAT", text);
    }
    const struct {
        const char* what;
        const Tree& tree;
        std::string tail;
    } cases[] = {
        {"a single file", single, "F.DAT printk"},
        {"a single file, totals only", single, "/T F.DAT printk"},
        {"a single file, numbered", single, "/# F.DAT printk"},
        {"the first files of a tree", firstPages, "/S *.DAT printk"},
        {"names of the files without a match", firstPages, "/S /N *.DAT other"},
        {"windows", firstPages, "/S /W=1,1 *.DAT printk"},
        {"line numbers", firstPages, "/S /#=4 *.DAT printk"},
        {"just the strings", firstPages, "/S /J *.DAT printk"},
        {"pages", firstPages, "/S /P:3 /H=[] *.DAT printk"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const PlainOutcome one = runPlain(c.tree, c.tail, "1");
        for (const char* way : {"2", "5", "reference"}) {
            const PlainOutcome many = runPlain(c.tree, c.tail, way);
            EXPECT_EQ(many.exitCode, one.exitCode) << way;
            EXPECT_TRUE(many.out == one.out) << way << firstDifference(many.out, one.out);
            if (std::string(way) != "reference") {
                EXPECT_EQ(many.opens, static_cast<int>(c.tree.size())) << way << ": files searched again";
            }
        }
    }
}

}  // namespace
}  // namespace qfx::test
