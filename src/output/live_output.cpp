// The live output channel as a sink: each report goes out at once, through
// the line printer, the screen, the status line and the keyboard polls.
#include "core/output_sink.h"
#include "core/program.h"
#include "output/paging.h"
#include "output/render.h"

namespace qfx {

namespace {

class LiveOutput final : public OutputSink {
public:
    constexpr LiveOutput() = default;

    void poll(Program& program, bool pause) override {
        if (pause) {
            pollAndPause(program);
        } else {
            pollKeyboard(program);
        }
    }
    bool line(Program& program, const uint8_t* bytes, size_t count) override {
        return program.settings.linePrinter(program, bytes, count);
    }
    bool record(Program& program, const uint8_t* base) override { return showRecordText(program, base); }
    void lineNumber(Program& program, uint64_t number) override { writeLineNumber(program, number); }
    void lineNumbersActive(Program& program, bool on) override { program.render.lineNumbersActive = on; }
    void blockEnd(Program& program) override { endBlockLine(program); }
    void screenText(Program& program, const char* text) override { program.screen.writeString(text); }
    void screenNewline(Program& program) override { program.screen.writeString("\r\n"); }
    void fileName(Program& program, const char* name) override { showFileName(program, name); }
    void fileSize(Program& program, uint64_t size) override { program.totals.addFileSize(size); }
    // Nothing was kept back: the failure follows at once.
    void limitFailure(Program&, uint16_t) override {}
};

// Holds no state: one for every program and thread.
constinit LiveOutput live;

}  // namespace

OutputSink& liveOutput() { return live; }

}  // namespace qfx
