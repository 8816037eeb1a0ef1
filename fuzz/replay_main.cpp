// Runs a fuzz target once on every seed input of its folder, one test per
// seed, so the targets build and hold in every test run. Long runs that
// grow the corpus use fuzz/run.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

std::vector<std::string> seedNames() {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(QFX_SEED_DIR)) {
        if (entry.is_regular_file()) names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

class Seed : public testing::TestWithParam<std::string> {};

TEST_P(Seed, Holds) {
    std::ifstream file(std::string(QFX_SEED_DIR) + "/" + GetParam(), std::ios::binary);
    ASSERT_TRUE(file) << GetParam();
    const std::string bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    // A broken invariant aborts the process, which fails this test.
    LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

// Seed names are letters and digits, usable as test names as they are.
INSTANTIATE_TEST_SUITE_P(Fuzz, Seed, testing::ValuesIn(seedNames()),
                         [](const testing::TestParamInfo<std::string>& info) { return info.param; });

}  // namespace
