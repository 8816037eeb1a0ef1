// Whole runs on the record-by-record path and on the bulk skip, on one
// thread and on several, for tests that compare them.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/program.h"
#include "scan/scan_kernels.h"
#include "support/test_host.h"

namespace qfx::test {

struct Outcome {
    int exitCode = 0;
    std::string output;
    std::string screen;
    uint64_t files = 0, records = 0, matches = 0, bytes = 0;
};

// Files by DOS path (C:\SUB\A.DAT), with their content.
using Tree = std::vector<std::pair<std::string, std::string>>;

// How a run is made: `level` < 0 is the reference path; `threads` sets
// QFX_THREADS; a break comes after `breakAfterPolls` keyboard polls (0:
// none); `realNames` sets QFX_NAMES=real.
struct RunWay {
    int level = -1;
    unsigned threads = 1;
    int breakAfterPolls = 0;
    bool realNames = false;
};

// The files C:\F0.DAT ... of a flat list.
inline Tree flatTree(const std::vector<std::string>& files) {
    Tree tree;
    for (size_t i = 0; i < files.size(); ++i) tree.emplace_back("C:\\F" + std::to_string(i) + ".DAT", files[i]);
    return tree;
}

// Runs the program whole and ends it; what it printed to the file at
// `outputPath` and on the screen, and its figures. Nothing stays open or
// held after it.
inline Outcome runWhole(TestHost& host, std::unique_ptr<Program> program, const std::string& outputPath,
                        size_t* threadsStarted = nullptr) {
    Outcome outcome;
    outcome.exitCode = runProgram(*program);
    outcome.output = host.dos.fileContent(outputPath);
    outcome.screen = host.screen.transcript();
    outcome.files = program->totals.filesSearchedCount;
    outcome.records = program->totals.totalRecordCount;
    outcome.matches = program->totals.totalMatchCount;
    outcome.bytes = program->totals.totalByteCount;
    if (threadsStarted != nullptr) *threadsStarted = program->parallel.threads.size();
    program.reset();
    EXPECT_EQ(host.dos.openHandles(), 0);
    EXPECT_EQ(host.dos.heldFiles(), 0);
    return outcome;
}

// One whole run on its own host: the tree, the strings file D:\S.LST,
// results to D:\OUT.TXT when the tail says so, the screen's transcript.
inline Outcome runOnce(const Tree& tree, const std::string& stringsFile, const std::string& tail, RunWay way) {
    TestHost host;
    host.dos.addDrive('D');
    for (const auto& [path, content] : tree) host.dos.addFile(path, content);
    host.dos.addFile("D:\\S.LST", stringsFile);
    if (way.level < 0) host.dos.setEnvironment("QFX_REFERENCE", "1");
    host.dos.setEnvironment("QFX_THREADS", std::to_string(way.threads));
    if (way.realNames) host.dos.setEnvironment("QFX_NAMES", "real");
    if (way.breakAfterPolls > 0) host.screen.raiseBreakAfterPolls(way.breakAfterPolls);
    host.dos.setCommandTail(tail);
    auto program = host.makeProgram();
    if (way.level >= 0) program->skip.kernels = kernelsFor(static_cast<SimdLevel>(way.level));
    return runWhole(host, std::move(program), "D:\\OUT.TXT");
}

inline std::string firstDifference(const std::string& a, const std::string& b) {
    size_t at = 0;
    while (at < a.size() && at < b.size() && a[at] == b[at]) ++at;
    const size_t from = at < 60 ? 0 : at - 60;
    return "at byte " + std::to_string(at) + "\n this: " + a.substr(from, 120) + "\n that: " + b.substr(from, 120);
}

// The same exit code, figures, output bytes and screen.
inline void expectSameOutcome(const Outcome& one, const Outcome& other, const std::string& what) {
    ASSERT_EQ(one.exitCode, other.exitCode) << what;
    ASSERT_EQ(one.records, other.records) << what;
    ASSERT_EQ(one.matches, other.matches) << what;
    ASSERT_EQ(one.files, other.files) << what;
    ASSERT_EQ(one.bytes, other.bytes) << what;
    ASSERT_TRUE(one.output == other.output) << what << " output " << firstDifference(one.output, other.output);
    ASSERT_TRUE(one.screen == other.screen) << what << " screen " << firstDifference(one.screen, other.screen);
}

// The fast path at every level the processor runs gives the reference
// path's exit code, figures, output bytes and screen.
inline void expectSamePaths(const Tree& tree, const std::string& stringsFile, const std::string& tail) {
    const Outcome reference = runOnce(tree, stringsFile, tail, {});
    for (int level = 0; level <= static_cast<int>(detectSimdLevel()); ++level) {
        const Outcome fast = runOnce(tree, stringsFile, tail, {level});
        expectSameOutcome(fast, reference, "level " + std::to_string(level));
        if (::testing::Test::HasFatalFailure()) return;
    }
}

inline void expectSamePaths(const std::vector<std::string>& files, const std::string& stringsFile,
                            const std::string& tail) {
    expectSamePaths(flatTree(files), stringsFile, tail);
}

// Several searching threads give what one gives, on the fast path.
inline void expectSameOnThreads(const Tree& tree, const std::string& stringsFile, const std::string& tail,
                                const std::vector<unsigned>& threads = {2, 4}, bool realNames = false) {
    const int level = static_cast<int>(detectSimdLevel());
    const Outcome one = runOnce(tree, stringsFile, tail, {level, 1, 0, realNames});
    for (const unsigned n : threads) {
        const Outcome many = runOnce(tree, stringsFile, tail, {level, n, 0, realNames});
        expectSameOutcome(many, one, std::to_string(n) + " threads");
        if (::testing::Test::HasFatalFailure()) return;
    }
}

}  // namespace qfx::test
