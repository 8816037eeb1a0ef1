// The live output channel as a sink: each report goes out at once, through
// the line printer, the screen, the status line and the keyboard polls of
// the program it belongs to, whose search state is the one reporting.
#include "core/abort.h"
#include "core/output_sink.h"
#include "core/program.h"
#include "output/paging.h"
#include "output/recording.h"
#include "output/render.h"

namespace qfx {

void LiveOutput::poll(SearchState&, bool pause) {
    if (pause) {
        pollAndPause(program_);
    } else {
        pollKeyboard(program_);
    }
}

bool LiveOutput::line(SearchState&, const uint8_t* bytes, size_t count) {
    return program_.settings.linePrinter(program_, bytes, count);
}

bool LiveOutput::record(SearchState&, const uint8_t* base) { return showRecordText(program_, base); }

void LiveOutput::lineNumber(SearchState&, uint64_t number) { writeLineNumber(program_, number); }

void LiveOutput::lineNumbersActive(SearchState&, bool on) { program_.render.lineNumbersActive = on; }

void LiveOutput::blockEnd(SearchState&) { endBlockLine(program_); }

void LiveOutput::screenText(SearchState&, const char* text) { program_.screen.writeString(text); }

void LiveOutput::screenNewline(SearchState&) { program_.screen.writeString("\r\n"); }

void LiveOutput::fileName(SearchState&, const char* name) { showFileName(program_, name); }

void LiveOutput::fileSize(SearchState&, uint64_t size) { program_.totals.addFileSize(size); }

void LiveOutput::limitFailure(SearchState&, uint16_t checkId) {
    stopRecording(program_);
    failLimit(program_, checkId);
}

}  // namespace qfx
