// Passing records without a candidate: a filter finds the next place one
// of the strings occurs, and the line or block counter passes the whole
// records before it.
#include "search/record_skip.h"

#include <cstring>

#include "core/program.h"
#include "search/extractors.h"
#include "search/matchers.h"
#include "search/read_buffer.h"
#include "search/record_gate.h"

namespace qfx {

namespace {

// A block of 149 text bytes or more may be cut where a search string
// allows; the exact extractor takes it.
constexpr size_t kLongBlockRun = kLongLineLimit - 1;

using Finder = size_t (*)(SearchState& search, size_t from, size_t limit);

size_t findManyStrings(SearchState& search, size_t from, size_t limit) {
    const SkipTables& skip = search.tables.skip;
    return skip.kernels.findAny(skip.manyStrings, search.buffer.bytes, from, limit);
}

// Whether the occurrence found last in this pass is the first at or after
// `from`.
bool candidateKnown(const SearchState& search, size_t from) {
    const SkipMarks& skip = search.skipMarks;
    const uint32_t pass = search.match.scanPass;
    return pass != 0 && skip.pass == pass && skip.origin <= from && skip.found >= from;
}

// The first occurrence at or after `from` in the buffered data; what one
// search found holds for every later record of the same pass before it.
size_t nextCandidate(SearchState& search, size_t from, Finder find) {
    SkipMarks& skip = search.skipMarks;
    const uint32_t pass = search.match.scanPass;
    if (candidateKnown(search, from)) return skip.found;
    const size_t found = find(search, from, search.buffer.dataLength);
    skip.pass = pass;
    skip.origin = static_cast<uint16_t>(from);
    skip.found = static_cast<uint16_t>(found);
    return found;
}

// Lines: never one that ends in the guard zone before the end of the file
// (it waits for the refill), nor one of 150 bytes or more where such a
// line turns the file binary. Under /K every line counts once, searched or
// not.
size_t lineLimit(const SearchState& search, size_t candidate) {
    if (!search.buffer.endOfFile && candidate > kGuardLimit - 1) return kGuardLimit - 1;
    return candidate;
}

size_t longLineOf(const RunSettings& settings) {
    return settings.maxLineLength == 0 && !longLinesAllowed(settings) ? kLongLineLimit : 0;
}

// The rest of a line longer than the buffer is no line the counters know:
// the exact extractor takes it.
bool skippable(const SearchState& search) {
    const Extractor extractor = search.activeExtractor;
    return (extractor == extractTextLine || extractor == extractTextBlock) && !search.record.lineContinues;
}

void passRun(SearchState& search, const RecordRun& run) {
    search.record.start = static_cast<uint16_t>(run.resume);
    search.totals.fileRecordCount += run.records;
}

// Whole lines passed: each holds one LF, so the line numbers need not
// count them again.
void passLines(SearchState& search, const RecordRun& run) {
    passLineFeeds(search, search.record.start, static_cast<uint16_t>(run.resume), run.records);
    passRun(search, run);
}

size_t findOneString(SearchState& search, size_t from, size_t limit) {
    const SkipTables& skip = search.tables.skip;
    return skip.kernels.findString(skip.oneString, search.buffer.bytes, from, limit);
}

// Where the run of ASCII text other than LF that holds `from` ends; one
// scan holds for every later block of the same run in the same pass.
size_t asciiTextEnd(SearchState& search, size_t from) {
    const SkipTables& tables = search.tables.skip;
    SkipMarks& skip = search.skipMarks;
    const uint32_t pass = search.match.scanPass;
    if (pass != 0 && skip.asciiPass == pass && skip.asciiOrigin <= from && skip.asciiEnd >= from) {
        return skip.asciiEnd;
    }
    const size_t end =
        tables.kernels.asciiTextEnd(tables.textClasses, search.buffer.bytes, from, search.buffer.dataLength);
    skip.asciiPass = pass;
    skip.asciiOrigin = static_cast<uint16_t>(from);
    skip.asciiEnd = static_cast<uint16_t>(end);
    return end;
}

// Whether the record begins a long block of ASCII text, before which the
// counters pass nothing: they are not walked only to find that out.
bool startsLongAsciiBlock(SearchState& search) { return longAsciiBlockEnd(search, search.record.start) != 0; }

// The blocks a long run of text is cut into, from `start`, that end
// before the next candidate; false when none does (the exact extractor
// takes the next record). Leaves the counters a block that is not long.
template <Finder find>
bool passLongBlocks(SearchState& search) {
    const SkipTables& skip = search.tables.skip;
    const uint8_t* bytes = search.buffer.bytes;
    const size_t dataEnd = search.buffer.dataLength;
    size_t p = search.record.start;
    // ASCII bytes that are not text belong to no block.
    while (p < dataEnd && bytes[p] < 0x80 && bytes[p] != '\n' && !skip.textClasses.text[bytes[p]]) ++p;
    if (p + kLongLineLimit > dataEnd) return false;
    const size_t candidate = nextCandidate(search, p, find);
    size_t asciiEnd = p;
    RecordRun run{0, p};
    for (;;) {
        if (asciiEnd < p + kLongLineLimit) {
            asciiEnd = asciiTextEnd(search, p);
        }
        // Most of a long run is ASCII text: its blocks go by in one call.
        if (asciiEnd >= p + kLongLineLimit) {
            const RecordRun ascii = passAsciiBlocks(skip.keepWhole, bytes, p, asciiEnd, candidate, kLongLineLimit);
            if (ascii.records != 0) {
                run.records += ascii.records;
                run.resume = ascii.resume;
                p = ascii.resume;
            }
            if (p + kLongLineLimit <= asciiEnd) break;
        }
        const size_t end = longBlockEnd(skip.textClasses, skip.keepWhole, bytes, p, asciiEnd, dataEnd, kLongLineLimit);
        if (end == 0 || end > candidate) break;
        ++run.records;
        run.resume = end;
        p = end;
    }
    if (run.records == 0) return false;
    passRun(search, run);
    return true;
}

// A line longer than the buffer, where long lines stay text, is searched
// in pieces: the one that fills the buffer from its start is passed, as
// the exact path takes and leaves it, when the next candidate lies at or
// after its end. False when the exact extractor takes the record.
template <Finder find>
bool passPiece(SearchState& search) {
    const ReadBuffer& buffer = search.buffer;
    Record& record = search.record;
    const RunSettings& settings = search.settings;
    if (record.start != 0 || buffer.endOfFile || settings.maxLineLength != 0 || !longLinesAllowed(settings)) {
        return false;
    }
    if (std::memchr(buffer.bytes, '\n', buffer.dataLength) != nullptr) return false;
    const uint16_t end = pieceEnd(search);
    if (nextCandidate(search, 0, find) < end) return false;
    record.lineContinues = true;
    record.piece = true;
    ++search.totals.fileRecordCount;
    record.end = end;
    advanceRecord(search);
    return true;
}

// Moves `start` over the whole records before the next candidate and
// counts them.
template <Finder find>
void skipTo(SearchState& search) {
    const Extractor extractor = search.activeExtractor;
    if (extractor == extractTextLine && passPiece<find>(search)) return;
    if (!skippable(search)) return;
    const SkipTables& skip = search.tables.skip;
    const uint8_t* bytes = search.buffer.bytes;
    if (extractor == extractTextLine) {
        const size_t start = search.record.start;
        const size_t candidate = nextCandidate(search, start, find);
        if (candidate == start) return;
        passLines(search,
                  skip.kernels.passLines(bytes, start, lineLimit(search, candidate), longLineOf(search.settings)));
        return;
    }
    do {
        const size_t start = search.record.start;
        const size_t candidate = nextCandidate(search, start, find);
        if (candidate == start) return;
        if (startsLongAsciiBlock(search)) continue;
        passRun(search, skip.kernels.passBlocks(skip.textClasses, bytes, start, candidate, kLongBlockRun));
    } while (passLongBlocks<find>(search));
}

// The occurrence a walk stopped at is the first at or after where it
// stopped: the plain matcher begins the record's search there.
void markOccurrence(SearchState& search, const RecordRun& run) {
    const uint32_t pass = search.match.scanPass;
    if (run.found == SIZE_MAX || pass == 0) return;
    SkipMarks& marks = search.skipMarks;
    marks.pass = pass;
    marks.origin = static_cast<uint16_t>(run.resume);
    marks.found = static_cast<uint16_t>(run.found);
}

// One string: the search and the count in one walk.
void skipToOneString(SearchState& search) {
    const Extractor extractor = search.activeExtractor;
    if (extractor == extractTextLine && passPiece<findOneString>(search)) return;
    if (!skippable(search)) return;
    const SkipTables& skip = search.tables.skip;
    const uint8_t* bytes = search.buffer.bytes;
    const size_t dataEnd = search.buffer.dataLength;
    if (extractor == extractTextLine) {
        const size_t start = search.record.start;
        const RecordRun run = skip.kernels.passLinesToString(skip.oneString, bytes, start, lineLimit(search, dataEnd),
                                                             dataEnd, longLineOf(search.settings));
        passLines(search, run);
        markOccurrence(search, run);
        return;
    }
    do {
        if (startsLongAsciiBlock(search)) continue;
        const RecordRun run = skip.kernels.passBlocksToString(skip.oneString, skip.textClasses, bytes,
                                                              search.record.start, dataEnd, kLongBlockRun);
        passRun(search, run);
        markOccurrence(search, run);
    } while (passLongBlocks<findOneString>(search));
}

// NOR and NAND under /T: once the file's header is out, a record without
// a match has no effect but its count.
template <RecordSkipper skip>
void skipAfterHeader(SearchState& search) {
    if (fileHeaderDue(search)) return;
    skip(search);
}

// Every record must be decided in NOR and NAND: one without a match
// prints. Under /T only the file's header is printed.
RecordSkipper skipperFor(const SearchState& search, RecordSkipper always, RecordSkipper afterHeader) {
    const RunSettings& settings = search.settings;
    const bool everyRecordDecided =
        settings.combineMode == CombineMode::Nor || settings.combineMode == CombineMode::Nand;
    if (!everyRecordDecided) return always;
    return settings.totalsOnly ? afterHeader : skipNothing;
}

// What the filters look for: a plain string itself; for a wildcard
// pattern, the literal run every match of it holds. False for a pattern
// without one, which matches every record.
bool filterText(const SearchState& search, const uint8_t* bytes, uint8_t length, WildPiece& text) {
    if (!search.settings.wildSearch) {
        text = WildPiece{bytes, length};
        return true;
    }
    return requiredWildPiece(search.settings, bytes, length, text);
}

}  // namespace

void skipNothing(SearchState&) {}

size_t longAsciiBlockEnd(SearchState& search, size_t start) {
    const SkipTables& skip = search.tables.skip;
    const uint8_t* bytes = search.buffer.bytes;
    const size_t dataEnd = search.buffer.dataLength;
    if (!skip.blockTables || start + kLongLineLimit > dataEnd) return 0;
    // Most blocks that are not are told by their ends.
    const auto asciiText = [&](uint8_t ch) { return ch < 0x80 && ch != '\n' && skip.textClasses.text[ch]; };
    if (!asciiText(bytes[start]) || !asciiText(bytes[start + kLongLineLimit - 1])) return 0;
    const size_t asciiEnd = asciiTextEnd(search, start);
    if (asciiEnd < start + kLongLineLimit) return 0;
    return longBlockEnd(skip.textClasses, skip.keepWhole, bytes, start, asciiEnd, dataEnd, kLongLineLimit);
}

// Beyond the record the skip step searches anyway: the lines' walk to the
// string keeps nothing of what it finds, so a search to the data end would
// take the bytes after a match twice.
size_t nextOneString(SearchState& search, size_t from, size_t end) {
    if (candidateKnown(search, from)) return search.skipMarks.found;
    return findOneString(search, from, end);
}

// A record without any text the filters look for holds no match of any
// string, so it prints nothing and counts nothing under OR, NOR and NAND;
// under AND, where every string must match, the text of one string is
// enough: the longest, which stops the skip least often.
void chooseRecordSkipper(Program& program, bool reference) {
    RunSettings& settings = program.settings;
    settings.recordSkipper = skipNothing;
    program.skip.plainString = nullptr;
    program.skip.blockTables = false;
    if (reference) return;
    const SearchStringList& list = program.strings;
    static_assert(kMaxStrings <= kMultiFilterStrings);
    const uint8_t* strings[kMaxStrings];
    uint8_t lengths[kMaxStrings];
    size_t count = 0;
    uint16_t position = 0;
    for (uint16_t i = 0; i < list.stringCount; ++i, position = list.linkAt(position)) {
        const uint8_t length = list.lengthAt(position);
        if (length == 0) continue;
        WildPiece text;
        if (!filterText(program, list.bytesAt(position), length, text)) {
            if (settings.combineMode == CombineMode::And) continue;
            return;
        }
        strings[count] = text.bytes;
        lengths[count] = static_cast<uint8_t>(text.length);
        ++count;
    }
    if (count == 0) return;
    if (settings.combineMode == CombineMode::And) {
        size_t longest = 0;
        for (size_t k = 1; k < count; ++k) {
            if (lengths[k] > lengths[longest]) longest = k;
        }
        strings[0] = strings[longest];
        lengths[0] = lengths[longest];
        count = 1;
    }
    program.skipMarks.pass = 0;
    program.skipMarks.asciiPass = 0;
    SkipTables& skip = program.skip;
    buildTextClasses(skip.textClasses, program.textByte);
    for (int ch = 0; ch < 256; ++ch) skip.keepWhole[ch] = list.searchBytes[program.foldTable[ch]];
    skip.blockTables = true;
    const bool fold = settings.foldCase;
    if (count == 1) {
        buildPairFilter(skip.oneString, strings[0], lengths[0], fold);
        if (!settings.wildSearch) skip.plainString = strings[0];
        settings.recordSkipper = skipperFor(program, skipToOneString, skipAfterHeader<skipToOneString>);
        return;
    }
    buildMultiFilter(skip.manyStrings, strings, lengths, count, fold);
    settings.recordSkipper = skipperFor(program, skipTo<findManyStrings>, skipAfterHeader<skipTo<findManyStrings>>);
}

}  // namespace qfx
