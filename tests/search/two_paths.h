// Whole runs on the record-by-record path and on the bulk skip, for tests
// that compare the two.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/program.h"
#include "scan/scan_kernels.h"
#include "support/test_host.h"

namespace qfx::test {

struct Outcome {
    int exitCode = 0;
    std::string output;
    uint64_t files = 0, records = 0, matches = 0;
};

// One whole run on its own host: the files C:\F0.DAT ..., the strings
// file D:\S.LST, results to D:\OUT.TXT. `level` < 0: the reference path.
inline Outcome runOnce(const std::vector<std::string>& files, const std::string& stringsFile, const std::string& tail,
                       int level) {
    TestHost host;
    host.dos.addDrive('D');
    for (size_t i = 0; i < files.size(); ++i) host.dos.addFile("C:\\F" + std::to_string(i) + ".DAT", files[i]);
    host.dos.addFile("D:\\S.LST", stringsFile);
    if (level < 0) host.dos.setEnvironment("QFX_REFERENCE", "1");
    host.dos.setCommandTail(tail);
    auto program = host.makeProgram();
    if (level >= 0) program->skip.kernels = kernelsFor(static_cast<SimdLevel>(level));
    Outcome outcome;
    outcome.exitCode = runProgram(*program);
    outcome.output = host.dos.fileContent("D:\\OUT.TXT");
    outcome.files = program->totals.filesSearchedCount;
    outcome.records = program->totals.totalRecordCount;
    outcome.matches = program->totals.totalMatchCount;
    return outcome;
}

inline std::string firstDifference(const std::string& a, const std::string& b) {
    size_t at = 0;
    while (at < a.size() && at < b.size() && a[at] == b[at]) ++at;
    const size_t from = at < 60 ? 0 : at - 60;
    return "at byte " + std::to_string(at) + "\n fast: " + a.substr(from, 120) + "\n ref:  " + b.substr(from, 120);
}

// The fast path at every level the processor runs gives the reference
// path's exit code, figures and output bytes.
inline void expectSamePaths(const std::vector<std::string>& files, const std::string& stringsFile,
                            const std::string& tail) {
    const Outcome reference = runOnce(files, stringsFile, tail, -1);
    for (int level = 0; level <= static_cast<int>(detectSimdLevel()); ++level) {
        const Outcome fast = runOnce(files, stringsFile, tail, level);
        ASSERT_EQ(fast.exitCode, reference.exitCode) << "level " << level;
        ASSERT_EQ(fast.records, reference.records) << "level " << level;
        ASSERT_EQ(fast.matches, reference.matches) << "level " << level;
        ASSERT_EQ(fast.files, reference.files) << "level " << level;
        ASSERT_TRUE(fast.output == reference.output)
            << "level " << level << " " << firstDifference(fast.output, reference.output);
    }
}

}  // namespace qfx::test
