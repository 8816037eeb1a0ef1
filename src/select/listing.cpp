// The lines of the file listing: one per selected file, a subtotal per
// directory, a total per top directory.
#include "select/listing.h"

#include <cstdio>
#include <cstring>

#include "core/match_state.h"
#include "core/program.h"
#include "host/packed_time.h"
#include "output/output_channel.h"
#include "output/render.h"
#include "output/shown_paths.h"
#include "output/summary.h"

namespace qfx {

namespace {

// The current drive and directory, X:\DIR\ form; empty when the host
// cannot tell.
void currentDirectoryText(Program& program, char* out) {
    if (!program.dos.currentDirectory(0, out)) out[0] = '\0';
}

// A size figure, two blanks and the current directory without its closing
// backslash (X:\ for a root).
void printTotalLine(Program& program, uint64_t total) {
    char directory[kDirTextSize] = {};
    currentDirectoryText(program, directory);
    const size_t length = std::strlen(directory);
    const bool isRoot = length <= 3;
    if (!isRoot && directory[length - 1] == '\\') directory[length - 1] = '\0';
    printCount13(program, total);
    printString(program, "  ");
    printString(program, directory);
    printNewline(program);
}

}  // namespace

void printListingLine(Program& program) {
    const FindRecord& entry = program.find;
    printCount13(program, entry.size);

    char text[40];
    std::snprintf(text, sizeof text, "  %02d/%02d/%02d  ", packedMonth(entry.date), packedDay(entry.date),
                  packedYear(entry.date) % 100);
    printString(program, text);

    TimeOfDay written;
    written.hours = static_cast<uint8_t>(packedHours(entry.time));
    written.minutes = static_cast<uint8_t>(packedMinutes(entry.time));
    written.seconds = static_cast<uint8_t>(packedSeconds(entry.time));
    char clock[12];
    formatTime(written, clock);
    clock[8] = '\0';
    printString(program, clock);
    printString(program, "  ");
    if (program.settings.realNames) {
        printString(program, shownFileName(program, entry.name, entry.realName));
        printString(program, "  ");
    }

    char directory[kDirTextSize] = {};
    currentDirectoryText(program, directory);
    printString(program, directory);

    const bool plainName = program.settings.dosWildcards || program.match.spanCount == 0;
    if (plainName) {
        printString(program, entry.name);
        printNewline(program);
        return;
    }
    // The name stands in for the record so its matched runs highlight.
    Record& record = program.record;
    const Record saved = record;
    record.start = 0;
    record.end = static_cast<uint16_t>(std::strlen(entry.name));
    record.length = record.end;
    printRecordText(program, reinterpret_cast<const uint8_t*>(entry.name));
    record = saved;
    printNewline(program);
    program.match.clear();
}

void printDirectorySubtotal(Program& program) {
    if (!program.settings.subdirectorySubtotals) return;
    printTotalLine(program, program.totals.directorySubtotal);
}

void printRootTotal(Program& program) {
    if (!program.settings.rootTotals) return;
    printTotalLine(program, program.totals.rootTotal);
}

}  // namespace qfx
