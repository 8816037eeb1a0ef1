// Binary files: the classification of the first buffer and the cutting of
// text blocks.
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "host/ascii.h"
#include "search/classify.h"
#include "search/extractors.h"
#include "search/read_buffer.h"
#include "search/search_fixture.h"
#include "search/two_paths.h"

namespace qfx::test {
namespace {

// `size` bytes of lines of at most 100 bytes, the last one ending there.
std::string shortLines(size_t size) {
    std::string text;
    while (size - text.size() > 100) text += std::string(99, 'a') + "\n";
    return text + std::string(size - text.size() - 1, 'a') + "\n";
}

std::string repeated(const std::string& text, int times) {
    std::string all;
    for (int i = 0; i < times; ++i) all += text;
    return all;
}

// The file class after opening a file of this content.
FileClass classOf(const std::string& content) {
    SearchSession s;
    s.host.dos.addFile("C:\\F.BIN", content);
    EXPECT_TRUE(openSearchFile(s.program, "F.BIN"));
    const bool binary = s.program.record.readAsBinary;
    closeSearchFile(s.program);
    return binary ? FileClass::Binary : FileClass::Text;
}

TEST(Classify, LineOf134BytesBeforeItsLineFeedMakesBinary) {
    const struct {
        const char* name;
        std::string content;
        FileClass expected;
    } cases[] = {
        {"132 and CR LF", std::string(132, 'a') + "\r\nmore\r\n", FileClass::Text},
        {"133 and CR LF", std::string(133, 'a') + "\r\nmore\r\n", FileClass::Binary},
        {"133 and LF", std::string(133, 'a') + "\nmore\n", FileClass::Text},
        {"134 and LF", std::string(134, 'a') + "\nmore\n", FileClass::Binary},
        // The appended CR LF makes a short last line two bytes longer.
        {"132 without a line end", std::string(132, 'a'), FileClass::Text},
        {"133 without a line end", std::string(133, 'a'), FileClass::Binary},
        {"empty", "", FileClass::Text},
        // Only the first 8192 bytes are looked at.
        {"piece of 134 at the buffer end", shortLines(8192 - 134) + std::string(300, 'b'), FileClass::Text},
        {"piece of 135 at the buffer end", shortLines(8192 - 135) + std::string(300, 'b'), FileClass::Binary},
    };
    for (const auto& c : cases) EXPECT_EQ(classOf(c.content), c.expected) << c.name;
}

TEST(Classify, ExcludedBinaryFileIsClosedAndNotCounted) {
    SearchSession s;
    s.program.settings.excludeBinary = true;
    s.host.dos.addFile("C:\\F.BIN", std::string(300, 'x'));
    s.host.dos.addFile("C:\\F.TXT", "text\r\n");
    EXPECT_TRUE(openSearchFile(s.program, "F.BIN"));
    EXPECT_FALSE(s.program.buffer.fileOpen);
    EXPECT_EQ(s.program.totals.filesSearchedCount, 0u);
    s.searchOne("F.TXT");
    EXPECT_EQ(s.program.totals.filesSearchedCount, 1u);
    EXPECT_EQ(s.host.dos.openHandles(), 0);
}

TEST(Classify, BinaryFileShowsNoContextWindows) {
    SearchSession s;
    s.program.settings.windowRequested = true;
    s.host.dos.addFile("C:\\F.BIN", std::string(300, 'x'));
    s.host.dos.addFile("C:\\F.TXT", "text\r\n");
    s.searchOne("F.BIN");
    EXPECT_FALSE(s.program.windowActive);
    s.searchOne("F.TXT");
    EXPECT_TRUE(s.program.windowActive);
}

// The blocks a buffer holding `data` (the end of a file) is cut into.
std::vector<std::string> blocksOf(SearchSession& s, const std::string& data) {
    Program& p = s.program;
    std::memcpy(p.buffer.bytes, data.data(), data.size());
    p.buffer.dataLength = static_cast<uint16_t>(data.size());
    p.buffer.endOfFile = true;
    p.record = Record{};
    std::vector<std::string> blocks;
    while (extractTextBlock(p)) {
        blocks.emplace_back(reinterpret_cast<const char*>(p.buffer.bytes + p.record.start), p.record.length);
        if (p.record.end >= p.buffer.dataLength) break;
        advanceRecord(p);
    }
    return blocks;
}

TEST(TextBlocks, Cutting) {
    using Blocks = std::vector<std::string>;
    const std::string letters150(150, 'a');
    const struct {
        const char* name;
        const char* string;
        bool graphics;
        std::string data;
        Blocks blocks;
    } cases[] = {
        {"line feeds end blocks, other bytes separate them",
         "zzz",
         false,
         "abc\ndef\x01ghi\x02\x03\njkl\r\n",
         {"abc\n", "def", "ghi", "\n", "jkl\r\n"}},
        {"149 letters and a non-text byte", "zzz", false, std::string(149, 'a') + "\x01", {std::string(149, 'a')}},
        {"150 letters cut before the last", "zzz", false, letters150 + "\x01", {std::string(149, 'a'), "a"}},
        {"a run of search bytes stays whole",
         "QQQQ",
         false,
         std::string(200, 'Q') + "\x01",
         {std::string(150, 'Q'), std::string(50, 'Q')}},
        // The cut falls before the last byte that is not a search byte.
        {"cut behind the last search byte",
         "b",
         false,
         repeated("AB", 100) + "\x01",
         {repeated("AB", 74), repeated("AB", 26)}},
        // Lower-case b is a search byte when case is folded, as the
        // strings are compared.
        {"search bytes tested folded",
         "b",
         false,
         repeated("ab", 100) + "\x01",
         {repeated("ab", 74), repeated("ab", 26)}},
        {"line-drawing bytes separate blocks",
         "zzz",
         false,
         "ab\xC4\xC4"
         "cd\x01",
         {"ab", "cd"}},
        {"line-drawing bytes are text under /G",
         "zzz",
         true,
         "ab\xC4\xC4"
         "cd\x01",
         {"ab\xC4\xC4"
          "cd"}},
        {"179 is never text",
         "zzz",
         true,
         "ab\xB3"
         "cd\x01",
         {"ab", "cd"}},
        {"nothing but non-text bytes", "zzz", false, "\x01\x02\x03", {}},
        // Well-formed UTF-8 is text; a lone byte from 128 is not, nor is an
        // overlong form, a surrogate or a sequence above U+10FFFF.
        {"UTF-8 characters are text",
         "zzz",
         false,
         "ab\xE5\x86\x85\xE6\xA0\xB8 \xC3\xA9\xF0\x9F\x98\x80.\x01",
         {"ab\xE5\x86\x85\xE6\xA0\xB8 \xC3\xA9\xF0\x9F\x98\x80."}},
        {"lone and broken sequences are not",
         "zzz",
         false,
         "a\xE5"
         "b\xA9"
         "c\xC0\xAF"
         "d\xED\xA0\x80"
         "e\xF4\x90\x80\x80"
         "f\xE5\x86"
         "g\n",
         {"a", "b", "c", "d", "e", "f", "g\n"}},
        {"a lead byte that is text under /G begins a sequence",
         "zzz",
         true,
         "\xC3\xA9\xC4\xA9\x01",
         {"\xC3\xA9\xC4\xA9"}},
        {"a line-drawing byte alone stays as /G says", "zzz", true, "a\xC4\xC4\x01\xA9\x01", {"a\xC4\xC4"}},
        // The cut falls before a character, never inside one.
        {"a cut keeps a character whole",
         "zzz",
         false,
         std::string(148, 'a') + "\xE5\x86\x85" + "b\x01",
         {std::string(148, 'a'),
          "\xE5\x86\x85"
          "b"}},
        {"a run of search characters is cut after its last whole one",
         "\xE5\x86\x85",
         false,
         repeated("\xE5\x86\x85", 60) + "\x01",
         {repeated("\xE5\x86\x85", 50), repeated("\xE5\x86\x85", 10)}},
        {"a run of search characters not ending at the 150th byte",
         "\xC3\xA9",
         false,
         std::string("a").append(repeated("\xC3\xA9", 80)).append("\x01"),
         {"a", repeated("\xC3\xA9", 75), repeated("\xC3\xA9", 5)}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SearchSession s;
        if (c.graphics) {
            for (int ch = 180; ch <= 223; ++ch) s.program.textByte[ch] = true;
        }
        s.useStrings({c.string});
        EXPECT_EQ(blocksOf(s, c.data), c.blocks);
    }
}

// Wherever a block is cut, no occurrence of a string (as the strings are
// compared: folded unless case matters) is split by the cut, in either
// case mode.
TEST(TextBlocks, NoCutFallsInsideAnOccurrence) {
    std::mt19937 random(150);
    const char* const strings[] = {"needle", "Ab", "aBa", "QQQQ"};
    for (const bool exact : {false, true}) {
        for (int round = 0; round < 200; ++round) {
            SearchSession s;
            if (exact) {
                s.program.settings.foldCase = false;
                s.program.setFolding(false);
            }
            const char* string = strings[round % 4];
            s.useStrings({string});
            std::string data;
            while (data.size() < 2000) {
                switch (random() % 4) {
                    case 0: data += string; break;
                    case 1: data += "NEEDLE"; break;
                    case 2: data += static_cast<char>("aAbBqQ"[random() % 6]); break;
                    default: data += std::string(random() % 60, "xyz"[random() % 3]);
                }
            }
            data += "\x01";
            size_t at = 0;
            std::vector<size_t> cuts;
            for (const std::string& block : blocksOf(s, data)) {
                at = data.find(block, at) + block.size();
                cuts.push_back(at);
            }
            const uint8_t* fold = s.program.foldTable;
            const size_t length = std::strlen(string);
            for (size_t p = 0; p + length <= data.size(); ++p) {
                bool occurs = true;
                for (size_t k = 0; k < length && occurs; ++k) {
                    const auto folded = fold[static_cast<uint8_t>(data[p + k])];
                    occurs = folded == static_cast<uint8_t>(exact ? string[k] : upperAscii(string[k]));
                }
                if (!occurs) continue;
                for (const size_t cut : cuts) {
                    ASSERT_FALSE(cut > p && cut < p + length)
                        << (exact ? "exact" : "folded") << " round " << round << ": " << string << " at " << p;
                }
            }
        }
    }
}

// A file read as binary whose first line holds the string across the
// 150th byte finds it, whether case is folded or not.
TEST(TextBlocks, MatchAcrossTheCutIsFoundInEitherCaseMode) {
    for (const bool exact : {false, true}) {
        SearchSession s;
        if (exact) {
            s.program.settings.foldCase = false;
            s.program.setFolding(false);
        }
        s.useStrings({"needle"});
        s.searchText(std::string(147, 'x') + "needle" + std::string(10, 'y') + "\n");
        EXPECT_TRUE(s.program.record.readAsBinary);
        EXPECT_EQ(s.program.totals.totalMatchCount, 1u) << (exact ? "exact" : "folded");
    }
}

// UTF-8 documentation with long lines is read in text blocks, and every
// occurrence of a UTF-8 string in it is found, on both paths, whatever
// other strings come with it; a block counts as the same record either way.
TEST(TextBlocks, Utf8TextWithLongLinesFindsEveryOccurrence) {
    const std::string word = "\xE5\x86\x85\xE6\xA0\xB8";  // two CJK characters
    const std::string other = "\xE6\x96\x87\xE6\xA1\xA3\xC3\xA9 ";
    std::mt19937 random(24);
    std::string content;
    size_t occurrences = 0;
    while (content.size() < 60000) {
        std::string line;
        for (size_t k = random() % 120; k > 0; --k) {
            const bool hit = random() % 9 == 0;
            occurrences += hit ? 1 : 0;
            line += hit ? word : random() % 4 == 0 ? std::string("ascii ") : other;
        }
        content += line + "\n";
    }
    SearchSession s;
    s.useStrings({word.c_str()});
    s.searchText(content);
    EXPECT_TRUE(s.program.record.readAsBinary);
    EXPECT_EQ(s.program.totals.totalMatchCount, occurrences);
    for (const std::string& strings : {word, word + ",ascii", "e," + word}) {
        SCOPED_TRACE(strings);
        expectSamePaths({content}, "", "/O=D:\\OUT.TXT /T *.DAT " + strings);
        expectSamePaths({content}, "", "/O=D:\\OUT.TXT /# *.DAT " + strings);
    }
}

// A block that runs into the data end of a full buffer waits for the refill
// with `start` at its first byte; one that ends exactly there is taken.
TEST(TextBlocks, IncompleteBlockKeepsItsStart) {
    SearchSession s;
    Program& p = s.program;
    std::memset(p.buffer.bytes, 1, kBufferSize);
    std::memcpy(p.buffer.bytes + kBufferSize - 3, "abc", 3);
    p.buffer.dataLength = kBufferSize;
    p.buffer.endOfFile = false;
    p.record = Record{};
    EXPECT_FALSE(extractTextBlock(p));
    EXPECT_EQ(p.record.start, kBufferSize - 3);

    p.buffer.bytes[kBufferSize - 1] = '\n';
    p.record = Record{};
    EXPECT_TRUE(extractTextBlock(p));
    EXPECT_EQ(p.record.start, kBufferSize - 3);
    EXPECT_EQ(p.record.end, kBufferSize);
}

// A block ending exactly at the end of a full buffer is searched, printed
// and counted once.
TEST(TextBlocks, BlockEndingAtTheBufferEndCountsOnce) {
    SearchSession s;
    s.useStrings({"key"});
    s.resultsToFile();
    std::string content(300, '\x01');
    content.resize(kBufferSize - 8, '\x01');
    content += "KEY one\n";
    content +=
        "\x01"
        "KEY two\x01";
    s.searchText(content);
    EXPECT_EQ(s.results(), "KEY one\r\nKEY two");
    EXPECT_EQ(s.program.totals.totalRecordCount, 3u);  // and the appended line end
    EXPECT_EQ(s.program.totals.totalMatchCount, 2u);
}

// The refill after a block that ends the buffer keeps nothing: the file's
// last byte, an LF, still ends its last line, so no empty one follows.
TEST(TextBlocks, FileOfOneBufferEndingInLineFeedGainsNoBlock) {
    SearchSession s;
    s.program.settings.combineMode = CombineMode::Nor;
    s.useStrings({"zzz"});
    s.resultsToFile();
    std::string content(300, '\x01');
    content.resize(kBufferSize - 8, '\x01');
    content += "KEY one\n";
    s.searchText(content);
    EXPECT_EQ(s.results(), "KEY one\r\n");
    EXPECT_EQ(s.program.totals.totalRecordCount, 1u);
}

}  // namespace
}  // namespace qfx::test
