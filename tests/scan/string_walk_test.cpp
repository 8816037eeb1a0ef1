// The walks up to one string: the records before its first occurrence
// pass, and every vector form gives what the search and then the count
// give.
#include "scan/string_walk.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "scan/scan_levels.h"

namespace qfx::test {
namespace {

TEST(StringWalk, PassesTheRecordsBeforeTheFirstOccurrence) {
    const std::string string = "PRINTK";
    PairFilter filter;
    buildPairFilter(filter, bytesOf(string), string.size(), true);
    const TextClasses classes = defaultClasses();
    const struct {
        std::string text;
        size_t limit, lines, lineResume, blocks, blockResume;
    } cases[] = {
        {"ab\ncd printk\nef\n", 17, 1, 3, 1, 3},  {"ab\ncd\nef\n", 9, 3, 9, 3, 9},
        {"ab\ncd\nef\n", 5, 1, 3, 3, 9},           // lines stop at the limit, blocks at the data end
        {"ab\x01printk\x02", 10, 0, 0, 1, 2},      // a block ends before a non-text byte
        {"ab\ncd\nprin\ntk\n", 14, 4, 14, 4, 14},  // no occurrence across a line end
    };
    for (const auto& c : cases) {
        const uint8_t* bytes = bytesOf(c.text);
        std::vector<ScanKernels> levels = vectorLevels();
        levels.push_back(kernelsFor(SimdLevel::Scalar));
        for (const ScanKernels& kernels : levels) {
            const RecordRun lines = kernels.passLinesToString(filter, bytes, 0, c.limit, c.text.size(), 150);
            EXPECT_EQ(lines.records, c.lines) << levelName(kernels) << " " << c.text;
            EXPECT_EQ(lines.resume, c.lineResume) << levelName(kernels) << " " << c.text;
            const RecordRun blocks = kernels.passBlocksToString(filter, classes, bytes, 0, c.text.size(), 149);
            EXPECT_EQ(blocks.records, c.blocks) << levelName(kernels) << " " << c.text;
            EXPECT_EQ(blocks.resume, c.blockResume) << levelName(kernels) << " " << c.text;
        }
    }
}

// Strings cut from the text, so that they occur; limits and data ends
// anywhere, near the string's length and the chunks' width included.
TEST(StringWalk, VectorFormsGiveTheScalarResults) {
    const TextClasses classes = defaultClasses();
    std::mt19937 random(1993);
    // The last: UTF-8 lead and continuation bytes, whole and broken
    // sequences of every length among them.
    const std::string alphabets[] = {
        "abcdefgh \n", "printkPRINTK \n\t", std::string("ab\n\x01\x02\xfe\r k", 9),
        std::string("a \n\x01\xC3\xA9\xE5\x86\x85\xE0\xA0\xED\x9F\xF0\x90\xF4\x8F\x80\xBF\xC1")};
    // Every alphabet with and without folding, each on lines of any length
    // and on lines that stop at the long-line limit.
    for (int round = 0; round < 2000; ++round) {
        const bool fold = round % 2 == 0;
        const std::vector<uint8_t> text = randomBytes(random, 100 + random() % 8100, alphabets[round / 2 % 4]);
        const size_t length = 1 + random() % 10;
        std::string string(reinterpret_cast<const char*>(text.data()) + random() % (text.size() - length), length);
        if (fold) {
            for (char& ch : string) ch = ch >= 'a' && ch <= 'z' ? static_cast<char>(ch - 32) : ch;
        }
        PairFilter filter;
        buildPairFilter(filter, bytesOf(string), string.size(), fold);
        const size_t dataEnd = text.size() - random() % 70;
        const size_t from = random() % 300 % dataEnd;
        // A record may start beyond the limit (a long line taken whole).
        const size_t limit = round % 10 == 0 ? from - from % 7 : from + random() % (dataEnd - from + 1);
        const size_t longLine = round / 8 % 2 == 0 ? 0 : 150;
        const RecordRun lines = passLinesToStringScalar(filter, text.data(), from, limit, dataEnd, longLine);
        const RecordRun blocks = passBlocksToStringScalar(filter, classes, text.data(), from, dataEnd, 149);
        for (const ScanKernels& kernels : vectorLevels()) {
            const RecordRun vectorLines =
                kernels.passLinesToString(filter, text.data(), from, limit, dataEnd, longLine);
            ASSERT_EQ(vectorLines.records, lines.records) << levelName(kernels) << " round " << round;
            ASSERT_EQ(vectorLines.resume, lines.resume) << levelName(kernels) << " round " << round;
            const RecordRun vectorBlocks = kernels.passBlocksToString(filter, classes, text.data(), from, dataEnd, 149);
            ASSERT_EQ(vectorBlocks.records, blocks.records) << levelName(kernels) << " round " << round;
            ASSERT_EQ(vectorBlocks.resume, blocks.resume) << levelName(kernels) << " round " << round;
        }
    }
}

}  // namespace
}  // namespace qfx::test
