// Printing a record to be shown: the file header, the line-number field and
// the record text with every match highlighted.
#include "output/render.h"

#include <algorithm>
#include <charconv>
#include <cstring>

#include "core/program.h"
#include "output/output_channel.h"
#include "output/paging.h"
#include "output/shown_paths.h"

namespace qfx {

namespace {

// The widest field /# can ask for: its width is a byte.
constexpr size_t kMaxLineNumberWidth = UINT8_MAX;

bool lineNumberWanted(const SearchState& search) {
    const RunSettings& settings = search.settings;
    return search.render.lineNumbersActive && !search.windowActive && !settings.suppressLineNumbers;
}

void writeRun(OutputProgram& program, const uint8_t* from, const uint8_t* to) {
    if (to > from) program.settings.linePrinter(program, from, static_cast<size_t>(to - from));
}

// On the plain screen an attribute shows nothing: without brackets, spans
// that lie within the record change no byte, and the record goes to the
// line printer as one run (the reference path keeps them). A span
// reaching outside prints bytes of its own.
bool spansChangeNothing(OutputProgram& program) {
    const RunSettings& settings = program.settings;
    if (settings.referencePath || settings.linePrinter != screenLinePrinter || settings.bracketOpen != 0 ||
        settings.bracketClose != 0 || !program.screen.isPlain()) {
        return false;
    }
    const Record& record = program.record;
    const MatchState& match = program.match;
    for (uint16_t i = 0; i < match.spanCount; ++i) {
        const MatchSpan& span = match.spans[i];
        if (span.position < record.start || size_t{span.position} + span.spanLength > record.end) return false;
    }
    return true;
}

// The field as the plain screen shows it (the attributes show nothing, a
// move right leaves blanks) in one run: blanks up to the number, the
// number and a blank.
bool writePlainField(ScreenServices& screen, const char* digits, size_t count, size_t width) {
    uint8_t field[kMaxLineNumberWidth + 1];
    const size_t blanks = count < width ? width - count : 0;
    std::memset(field, ' ', blanks);
    std::memcpy(field + blanks, digits, count);
    field[blanks + count] = ' ';
    return screen.writeText(field, blanks + count + 1);
}

// The attribute of the record text that follows.
void setTextAttribute(OutputProgram& program, uint8_t attr) { program.screen.setAttribute(attr); }

}  // namespace

void printFileHeader(SearchState& search) {
    if (search.settings.justMatches) return;
    // One string, so the header reaches an output file in one write.
    printString(search, fileHeaderOf(search, search.buffer.fileName, search.buffer.realName));
}

void printLineNumber(SearchState& search) {
    if (!lineNumberWanted(search)) return;
    search.sink->lineNumber(search, ++search.totals.lineNumberToPrint);
}

void writeLineNumber(OutputProgram& program, uint64_t number) {
    const RunSettings& settings = program.settings;
    const bool toScreen = !settings.outputToFile;
    if (toScreen && cursorColumn(program) != 0) return;

    char digits[24];
    const size_t count = static_cast<size_t>(std::to_chars(digits, digits + sizeof digits, number).ptr - digits);
    const size_t width = settings.lineNumberWidth;

    if (toScreen) {
        ScreenServices& screen = program.screen;
        if (!settings.referencePath && screen.isPlain() && writePlainField(screen, digits, count, width)) return;
        if (settings.highlightLineNumbers) screen.setAttribute(program.attributes.highlightAttr);
        // A number wider than the field is written whole from column 0.
        if (count < width) {
            int row = 0;
            int column = 0;
            screen.cursor(row, column);
            screen.setCursor(row, column + static_cast<int>(width - count));
        }
        for (size_t i = 0; i < count; ++i) screen.writeChar(static_cast<uint8_t>(digits[i]));
        screen.writeChar(' ');
        screen.setAttribute(program.attributes.normalAttr);
        return;
    }

    // In the file the field keeps its width: a longer number keeps its
    // last digits. It goes out with the next text written.
    uint8_t field[kMaxLineNumberWidth + 1];
    const size_t shown = std::min(count, width);
    std::memset(field, ' ', width - shown);
    std::memcpy(field + (width - shown), digits + (count - shown), shown);
    field[width] = ' ';
    queueLineNumberField(program, field, width + 1);
}

bool printRecordText(SearchState& search, const uint8_t* base) { return search.sink->record(search, base); }

bool showRecordText(OutputProgram& program, const uint8_t* base) {
    const Record& record = program.record;
    if (program.settings.highlightStyle == HighlightStyle::None || spansChangeNothing(program)) {
        return writeRecordText(program, base, record.start, record.end, nullptr, 0);
    }
    buildDisplaySpans(program);
    const RenderState& render = program.render;
    return writeRecordText(program, base, record.start, record.end, render.displaySpans, render.displayCount);
}

bool writeRecordText(OutputProgram& program, const uint8_t* base, size_t start, size_t end, const MatchSpan* spans,
                     uint16_t count) {
    pollAndPause(program);
    const RunSettings& settings = program.settings;
    const ScreenAttributes& attrs = program.attributes;
    const uint8_t* p = base + start;
    for (uint16_t i = 0; i < count; ++i) {
        const MatchSpan& span = spans[i];
        const uint8_t* spanStart = base + span.position;
        if (spanStart > p) {
            setTextAttribute(program, attrs.normalAttr);
            writeRun(program, p, spanStart);
        }
        // Both brackets stand in the highlight: the attribute changes back
        // only after the closing one.
        setTextAttribute(program, attrs.highlightAttr);
        if (settings.bracketOpen != 0) settings.putChar(program, settings.bracketOpen);
        writeRun(program, spanStart, spanStart + span.spanLength);
        if (settings.bracketClose != 0) settings.putChar(program, settings.bracketClose);
        setTextAttribute(program, attrs.normalAttr);
        p = spanStart + span.spanLength;
    }
    writeRun(program, p, base + end);
    setTextAttribute(program, attrs.normalAttr);
    return true;
}

void setLineNumbersActive(SearchState& search, bool on) {
    // The search's own flag, for the line numbers it asks for; the output's
    // is set by the sink, now or at the replay.
    search.render.lineNumbersActive = on;
    search.sink->lineNumbersActive(search, on);
}

// The cursor decides even under /O, where it rests in column 0, so blocks
// follow each other directly in the file.
void endBlockLine(OutputProgram& program) {
    if (cursorColumn(program) != 0) printNewline(program);
}

void buildDisplaySpans(SearchState& search) {
    const MatchState& match = search.match;
    RenderState& render = search.render;
    MatchSpan* spans = render.displaySpans;
    render.displayCount = 0;
    if (match.spanCount == 0) return;
    std::copy(match.spans, match.spans + match.spanCount, spans);
    // By start; of spans sharing a start the longest comes first.
    std::sort(spans, spans + match.spanCount, [](const MatchSpan& a, const MatchSpan& b) {
        return a.position != b.position ? a.position < b.position : a.spanLength > b.spanLength;
    });

    // Overlapping or touching spans become one run (16-bit long, so a
    // merged run longer than 255 bytes stays whole).
    uint16_t count = 0;
    uint32_t runStart = spans[0].position;
    uint32_t runEnd = runStart + spans[0].spanLength;
    for (uint16_t i = 1; i < match.spanCount; ++i) {
        const uint32_t start = spans[i].position;
        const uint32_t end = start + spans[i].spanLength;
        if (start <= runEnd) {
            runEnd = std::max(runEnd, end);
            continue;
        }
        spans[count++] = {static_cast<uint16_t>(runStart), static_cast<uint16_t>(runEnd - runStart)};
        runStart = start;
        runEnd = end;
    }
    spans[count++] = {static_cast<uint16_t>(runStart), static_cast<uint16_t>(runEnd - runStart)};
    render.displayCount = count;
}

}  // namespace qfx
