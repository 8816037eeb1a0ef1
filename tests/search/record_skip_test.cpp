// The bulk skip at the places where it must stop and leave the records to
// the exact path: the guard zone, lines and runs at the long-line limit,
// NOR and NAND under /T. Each case must print and count as the reference
// path does.
#include <gtest/gtest.h>

#include <string>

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

}  // namespace
}  // namespace qfx::test
