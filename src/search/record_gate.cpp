// The record gate: what of a record that is to be shown goes to the output
// (file header, /T, line number, then the window, the first word or the
// record), decided here; the output only prints what it is handed.
#include "search/record_gate.h"

#include <cstring>

#include "core/program.h"
#include "output/output_channel.h"
#include "output/render.h"
#include "search/window.h"

namespace qfx {

namespace {

constexpr uint8_t kSpace = 32;

// Names only: the record up to its first space, unhighlighted, and a line
// end. False when the record holds no space (it is then printed whole).
bool printFirstWord(Program& program, bool& written) {
    const Record& record = program.record;
    const uint8_t* bytes = program.buffer.bytes;
    const void* space = std::memchr(bytes + record.start, kSpace, record.end - record.start);
    if (space == nullptr) return false;
    const size_t length = static_cast<const uint8_t*>(space) - (bytes + record.start);
    written = program.sink->line(program, bytes + record.start, length) && printNewline(program);
    return true;
}

// A text block, or a piece of a line longer than the buffer, is printed
// as blocks are: what follows it on the screen begins a line of its own.
void endBlock(Program& program) {
    if (program.record.readAsBinary || program.record.piece) program.sink->blockEnd(program);
}

// The body of the record gate, the first case that applies.
bool printBody(Program& program) {
    if (program.settings.windowActive) {
        printWindow(program);
        endBlock(program);
        return true;
    }
    if (program.settings.namesOnly) {
        bool written = true;
        if (printFirstWord(program, written)) return written;
    }
    printRecordText(program, program.buffer.bytes);
    endBlock(program);
    return true;
}

}  // namespace

bool fileHeaderDue(const Program& program) { return !program.settings.noFileHeader && !program.render.headerPrinted; }

bool printMatchingRecord(Program& program) {
    const RunSettings& settings = program.settings;
    if (fileHeaderDue(program)) {
        // Under /N the header came when the file was opened.
        if (!settings.namesForNonMatches && !settings.justMatches) printFileHeader(program);
        program.render.headerPrinted = true;
    }
    if (settings.totalsOnly) return true;
    printLineNumber(program);
    // The search loop itself notices when the record reaches the data end.
    return printBody(program);
}

}  // namespace qfx
