// Line numbers are the numbers of the lines, counted by LF, that hold the
// records' first bytes: in text files, in files read as text blocks from
// the start or from a long line on, across refills, on both paths.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "search/two_paths.h"

namespace qfx::test {
namespace {

// The numbers of the lines holding `word`, as grep -n gives them.
std::vector<uint64_t> grepNumbers(const std::string& content, const std::string& word) {
    std::vector<uint64_t> numbers;
    uint64_t line = 1;
    for (size_t start = 0; start < content.size(); ++line) {
        size_t end = content.find('\n', start);
        if (end == std::string::npos) end = content.size();
        if (content.substr(start, end - start).find(word) != std::string::npos) numbers.push_back(line);
        start = end + 1;
    }
    return numbers;
}

// The numbers printed (the files hold no digits, and under /O a block
// without a line end runs on into the next record).
std::vector<uint64_t> printedNumbers(const std::string& output) {
    std::vector<uint64_t> numbers;
    for (size_t at = output.find_first_of("0123456789"); at != std::string::npos;) {
        const size_t end = output.find_first_not_of("0123456789", at);
        numbers.push_back(std::stoull(output.substr(at, end - at)));
        at = output.find_first_of("0123456789", end);
    }
    return numbers;
}

std::string shortLines(size_t size) {
    std::string text;
    while (text.size() < size) text += "a short line of text\n";
    return text;
}

// Lines of every kind a block cut meets: long ones, ones with bytes that
// are not text, some holding the word once.
std::string mixedLines(std::mt19937& random, size_t size) {
    std::string text;
    while (text.size() < size) {
        std::string line(random() % 400, "abcdefgh "[random() % 9]);
        if (random() % 3 == 0) line.insert(random() % (line.size() + 1), "\x01\x02");
        if (random() % 4 == 0) line.insert(random() % (line.size() + 1), " target ");
        text += line + (random() % 2 == 0 ? "\n" : "\r\n");
    }
    return text;
}

TEST(LineNumbers, AreTheLinesHoldingTheRecordsFirstBytes) {
    std::mt19937 random(523);
    const struct {
        const char* name;
        std::string content;
    } cases[] = {
        {"binary from the first line", "// " + std::string(150, 'w') + "\nint a;\nint target;\n"},
        {"text lines", shortLines(3000) + "int target;\n" + shortLines(20000) + "target\n"},
        {"turned binary at a long line", shortLines(9000) + "int target;\n" + std::string(200, 'x') +
                                             "\nx\ny target\n" + shortLines(9000) + "target\n"},
        {"blocks across refills", mixedLines(random, 40000)},
        {"a line longer than a block holds the word late",
         "x\n" + std::string(700, 'y') + " target\n" + mixedLines(random, 20000)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string tail = "/O=D:\\OUT.TXT /J /# *.DAT target";
        const Outcome outcome = runOnce(flatTree({c.content}), "", tail, {});
        EXPECT_EQ(printedNumbers(outcome.output), grepNumbers(c.content, "target"));
        expectSamePaths({c.content}, "", tail);
        expectSameOnThreads(flatTree({c.content}), "", tail);
    }
}

}  // namespace
}  // namespace qfx::test
