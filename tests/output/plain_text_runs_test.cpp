// Runs of text go to the plain screen at once: whatever the record holds,
// the bytes shown are those of the byte-by-byte path beside it.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "../host/linux/screen_pipes.h"
#include "core/program.h"
#include "host/linux/plain_screen.h"
#include "output/output_channel.h"
#include "output/render.h"
#include "support/test_host.h"

namespace qfx::test {
namespace {

// The reference: every run refused, so each byte goes on its own.
class ByteByByteScreen final : public PlainScreen {
public:
    using PlainScreen::PlainScreen;
    bool writeText(const uint8_t*, size_t) override { return false; }
    bool writeLineEnd() override { return false; }
    size_t writeLine(const uint8_t*, size_t) override { return 0; }
};

struct Printer {
    // The reference also keeps every highlight span apart.
    explicit Printer(bool runs)
        : screen(runs ? std::unique_ptr<PlainScreen>(std::make_unique<PlainScreen>(host.breakLine, setup()))
                      : std::make_unique<ByteByByteScreen>(host.breakLine, setup())),
          program(std::make_unique<Program>(Host{host.dos, *screen})) {
        screen->initialise();
        program->settings.linePrinter = screenLinePrinter;
        program->settings.referencePath = !runs;
    }
    PlainSetup setup() const { return PlainSetup{output.writer(), keys.reader(), false}; }
    std::string print(const std::string& record, bool numbered) {
        program->render.lineNumbersActive = numbered;
        program->settings.linePrinter(*program, reinterpret_cast<const uint8_t*>(record.data()), record.size());
        screen->flush();
        return output.drain();
    }

    // A record as the live channel writes it: its number, then [start,
    // end) of `bytes` with the spans highlighted, bracketed when
    // `brackets`.
    std::string printRecord(const std::string& bytes, size_t start, size_t end, const std::vector<MatchSpan>& spans,
                            uint64_t number, bool brackets) {
        RunSettings& settings = program->settings;
        settings.bracketOpen = brackets ? '[' : 0;
        settings.bracketClose = brackets ? ']' : 0;
        settings.lineNumberWidth = 4;
        program->record.start = static_cast<uint16_t>(start);
        program->record.end = static_cast<uint16_t>(end);
        std::copy(spans.begin(), spans.end(), program->match.spans);
        program->match.spanCount = static_cast<uint16_t>(spans.size());
        program->render.lineNumbersActive = number != 0;
        if (number != 0) writeLineNumber(*program, number);
        showRecordText(*program, reinterpret_cast<const uint8_t*>(bytes.data()));
        screen->flush();
        return output.drain();
    }

    Pipe output;
    Pipe keys;
    TestHost host;
    std::unique_ptr<PlainScreen> screen;
    std::unique_ptr<Program> program;
};

TEST(PlainTextRuns, ShowWhatTheBytesShowOneByOne) {
    // Text, the bytes the printer moves the column for, and bytes that
    // pass as text though they are no glyphs.
    const std::string alphabet = std::string("aZ ~\t\r\n\b\a\x1b\xff", 11) + std::string(1, '\0');
    Printer runs(true);
    Printer reference(false);
    std::mt19937 random(7);
    for (int record = 0; record < 3000; ++record) {
        std::string bytes(random() % 40, ' ');
        // Long runs of text as well as mixtures.
        const bool mostlyText = random() % 2 == 0;
        for (char& ch : bytes) {
            ch = mostlyText && random() % 8 != 0 ? static_cast<char>('a' + random() % 26)
                                                 : alphabet[random() % alphabet.size()];
        }
        const bool numbered = random() % 3 == 0;
        ASSERT_EQ(runs.print(bytes, numbered), reference.print(bytes, numbered))
            << testing::PrintToString(bytes) << " after " << record << " records";
    }
}

// Line ends that meet across two calls of the line printer: a CR left
// pending before a CR LF, a CR LF right after a line end, TABs after text
// of the call before, a line end held for the leading one.
TEST(PlainTextRuns, LineEndsAcrossCallsAsTheBytesOneByOne) {
    const std::vector<std::vector<std::string>> cases = {
        {"a\r", "\r\nb\n"}, {"a\n", "\r\n", "\r\n"}, {"ab", "\tc\t\td\r\n"}, {"\r", "\r", "\r\n"},
        {"x\r\n", "\ty\n"}, {"\n\n", "\t\n"},        {"a\rb\r\n", "\r\n"},   {"abc\t", "\r\n\t"},
    };
    for (const bool held : {false, true}) {
        for (const auto& calls : cases) {
            Printer runs(true);
            Printer reference(false);
            std::string shown;
            std::string expected;
            if (held) {
                runs.screen->holdLeadingLineEnd();
                reference.screen->holdLeadingLineEnd();
                shown += runs.print("\n", false);
                expected += reference.print("\n", false);
            }
            for (const std::string& call : calls) {
                shown += runs.print(call, false);
                expected += reference.print(call, false);
            }
            EXPECT_EQ(shown, expected) << testing::PrintToString(calls) << (held ? " after a held line end" : "");
        }
    }
}

// Whole records: TABs at every column, control bytes, a CR inside the line,
// highlighted spans with and without brackets, numbered and not.
TEST(PlainTextRuns, ShowWholeRecordsAsTheBytesOneByOne) {
    const std::string alphabet = std::string("ab \t\t\r\b\a\x1b\x0b\xe9", 11) + std::string(1, '\0');
    Printer runs(true);
    Printer reference(false);
    std::mt19937 random(26);
    for (int record = 0; record < 3000; ++record) {
        std::string bytes(1 + random() % 60, ' ');
        for (char& ch : bytes) {
            ch = random() % 3 != 0 ? static_cast<char>('a' + random() % 26) : alphabet[random() % alphabet.size()];
        }
        // Most records end their line; some run on into the next.
        if (random() % 4 != 0) bytes += random() % 2 == 0 ? "\n" : "\r\n";
        // Spans overlap, touch, and now and then reach past the record's
        // end into the bytes after it.
        const size_t end = random() % 5 == 0 ? bytes.size() - random() % (bytes.size() / 2 + 1) : bytes.size();
        std::vector<MatchSpan> spans;
        for (size_t at = random() % 8; at < bytes.size() && spans.size() < 20; at += random() % 10) {
            const size_t length = std::min<size_t>(1 + random() % 5, bytes.size() - at);
            spans.push_back({static_cast<uint16_t>(at), static_cast<uint16_t>(length)});
        }
        const uint64_t number = random() % 3 == 0 ? 0 : 1 + random() % 200000;
        const bool brackets = random() % 2 == 0;
        ASSERT_EQ(runs.printRecord(bytes, 0, end, spans, number, brackets),
                  reference.printRecord(bytes, 0, end, spans, number, brackets))
            << testing::PrintToString(bytes) << " after " << record << " records";
    }
}

}  // namespace
}  // namespace qfx::test
