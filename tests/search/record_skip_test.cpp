// The bulk skip at the places where it must stop and leave the records to
// the exact path: the guard zone, lines and runs at the long-line limit,
// NOR and NAND under /T. Each case must print and count as the reference
// path does.
#include "search/record_skip.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "search/matchers.h"
#include "search/string_list.h"
#include "search/two_paths.h"

namespace qfx::test {
namespace {

// Lines of 40 bytes up to `end`, then one line ending exactly there.
std::string linesEndingAt(size_t end) {
    std::string text;
    while (end - text.size() > 80) text += std::string(38, 'f') + "\r\n";
    return text + std::string(end - text.size() - 2, 'g') + "\r\n";
}

TEST(RecordSkip, StopsWhereTheExactPathDecidesOtherwise) {
    const std::string key = "KEY here\r\n";
    const std::string more = std::string(3000, 'h') + "\n";
    const struct {
        const char* name;
        std::string file;
        const char* tail;
    } cases[] = {
        // A line ending in the guard zone waits for the refill, and a
        // window behind it reaches back into it.
        {"guard point", linesEndingAt(7935) + key + linesEndingAt(300), "/W=2,0 *.DAT key"},
        {"guard zone", linesEndingAt(7936) + key + linesEndingAt(300), "/W=2,0 *.DAT key"},
        {"buffer end", linesEndingAt(8192) + key + linesEndingAt(300), "/W=2,0 *.DAT key"},
        {"first line in the zone", std::string(7990, 'a') + "\n" + key, "/A /W=1,0 *.DAT key"},
        // Beyond the first buffer a line of 150 bytes turns the file binary.
        {"149-byte line", linesEndingAt(9000) + std::string(147, 'b') + "\r\n" + key, "*.DAT key"},
        {"150-byte line", linesEndingAt(9000) + std::string(148, 'b') + "\r\n" + key, "*.DAT key"},
        {"long line under /K", linesEndingAt(9000) + more + key, "/K:50 /# *.DAT key"},
        // Text runs of a binary file at the block limit.
        {"runs",
         std::string(200, '\1') + std::string(148, 'r') + "\1" + std::string(149, 'r') + "\1" + std::string(150, 'r') +
             "\2KEY\1",
         "*.DAT key"},
        // NOR prints the first record without a match (the header under
        // /T); after it the rest are counted only.
        {"NOR totals", linesEndingAt(20000) + key, "/M=NOR /T *.DAT key"},
        {"NAND totals", linesEndingAt(20000) + key, "/M=NAND /T *.DAT key,here"},
        {"exactly one buffer", linesEndingAt(8192), "*.DAT key"},
        {"empty", "", "/M=NOR /T *.DAT key"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        expectSamePaths({c.file}, "", std::string("/O=D:\\OUT.TXT ") + c.tail);
    }
}

// Whether the run's strings get a skip step: wildcard patterns by their
// literal runs, strings of any bytes; never where a record without the
// filtered text could still print or count.
TEST(RecordSkip, IsChosenWhereEveryRecordItPassesHoldsNoMatch) {
    const struct {
        bool wild;
        CombineMode mode;
        bool totals;
        std::vector<const char*> strings;
        bool skips;
    } cases[] = {
        {false, CombineMode::Or, false, {"\xE5\x86\x85\xE6\xA0\xB8"}, true},
        {false, CombineMode::Or, false, {"caf\xC3\xA9", "\x01x", "plain"}, true},
        {true, CombineMode::Or, false, {"spin_lock*irqsave"}, true},
        {true, CombineMode::Or, false, {"a*b", "?c?"}, true},
        {true, CombineMode::Or, false, {"a*b", "*"}, false},
        {true, CombineMode::And, false, {"a*b", "*"}, true},
        {true, CombineMode::And, false, {"?", "*"}, false},
        {true, CombineMode::Nor, true, {"a*b"}, true},
        {true, CombineMode::Nand, true, {"a*b", "??"}, false},
        {true, CombineMode::Nor, false, {"a*b"}, false},
    };
    for (const auto& c : cases) {
        TestHost host;
        auto program = host.makeProgram();
        RunSettings& settings = program->settings;
        settings.foldCase = true;
        program->setFolding(true);
        if (c.wild) {
            settings.wildSearch = true;
            settings.recordMatcher = matchWild;
        }
        settings.combineMode = c.mode;
        settings.totalsOnly = c.totals;
        for (const char* text : c.strings) {
            ASSERT_TRUE(appendEntry(*program, reinterpret_cast<const uint8_t*>(text), std::strlen(text)));
        }
        chooseRecordSkipper(*program, false);
        EXPECT_EQ(settings.recordSkipper != skipNothing, c.skips)
            << c.strings[0] << " and " << c.strings.size() - 1 << " more";
        chooseRecordSkipper(*program, true);
        EXPECT_EQ(settings.recordSkipper, skipNothing);
    }
}

// Under AND a record without the longest string holds no match: the skip
// looks for that one alone.
TEST(RecordSkip, UnderAndLooksForTheLongestStringAlone) {
    for (const bool wild : {false, true}) {
        TestHost host;
        auto program = host.makeProgram();
        program->settings.foldCase = true;
        program->setFolding(true);
        program->settings.wildSearch = wild;
        program->settings.combineMode = CombineMode::And;
        for (const char* text : {"ab", "spin_lock", "irqsave"}) {
            ASSERT_TRUE(appendEntry(*program, reinterpret_cast<const uint8_t*>(text), std::strlen(text)));
        }
        chooseRecordSkipper(*program, false);
        const PairFilter& filter = program->skip.oneString;
        ASSERT_EQ(filter.length, 9u);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(filter.string), filter.length), "SPIN_LOCK");
    }
}

// Wildcard and UTF-8 strings where the skip must stop: pieces at the edges
// of the buffer, in a binary file's runs, in a pattern longer than the
// window, under every combination.
TEST(RecordSkip, WildcardAndUtf8StringsPrintAsRecordByRecord) {
    const std::string chinese = "\xE5\x86\x85\xE6\xA0\xB8";
    const std::string key = "spin_lock(x); irqsave " + chinese + " here\r\n";
    const std::string longRun(140, 'k');
    const struct {
        const char* name;
        std::string file;
        std::string tail;
    } cases[] = {
        {"wild guard point", linesEndingAt(7935) + key + linesEndingAt(300), "/L /W=2,0 *.DAT spin_lock*irqsave"},
        {"wild buffer end", linesEndingAt(8192) + key + linesEndingAt(9000) + key, "/L /# *.DAT spin?lock*IRQ*"},
        {"wild AND", linesEndingAt(9000) + key + "spin only\r\n" + key, "/L /M=AND *.DAT spin*,*irq*,*"},
        {"wild NOR totals", linesEndingAt(20000) + key, "/L /M=NOR /T *.DAT spin*lock,g?g"},
        {"wild NAND totals", linesEndingAt(20000) + key, "/L /M=NAND /T *.DAT spin*lock,here"},
        {"wild column", linesEndingAt(9000) + "  spin_lock irqsave\r\n" + key, "/L /C:3 *.DAT spin*irqsave"},
        {"wild long run", linesEndingAt(9000) + longRun + "\r\n" + "x" + longRun + "yz\r\n",
         "/A /L *.DAT " + longRun + "*zzz"},
        {"UTF-8 text", linesEndingAt(9000) + key + linesEndingAt(9000) + chinese + "\n", "/A /# *.DAT " + chinese},
        {"UTF-8 binary", std::string(300, '\1') + std::string(148, 'r') + chinese + "\1" + key + std::string(9, '\xE5'),
         "*.DAT " + chinese + ",r\xE5"},
        {"UTF-8 at the block cut", std::string(200, '\2') + std::string(149, 'r') + "\xE5" + "\2KEY\1", "*.DAT r\xE5"},
        {"UTF-8 many", linesEndingAt(9000) + key + "caf\xC3\xA9\r\n", "/E *.DAT caf\xC3\xA9," + chinese + ",KEY"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        expectSamePaths({c.file}, "", "/O=D:\\OUT.TXT " + c.tail);
    }
}

// A long run of text is cut into blocks before the last byte within the
// limit that begins a character and is no search byte: the skip passes
// the blocks before the next occurrence as cut so, over runs that reach
// across buffers, with the cuts next to search bytes, UTF-8 characters
// and non-text bytes.
TEST(RecordSkip, RunsOfLongBlocksPassAsTheExtractorCutsThem) {
    const std::string chinese = "\xE5\x86\x85\xE6\xA0\xB8";
    std::string json = "[";
    for (int k = 0; json.size() < 30000; ++k) {
        json += "{\"id\":" + std::to_string(k) + ",\"level\":\"" + (k % 37 == 0 ? "error" : "info") + "\"},";
    }
    json += "]\n";
    // Search bytes only, with one other byte at a place of its own.
    const auto searchRun = [](size_t length, size_t other) {
        std::string run(length, 'r');
        run[other] = 'x';
        return run;
    };
    const std::string soh = "\1";
    std::string mixed;
    for (int k = 0; mixed.size() < 20000; ++k) {
        // Few ASCII bytes that are no search bytes: the cuts fall mostly
        // before characters.
        mixed += k % 5 == 0 ? chinese : k % 7 == 0 ? "\xC3\xA9rr" : k % 11 == 0 ? "ERROR" : k % 13 == 0 ? "-" : "roe";
        if (k % 97 == 0) mixed += "\xE5\x86";  // a broken sequence
    }
    const struct {
        const char* name;
        std::string file;
        std::string tail;
    } cases[] = {
        {"JSON", linesEndingAt(9000) + json + json + "last\r\n", "/# *.DAT error"},
        {"JSON, exact", linesEndingAt(300) + json, "/E *.DAT error"},
        {"JSON, totals", json + json, "/T *.DAT error"},
        {"JSON, many strings", json + json, "/T *.DAT error,\"id\":77,zzz"},
        // Every block decided, and each cut by the extractor.
        {"JSON, NOR", json, "/M=NOR /# *.DAT error"},
        {"search bytes only", soh + searchRun(2000, 1000) + "\1error\1" + searchRun(700, 150) + "\2", "*.DAT error"},
        {"a cut on the first byte", soh + searchRun(300, 0) + searchRun(300, 149) + "\1error\1", "*.DAT error"},
        {"non-text at the limit", soh + std::string(149, 'e') + "\2" + std::string(400, 'o') + "\2error\1",
         "*.DAT error"},
        {"UTF-8 at the cuts", soh + mixed + "error" + mixed + "\1", "/# *.DAT error"},
        {"UTF-8 string", soh + mixed + "\1", "*.DAT " + std::string("\xC3\xA9rr")},
        {"UTF-8 string, many", soh + mixed + "\1", "/T *.DAT " + chinese + ",ERROR"},
        {"a run to the end of the file", soh + mixed, "*.DAT ERROR"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        expectSamePaths({c.file}, "", "/O=D:\\OUT.TXT " + c.tail);
    }
}

// Under /A a line longer than the buffer is searched in pieces: those
// before the next occurrence are passed as the exact path takes them, at
// the start of the line, in its middle and at its end, with windows and
// line numbers around them.
TEST(RecordSkip, PiecesOfLongLinesPassAsTheyAreTaken) {
    std::string json = "[";
    for (int k = 0; json.size() < 60000; ++k) {
        json += "{\"id\":" + std::to_string(k) + ",\"level\":\"" + (k % 400 == 0 ? "error" : "info") + "\"},";
    }
    json += "]\r\n";
    // Search bytes only: the piece is the whole buffer.
    const std::string dense = std::string(30000, 'r') + "error\n";
    const std::string lines = linesEndingAt(9000);
    const struct {
        const char* name;
        std::string file;
        const char* tail;
    } cases[] = {
        {"JSON", json + lines + json, "/A /T *.DAT error"},
        {"JSON, line numbers", lines + json + "error\n", "/A /# *.DAT error"},
        {"JSON, windows", lines + json + lines + "error\r\n" + json, "/A /W=2,2 *.DAT error"},
        {"JSON, many strings", json + json, "/A /T *.DAT error,zzz,\"id\":99"},
        {"JSON, AND", json + json, "/A /M=AND /T *.DAT error,info"},
        {"JSON, no end", json.substr(0, 50000), "/A /T *.DAT error"},
        {"search bytes only", dense + dense, "/A /T *.DAT error"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        expectSamePaths({c.file}, "", std::string("/O=D:\\OUT.TXT ") + c.tail);
    }
}

// With one string the plain matcher asks the skip's filter where the
// string occurs: each match counted and highlighted as the byte-by-byte
// scan finds it, overlapping runs of it taken left to right, a match at a
// record's end, in a column, under AND beside another string, across a
// long line's pieces and in the blocks of binary data.
TEST(RecordSkip, OneStringMatchesAsThePlainScanFindsThem) {
    const std::string lines = linesEndingAt(9000);
    const std::string dense = std::string(20000, 'e') + "\n";
    const struct {
        const char* name;
        std::string file;
        const char* tail;
    } cases[] = {
        {"overlapping runs", lines + "aaaaa aAaA aaa\r\n" + lines + "xaaaa\n", "/# *.DAT aaa"},
        {"at the record's end", lines + "key\r\nkey\nKEYkey", "*.DAT key"},
        {"exact", lines + "Key key KEY kEy\r\n", "/E *.DAT key"},
        {"column", lines + "  key key\r\nkey  key\r\n", "/C:3 *.DAT key"},
        {"AND", lines + "key lock key\r\nkey\r\nlock\r\n", "/M=AND *.DAT key,lock"},
        {"pieces of a long line", dense + lines + dense, "/A /T *.DAT eee"},
        {"pieces, printed", dense.substr(0, 12000) + "\n", "/A *.DAT ee"},
        {"binary blocks", std::string(200, '\1') + std::string(400, 'e') + "\1" + lines, "*.DAT eee"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        expectSamePaths({c.file}, "", std::string("/O=D:\\OUT.TXT ") + c.tail);
    }
}

}  // namespace
}  // namespace qfx::test
