// Runs of text go to the plain screen at once: whatever the record holds,
// the bytes shown are those of the byte-by-byte path beside it.
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>

#include "../host/linux/screen_pipes.h"
#include "core/program.h"
#include "host/linux/plain_screen.h"
#include "output/output_channel.h"
#include "support/test_host.h"

namespace qfx::test {
namespace {

// The reference: every run refused, so each byte goes on its own.
class ByteByByteScreen final : public PlainScreen {
public:
    using PlainScreen::PlainScreen;
    bool writeText(const uint8_t*, size_t) override { return false; }
};

struct Printer {
    explicit Printer(bool runs)
        : screen(runs ? std::unique_ptr<PlainScreen>(std::make_unique<PlainScreen>(host.breakLine, setup()))
                      : std::make_unique<ByteByByteScreen>(host.breakLine, setup())),
          program(std::make_unique<Program>(Host{host.dos, *screen})) {
        screen->initialise();
        program->settings.linePrinter = screenLinePrinter;
    }
    PlainSetup setup() const { return PlainSetup{output.writer(), keys.reader(), false}; }
    std::string print(const std::string& record, bool numbered) {
        program->render.lineNumbersActive = numbered;
        program->settings.linePrinter(*program, reinterpret_cast<const uint8_t*>(record.data()), record.size());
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

}  // namespace
}  // namespace qfx::test
