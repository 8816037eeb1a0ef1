// Sizes and totals beyond 32 bits on the real binary.
#include <unistd.h>

#include <cstdlib>

#include "e2e/e2e.h"

namespace qfx::test {
namespace {

constexpr int64_t kFiveGiB = 5LL * 1024 * 1024 * 1024;

bool expensiveTestsWanted() {
    const char* value = std::getenv("QFX_EXPENSIVE_TESTS");
    return value != nullptr && *value != '\0' && *value != '0';
}

TEST(Large, SparseFileOfFiveGiBIsListedWithItsTrueSize) {
    TempDir dir;
    dir.write("big.dat", "");
    ASSERT_EQ(truncate(dir.at("big.dat").c_str(), kFiveGiB), 0);
    dir.write("small.dat", "12345");
    const ProcessResult run = runQfx(dir, {"/F", "*.DAT"});
    // Thirteen characters: the field gets no leading blank.
    EXPECT_NE(run.out.find("\n5,368,709,120  "), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("C:\\BIG.DAT\n"), std::string::npos) << run.out;
    EXPECT_EQ(summaryBytes(run.out), kFiveGiB + 5) << run.out;
    EXPECT_EQ(summaryFigure(run.out, "Files: "), 2);
    // Under /F nothing is ever matched.
    EXPECT_EQ(run.exitCode, 2);

    const ProcessResult limited = runQfx(dir, {"/F", "/MIN=4294967296", "*.DAT"});
    EXPECT_EQ(summaryFigure(limited.out, "Files: "), 1) << limited.out;
    EXPECT_EQ(limited.out.find("SMALL.DAT"), std::string::npos);
}

// Reads all 5 GiB: run with QFX_EXPENSIVE_TESTS=1.
TEST(Large, SearchingFiveGiBCountsEveryByte) {
    if (!expensiveTestsWanted()) GTEST_SKIP() << "set QFX_EXPENSIVE_TESTS=1 to read 5 GiB";
    TempDir dir;
    dir.write("big.dat", "");
    ASSERT_EQ(truncate(dir.at("big.dat").c_str(), kFiveGiB), 0);
    const ProcessResult run = runQfx(dir, {"*.DAT", "needle"});
    EXPECT_EQ(summaryBytes(run.out), kFiveGiB) << run.out;
    EXPECT_EQ(summaryFigure(run.out, "Files: "), 1);
    EXPECT_EQ(run.exitCode, 2);
}

}  // namespace
}  // namespace qfx::test
