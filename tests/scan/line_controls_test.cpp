// The line-control scan stops where the byte-by-byte scan stops, at every
// offset and length, whatever bytes below 14 stand around the controls.
#include "scan/line_controls.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "scan/scan_levels.h"

namespace qfx::test {
namespace {

TEST(LineControls, VectorScanStopsWhereTheByteScanStops) {
    std::mt19937 random(26);
    for (int round = 0; round < 2000; ++round) {
        // Sparse controls among other low bytes, so both the chunks that
        // hold none and the candidates that are none are passed over.
        const std::vector<uint8_t> text =
            randomBytes(random, 1 + random() % 120,
                        round % 2 == 0 ? "abcdefghijklmnopqrstuvwxyz\x01\x0b\x0c\x0e\xff\x07"
                                       : "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOP\x08\x09\x0a\x0d");
        const size_t from = random() % text.size();
        const size_t limit = from + random() % (text.size() - from + 1);
        ASSERT_EQ(findLineControl(text.data(), from, limit), findLineControlScalar(text.data(), from, limit))
            << "round " << round;
    }
}

TEST(LineControls, AreTheBytesThePrinterMovesTheColumnFor) {
    for (int ch = 0; ch < 256; ++ch) {
        const bool control = ch == 7 || ch == 8 || ch == 9 || ch == 10 || ch == 13;
        EXPECT_EQ(isLineControl(static_cast<uint8_t>(ch)), control) << ch;
    }
}

}  // namespace
}  // namespace qfx::test
