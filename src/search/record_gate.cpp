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
bool printFirstWord(SearchState& search, bool& written) {
    const Record& record = search.record;
    const uint8_t* bytes = search.buffer.bytes;
    const void* space = std::memchr(bytes + record.start, kSpace, record.end - record.start);
    if (space == nullptr) return false;
    const size_t length = static_cast<const uint8_t*>(space) - (bytes + record.start);
    written = search.sink->line(search, bytes + record.start, length) && printNewline(search);
    return true;
}

// A text block, or a piece of a line longer than the buffer, is printed
// as blocks are: what follows it on the screen begins a line of its own.
void endBlock(SearchState& search) {
    if (search.record.readAsBinary || search.record.piece) search.sink->blockEnd(search);
}

// The body of the record gate, the first case that applies.
bool printBody(SearchState& search) {
    if (search.windowActive) {
        printWindow(search);
        endBlock(search);
        return true;
    }
    if (search.settings.namesOnly) {
        bool written = true;
        if (printFirstWord(search, written)) return written;
    }
    printRecordText(search, search.buffer.bytes);
    endBlock(search);
    return true;
}

}  // namespace

bool fileHeaderDue(const SearchState& search) { return !search.settings.noFileHeader && !search.render.headerPrinted; }

bool printMatchingRecord(SearchState& search) {
    const RunSettings& settings = search.settings;
    if (fileHeaderDue(search)) {
        // Under /N the header came when the file was opened.
        if (!settings.namesForNonMatches && !settings.justMatches) printFileHeader(search);
        search.render.headerPrinted = true;
    }
    if (settings.totalsOnly) return true;
    printLineNumber(search);
    // The search loop itself notices when the record reaches the data end.
    return printBody(search);
}

}  // namespace qfx
