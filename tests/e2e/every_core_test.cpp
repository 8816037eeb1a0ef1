// The search on every core where the run is short of something: a reader
// slower than the search, few descriptors, few threads, little memory.
// Each must print what one thread prints.
#include <sched.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>

#include "e2e/e2e.h"

namespace qfx::test {
namespace {

// Files of about 36 KB of output each fill a searching thread's ring while
// the reader of the output takes a line at a time: the thread waits for
// room again and again, the main thread for the thread's next file.
TEST(EveryCore, ASlowReaderGetsWhatOneThreadGives) {
    TempDir dir;
    std::string text;
    for (int i = 0; i < 1200; ++i) text += "needle on line " + std::to_string(i) + " of the file\n";
    for (int i = 0; i < 24; ++i) dir.write(std::to_string(100 + i) + ".txt", text);
    const std::string slowReader = " /N '*.TXT' needle | while IFS= read -r line; do printf '%s\\n' \"$line\"; done";
    const ProcessResult one = runShell(dir, "QFX_THREADS=1 \"$0\"" + slowReader);
    ASSERT_EQ(summaryFigure(one.out, "Files: "), 24) << one.out.substr(0, 2000);
    for (const char* threads : {"2", "3"}) {
        const ProcessResult many = runShell(dir, std::string("QFX_THREADS=") + threads + " \"$0\"" + slowReader);
        EXPECT_EQ(many.exitCode, 0);
        EXPECT_EQ(withoutTimes(many.out), withoutTimes(one.out)) << threads << " threads";
    }
}

// A shell command that runs what follows on two of the processors the
// test may use (one when it has one): threads short of processor time
// leave more behind them for the walk to wait for.
std::string onTwoProcessors() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) != 0) return "";
    std::string list;
    for (int cpu = 0, found = 0; cpu < CPU_SETSIZE && found < 2; ++cpu) {
        if (!CPU_ISSET(cpu, &set)) continue;
        if (found++ > 0) list += ',';
        list += std::to_string(cpu);
    }
    std::string command = "if command -v taskset >/dev/null; then set -- taskset -c ";
    command += list;
    command += " \"$0\"; else set -- \"$0\"; fi; ";
    return command;
}

// A tree of `side` x `side` x `side` directories with a file each.
void writeCube(const TempDir& dir, int side) {
    for (int a = 0; a < side; ++a) {
        for (int b = 0; b < side; ++b) {
            for (int c = 0; c < side; ++c) {
                std::string path = "d";
                path += std::to_string(a) + "/e" + std::to_string(b) + "/f" + std::to_string(c) + "/x.txt";
                dir.write(path, "a needle here\n");
            }
        }
    }
}

// A tree of 12 x 12 x 12 directories with a file each, searched under
// every limit of open files from a few up to some hundreds: the output is
// one thread's, with no subtree skipped and no file reported unreadable.
TEST(EveryCore, FewDescriptorsLoseNoSubtreeAndNoFile) {
    TempDir dir;
    writeCube(dir, 12);
    const std::string search = " \"$@\" /S '*.*' needle";
    const ProcessResult one = runShell(dir, "QFX_THREADS=1 \"$0\" /S '*.*' needle");
    ASSERT_EQ(summaryFigure(one.out, "Files: "), 1728);
    for (const int limit : {16, 64, 256, 320, 384, 512}) {
        for (const char* threads : {"4", "8", "15"}) {
            std::string script = onTwoProcessors();
            script += "ulimit -n " + std::to_string(limit) + " && QFX_THREADS=" + threads + search;
            const ProcessResult many = runShell(dir, script);
            EXPECT_EQ(many.exitCode, one.exitCode) << limit << " descriptors, " << threads << " threads";
            EXPECT_TRUE(withoutTimes(many.out) == withoutTimes(one.out))
                << limit << " descriptors, " << threads << " threads: " << summaryFigure(many.out, "Files: ")
                << " files";
            if (HasFailure()) return;
        }
    }
}

// A slow file first (and another of its directory), and behind it 120
// directories of two files each,
// under 256 descriptors: the directories held for the files waiting
// spend the run's descriptors, and each file that finds none left waits
// for those before it to give theirs back (as many as it takes), instead
// of being reported as a file that cannot be opened.
TEST(EveryCore, AFileShortOfDescriptorsWaitsForThoseBefore) {
    TempDir dir;
    std::string big(size_t{60} << 20, 'x');
    for (size_t at = 99; at < big.size(); at += 100) big[at] = '\n';
    dir.write("a.txt", big);
    dir.write("b.txt", "needle\n");
    for (int i = 0; i < 120; ++i) {
        std::string directory = "d";
        directory += std::to_string(100 + i);
        dir.write(directory + "/one.txt", "needle\n");
        dir.write(directory + "/two.txt", "needle\n");
    }
    const ProcessResult one = runShell(dir, "QFX_THREADS=1 \"$0\" /S '*.*' needle");
    ASSERT_EQ(summaryFigure(one.out, "Files: "), 242);
    for (int run = 0; run < 3; ++run) {
        const ProcessResult many =
            runShell(dir, onTwoProcessors() + "ulimit -n 256 && QFX_THREADS=4 \"$@\" /S '*.*' needle 2>&1");
        const size_t message = many.out.find("%QFX-ERR");
        EXPECT_EQ(message, std::string::npos) << many.out.substr(message == std::string::npos ? 0 : message, 200);
        EXPECT_TRUE(withoutTimes(many.out) == withoutTimes(one.out)) << "not one thread's output, run " << run;
        if (HasFailure()) return;
    }
}

// A tree whose files print every kind of plain text: lines of many
// lengths (the rings wrap), TABs, lone CRs, BS and BEL, LF and CR LF line
// ends, a last line without its end (the next file's text then starts
// inside a line), more output than one file may record (searched again
// by the main thread), binary blocks, and files with no match; without
// `others`, only files of lines that the threads record.
void writePlainTexts(const TempDir& dir, int files = 240, bool others = true) {
    for (int i = 0; i < files; ++i) {
        std::string text;
        const int lines = (i * 37) % 211;
        for (int line = 0; line < lines; ++line) {
            text += line % 3 == 0 ? "a needle" : "\tthe needle";
            text += std::string(static_cast<size_t>((line * 13 + i) % 90), 'x');
            text += line % 5 == 0 ? "\r\n" : "\n";
            if (line % 17 == 0) text += "lone\rcr needle\bbs\a bel\n";
            if (line % 7 == 0) text += "nothing here\n";
        }
        if (i % 11 == 0) text += "needle without an end";
        std::string name = "d";
        name += std::to_string(i % (6 + files / 100));
        name += "/f";
        name += std::to_string(i);
        dir.write(name + ".txt", text);
    }
    if (!others) return;
    std::string big;
    for (int line = 0; line < 5000; ++line) big += "a needle in output larger than a file may record\n";
    dir.write("d2/big.txt", big);
    std::string binary = "needle in a block";
    binary += std::string(40, '\0');
    binary += "another needle\x01\x02 and more text in a block needle";
    for (int i = 0; i < 12; ++i) {
        std::string name = "d3/bin";
        name += std::to_string(i);
        dir.write(name + ".dat", binary);
    }
}

// Plain output made as text on the threads and sent as it is gives what
// the replay of every call gives (the reference path), and what one
// thread gives: the bytes, their order and every figure.
TEST(EveryCore, PlainOutputMadeOnTheThreadsIsWhatEveryCallGives) {
    TempDir dir;
    writePlainTexts(dir);
    for (const char* switches : {"/S", "/S /#", "/S /J", "/S /A /W=1,1", "/S /H=[] /P"}) {
        std::string search = " \"$0\" ";
        search += switches;
        search += " '*.*' needle";
        const ProcessResult one = runShell(dir, "QFX_THREADS=1" + search);
        ASSERT_GT(occurrences(one.out, "needle"), 10000u) << switches;
        for (const char* threads : {"QFX_THREADS=2", "QFX_THREADS=6", "QFX_THREADS=6 QFX_REFERENCE=1"}) {
            std::string script = threads;
            script += search;
            const ProcessResult many = runShell(dir, script);
            EXPECT_EQ(many.exitCode, one.exitCode) << switches << ", " << threads;
            EXPECT_TRUE(withoutTimes(many.out) == withoutTimes(one.out)) << switches << ", " << threads;
        }
        if (HasFailure()) return;
    }
}

// A break while made text goes out ends the run with the lines of one
// thread's run up to somewhere, in their order, and a summary that
// counts the matches of just the lines printed: a break stops the text
// between two records (on one core it may stop one in the middle, whose
// matches are counted after it is printed).
TEST(EveryCore, ABreakAmongMadeTextCountsWhatWasPrinted) {
    TempDir dir;
    writePlainTexts(dir, 2400, false);
    const std::string command = "\"$0\" /S '*.*' needle";
    const ProcessResult one = runShell(dir, "QFX_THREADS=1 " + command);
    const std::string whole = one.out.substr(0, one.out.find("\n=====") + 1);
    const auto begin = std::chrono::steady_clock::now();
    runShell(dir, "exec " + command);
    const double run = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    int stopped = 0;
    for (int i = 0; i < 20; ++i) {
        const std::string limit = std::to_string(std::max(0.005, run * (0.2 + 0.03 * i)));
        const ProcessResult result = runShell(dir, "exec timeout --preserve-status -s INT " + limit + " " + command);
        if (result.exitCode != 3) continue;
        ++stopped;
        const size_t summary = result.out.rfind("\n=====");
        ASSERT_NE(summary, std::string::npos) << limit;
        // The lines before the last one printed (which the break may have
        // cut short) and the line ends the break adds.
        const std::string printed = result.out.substr(0, summary);
        std::string lines = printed.substr(0, printed.find_last_not_of('\n') + 1);
        lines.erase(lines.rfind('\n') + 1);
        EXPECT_EQ(whole.compare(0, lines.size(), lines), 0) << limit << " s: not one thread's lines";
        const auto shown = static_cast<int64_t>(occurrences(printed, "needle"));
        const int64_t matches = summaryFigure(result.out, "Matches: ");
        EXPECT_EQ(matches, shown) << limit;
    }
    EXPECT_GT(stopped, 0) << "no run lasted as long as its time limit";
}

// Too little memory for every thread asked for, or too few threads: a
// thread that cannot start, or whose memory cannot be had, is one thread
// fewer (down to the main thread alone), and the run prints what one
// thread prints.
TEST(EveryCore, ShortOfMemoryOrThreadsFewerThreadsSearch) {
    TempDir dir;
    writeCube(dir, 8);
    const ProcessResult one = runShell(dir, "QFX_THREADS=1 \"$0\" /S '*.*' needle");
    ASSERT_EQ(summaryFigure(one.out, "Files: "), 512);
    const auto expectOneThreads = [&](const std::string& script, const std::string& what) {
        const ProcessResult many = runShell(dir, script);
        EXPECT_EQ(many.exitCode, one.exitCode) << what << ": " << many.err.substr(0, 300);
        EXPECT_TRUE(withoutTimes(many.out) == withoutTimes(one.out)) << what;
    };
    for (const int kilobytes : {16000, 24000, 40000, 100000}) {
        for (const char* threads : {"8", "15"}) {
            std::string script = "ulimit -v " + std::to_string(kilobytes);
            script += " && QFX_THREADS=";
            script += threads;
            script += " \"$0\" /S '*.*' needle";
            expectOneThreads(script, script);
            if (HasFailure()) return;
        }
    }
    // As another user, whom the limit of processes binds (root it does not).
    if (geteuid() != 0 || access("/usr/bin/setpriv", X_OK) != 0 || access("/usr/bin/prlimit", X_OK) != 0) return;
    ASSERT_EQ(chmod(dir.path().c_str(), 0755), 0);
    // A copy of the binary that user may run: the build may lie under a
    // directory only root may enter.
    TempDir binaryDir;
    ASSERT_EQ(chmod(binaryDir.path().c_str(), 0755), 0);
    const std::string binary = binaryDir.at("qfx");
    std::filesystem::copy_file(qfxBinary(), binary);
    const std::string asNobody = "exec setpriv --reuid=65534 --regid=65534 --clear-groups ";
    const int probe = runShell(dir, asNobody + "'" + binary + "' --version").exitCode;
    if (probe == 126 || probe == 127) GTEST_SKIP() << "the user cannot run a binary from the temporary directory";
    expectOneThreads("QFX_THREADS=15 " + asNobody + "prlimit --nproc=3 '" + binary + "' /S '*.*' needle",
                     "ulimit -u 3");
}

}  // namespace
}  // namespace qfx::test
