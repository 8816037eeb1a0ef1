// The search on every core where the run is short of something: a reader
// slower than the search, few descriptors, few threads, little memory.
// Each must print what one thread prints.
#include <unistd.h>

#include <string>

#include "e2e/e2e.h"

namespace qfx::test {
namespace {

// Files of about 36 KB of output each fill a searching thread's ring while
// the reader of the output takes a line at a time: the thread waits for
// room again and again, the main thread for the thread's next file.
TEST(EveryCore, ASlowReaderGetsWhatOneThreadGives) {
    TempDir dir;
    std::string text;
    for (int i = 0; i < 1200; ++i) text += "needle on line " + std::to_string(i) + " of the file\n";
    for (int i = 0; i < 24; ++i) dir.write(std::to_string(100 + i) + ".txt", text);
    const std::string slowReader = " /N '*.TXT' needle | while IFS= read -r line; do printf '%s\\n' \"$line\"; done";
    const ProcessResult one = runShell(dir, "QFX_THREADS=1 \"$0\"" + slowReader);
    ASSERT_EQ(summaryFigure(one.out, "Files: "), 24) << one.out.substr(0, 2000);
    for (const char* threads : {"2", "3"}) {
        const ProcessResult many = runShell(dir, std::string("QFX_THREADS=") + threads + " \"$0\"" + slowReader);
        EXPECT_EQ(many.exitCode, 0);
        EXPECT_EQ(withoutTimes(many.out), withoutTimes(one.out)) << threads << " threads";
    }
}

}  // namespace
}  // namespace qfx::test
