// The bulk line and block counters: the scalar forms on the cases that
// matter, and every vector form against the scalar one on seeded data.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <random>
#include <string>

#include "scan/pair_filter.h"
#include "scan/scan_kernels.h"
#include "scan/scan_levels.h"
#include "scan/string_walk.h"

namespace qfx::test {
namespace {

// The fields are the text, the start, the limit (exclusive), the longLine bound, then the expected
// count and the offset after the last line passed. Without a complete line, resume stays at the
// start. The length includes the LF and the bound itself is already too long: with 150, a line of
// 149 bytes passes and one of 150 stops the run in front of it. A longLine of 0 turns the bound
// off.
TEST(LineCounter, PassesWholeLinesUpToTheLimitAndStopsBeforeALongOne) {
    const std::string long149 = std::string(148, 'a') + "\n";
    const std::string long150 = std::string(149, 'a') + "\n";
    const struct {
        std::string text;
        size_t from, limit, longLine, records, resume;
    } cases[] = {
        {"ab\ncd\r\nef", 0, 9, 0, 2, 7},
        {"ab\ncd\r\nef", 0, 6, 0, 1, 3},  // the LF at 6 lies at the limit
        {"ab\ncd\r\nef", 3, 9, 0, 1, 7},
        {"no line end", 0, 11, 150, 0, 0},
        {"a\n" + long149 + "b\n", 0, 153, 150, 3, 153},
        {"a\n" + long150 + "b\n", 0, 154, 150, 1, 2},
        {"a\n" + long150 + "b\n", 0, 154, 0, 3, 154},
    };
    for (const auto& c : cases) {
        const RecordRun run = passLinesScalar(bytesOf(c.text), c.from, c.limit, c.longLine);
        EXPECT_EQ(run.records, c.records) << c.text.substr(0, 20) << " limit " << c.limit;
        EXPECT_EQ(run.resume, c.resume) << c.text.substr(0, 20) << " limit " << c.limit;
    }
}

TEST(BlockCounter, PassesBlocksAsTheExtractorCutsThem) {
    const TextClasses classes = defaultClasses();
    const std::string tail = "abc\ndef\x01ghi\x02\x03\njkl";
    const std::string run148 = std::string(148, 'q') + "\x01" + "b\x02";
    const std::string run149 = "a\x01" + std::string(149, 'q') + "\x01";
    const struct {
        std::string text;
        size_t limit, records, resume;
    } cases[] = {
        // abc LF, def, ghi, a lone LF; jkl has not ended.
        {tail, tail.size(), 4, 14},
        // def ends only when the byte after it is seen.
        {tail, 7, 1, 4},
        {tail, 8, 2, 7},
        {"\x01\x02\x03", 3, 0, 0},
        {run148, run148.size(), 2, 150},
        {run149, run149.size(), 1, 1},
        // UTF-8 is text; whether a byte begins a sequence the limit cuts
        // off cannot be told, so the walk stops before it.
        {"ab\xC3\xA9"
         "c\x01"
         "d\x02",
         8, 2, 7},
        {"ab\xE5\x86", 4, 0, 0},
        {"ab\x01\xE5", 4, 1, 2},
    };
    for (const auto& c : cases) {
        const RecordRun run = passBlocksScalar(classes, bytesOf(c.text), 0, c.limit, 149);
        EXPECT_EQ(run.records, c.records) << c.text.substr(0, 20) << " limit " << c.limit;
        EXPECT_EQ(run.resume, c.resume) << c.text.substr(0, 20) << " limit " << c.limit;
    }
}

TEST(BlockCounter, TextTablesOfManyRangesAndNibblesAgree) {
    // A table of scattered text bytes (more ranges than the range form
    // holds) and one of high bytes.
    bool scattered[256] = {};
    bool high[256] = {};
    for (int ch = 0; ch < 256; ch += 3) scattered[ch] = true;
    scattered[10] = true;
    for (int ch = 10; ch < 256; ch += 1) high[ch] = ch == 10 || ch >= 180;
    std::mt19937 random(7);
    for (const bool* table : {static_cast<const bool*>(scattered), static_cast<const bool*>(high)}) {
        TextClasses classes;
        buildTextClasses(classes, table);
        std::vector<uint8_t> bytes(4096);
        for (uint8_t& byte : bytes) byte = static_cast<uint8_t>(random());
        const RecordRun expected = passBlocksScalar(classes, bytes.data(), 0, bytes.size(), 149);
        for (const ScanKernels& kernels : vectorLevels()) {
            const RecordRun run = kernels.passBlocks(classes, bytes.data(), 0, bytes.size(), 149);
            EXPECT_EQ(run.records, expected.records) << levelName(kernels);
            EXPECT_EQ(run.resume, expected.resume) << levelName(kernels);
        }
        // Long runs of the table's ASCII text, LF among its bytes, each
        // ended by some other byte.
        std::vector<uint8_t> ascii;
        for (int ch = 0; ch < 128; ++ch) {
            if (table[ch]) ascii.push_back(static_cast<uint8_t>(ch));
        }
        for (uint8_t& byte : bytes) {
            byte = random() % 200 == 0 ? static_cast<uint8_t>(random()) : ascii[random() % ascii.size()];
        }
        for (size_t from = 0; from < bytes.size(); from += 1 + random() % 50) {
            const size_t limit = from + random() % (bytes.size() - from + 1);
            for (const ScanKernels& kernels : vectorLevels()) {
                ASSERT_EQ(kernels.asciiTextEnd(classes, bytes.data(), from, limit),
                          asciiTextEndScalar(classes, bytes.data(), from, limit))
                    << levelName(kernels) << " from " << from;
            }
        }
    }
}

// Lines and blocks of every length near the limits, random stretches.
TEST(Counters, VectorFormsGiveTheScalarResults) {
    const TextClasses classes = defaultClasses();
    std::mt19937 random(1992);
    // The last: UTF-8 lead and continuation bytes, whole and broken
    // sequences of every length among them.
    const std::string alphabets[] = {
        "abcdefgh \n", "abcdefghijklmnopqrstuvwxyz0123456789 \t\r\n", std::string("ab\n\x01\x02\xfe\r", 7),
        std::string("a \n\x01\xC3\xA9\xE5\x86\x85\xE0\xA0\xED\x9F\xF0\x90\xF4\x8F\x80\xBF\xC1")};
    for (int round = 0; round < 800; ++round) {
        const std::vector<uint8_t> bytes = randomBytes(random, 8194, alphabets[round % 4]);
        const size_t from = random() % 300;
        const size_t limit = from + random() % (bytes.size() - from + 1);
        const size_t longLine = round % 2 == 0 ? 150 : 0;
        const RecordRun lines = passLinesScalar(bytes.data(), from, limit, longLine);
        const RecordRun blocks = passBlocksScalar(classes, bytes.data(), from, limit, 149);
        for (const ScanKernels& kernels : vectorLevels()) {
            const RecordRun vectorLines = kernels.passLines(bytes.data(), from, limit, longLine);
            ASSERT_EQ(vectorLines.records, lines.records) << levelName(kernels) << " round " << round;
            ASSERT_EQ(vectorLines.resume, lines.resume) << levelName(kernels) << " round " << round;
            const RecordRun vectorBlocks = kernels.passBlocks(classes, bytes.data(), from, limit, 149);
            ASSERT_EQ(vectorBlocks.records, blocks.records) << levelName(kernels) << " round " << round;
            ASSERT_EQ(vectorBlocks.resume, blocks.resume) << levelName(kernels) << " round " << round;
            ASSERT_EQ(kernels.asciiTextEnd(classes, bytes.data(), from, limit),
                      asciiTextEndScalar(classes, bytes.data(), from, limit))
                << levelName(kernels) << " round " << round;
        }
    }
}

// Every lead byte with second, third and fourth bytes at the edges of the
// ranges that make a sequence well formed, at the places of a chunk where
// a sequence runs into the next one or into the end of what may be read,
// alone and with the walk to a string that does not occur.
TEST(Counters, VectorFormsTellEverySequenceAsTheScalarOne) {
    const TextClasses classes = defaultClasses();
    const std::string absentString = "zq";  // the filter points into it
    PairFilter absent;
    buildPairFilter(absent, bytesOf(absentString), absentString.size(), false);
    const uint8_t seconds[] = {0x7F, 0x80, 0x8F, 0x90, 0x9F, 0xA0, 0xBF, 0xC0};
    const uint8_t thirds[] = {0x80, 0xBF, 0x41, 0xC2};
    const uint8_t fourths[] = {0x80, 0x41};
    std::vector<std::vector<uint8_t>> sequences;
    for (int lead = 0x80; lead <= 0xFF; ++lead) {
        for (uint8_t second : seconds) {
            for (size_t t = 0; t < (lead >= 0xE0 ? std::size(thirds) : 1); ++t) {
                for (size_t f = 0; f < (lead >= 0xF0 ? std::size(fourths) : 1); ++f) {
                    sequences.push_back({static_cast<uint8_t>(lead), second, thirds[t], fourths[f]});
                }
            }
        }
    }
    // Text with a byte that is not every 16, so that blocks stay short and
    // whether a sequence joins its neighbours shows in the count.
    std::vector<uint8_t> base(200);
    for (size_t i = 0; i < base.size(); ++i) base[i] = i % 16 == 15 ? 0x01 : 'a';
    const size_t places[] = {58, 60, 61, 62, 63, 64, 65, 122, 124, 125, 126, 127, 128};
    for (const std::vector<uint8_t>& sequence : sequences) {
        for (size_t at : places) {
            std::vector<uint8_t> bytes = base;
            std::copy(sequence.begin(), sequence.end(), bytes.begin() + static_cast<std::ptrdiff_t>(at));
            for (size_t limit : {bytes.size(), at + 1, at + 2, at + 3, at + 4, at + 6}) {
                const RecordRun blocks = passBlocksScalar(classes, bytes.data(), 0, limit, 149);
                const RecordRun toString = passBlocksToStringScalar(absent, classes, bytes.data(), 0, limit, 149);
                for (const ScanKernels& kernels : vectorLevels()) {
                    const RecordRun run = kernels.passBlocks(classes, bytes.data(), 0, limit, 149);
                    const RecordRun walk = kernels.passBlocksToString(absent, classes, bytes.data(), 0, limit, 149);
                    const auto where = [&] {
                        char text[64];
                        std::snprintf(text, sizeof text, "%s: %02X %02X %02X %02X at %zu, limit %zu",
                                      levelName(kernels), sequence[0], sequence[1], sequence[2], sequence[3], at,
                                      limit);
                        return std::string(text);
                    };
                    ASSERT_EQ(run.records, blocks.records) << where();
                    ASSERT_EQ(run.resume, blocks.resume) << where();
                    ASSERT_EQ(walk.records, toString.records) << where();
                    ASSERT_EQ(walk.resume, toString.resume) << where();
                }
            }
        }
    }
}

}  // namespace
}  // namespace qfx::test
