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

using Finder = size_t (*)(Program& program, size_t from, size_t limit);

size_t findManyStrings(Program& program, size_t from, size_t limit) {
    SkipState& skip = program.skip;
    return skip.kernels.findAny(skip.manyStrings, program.buffer.bytes, from, limit);
}

// The first occurrence at or after `from` in the buffered data; what one
// search found holds for every later record of the same pass before it.
size_t nextCandidate(Program& program, size_t from, Finder find) {
    SkipState& skip = program.skip;
    const uint32_t pass = program.match.scanPass;
    if (pass != 0 && skip.pass == pass && skip.origin <= from && skip.found >= from) return skip.found;
    const size_t found = find(program, from, program.buffer.dataLength);
    skip.pass = pass;
    skip.origin = static_cast<uint16_t>(from);
    skip.found = static_cast<uint16_t>(found);
    return found;
}

// Lines: never one that ends in the guard zone before the end of the file
// (it waits for the refill), nor one of 150 bytes or more where such a
// line turns the file binary. Under /K every line counts once, searched or
// not.
size_t lineLimit(const Program& program, size_t candidate) {
    if (!program.buffer.endOfFile && candidate > kGuardLimit - 1) return kGuardLimit - 1;
    return candidate;
}

size_t longLineOf(const RunSettings& settings) {
    return settings.maxLineLength == 0 && !longLinesAllowed(settings) ? kLongLineLimit : 0;
}

// The rest of a line longer than the buffer is no line the counters know:
// the exact extractor takes it.
bool skippable(const Program& program) {
    const Extractor extractor = program.settings.activeExtractor;
    return (extractor == extractTextLine || extractor == extractTextBlock) && !program.record.lineContinues;
}

void passRun(Program& program, const RecordRun& run) {
    program.record.start = static_cast<uint16_t>(run.resume);
    program.totals.fileRecordCount += run.records;
}

// Whole lines passed: each holds one LF, so the line numbers need not
// count them again.
void passLines(Program& program, const RecordRun& run) {
    passLineFeeds(program, program.record.start, static_cast<uint16_t>(run.resume), run.records);
    passRun(program, run);
}

size_t findOneString(Program& program, size_t from, size_t limit) {
    SkipState& skip = program.skip;
    return skip.kernels.findString(skip.oneString, program.buffer.bytes, from, limit);
}

// Where the run of ASCII text other than LF that holds `from` ends; one
// scan holds for every later block of the same run in the same pass.
size_t asciiTextEnd(Program& program, size_t from) {
    SkipState& skip = program.skip;
    const uint32_t pass = program.match.scanPass;
    if (pass != 0 && skip.asciiPass == pass && skip.asciiOrigin <= from && skip.asciiEnd >= from) {
        return skip.asciiEnd;
    }
    const size_t end =
        skip.kernels.asciiTextEnd(skip.textClasses, program.buffer.bytes, from, program.buffer.dataLength);
    skip.asciiPass = pass;
    skip.asciiOrigin = static_cast<uint16_t>(from);
    skip.asciiEnd = static_cast<uint16_t>(end);
    return end;
}

// The blocks a long run of text is cut into, from `start`, that end
// before the next candidate; false when none does (the exact extractor
// takes the next record). Leaves the counters a block that is not long.
template <Finder find>
bool passLongBlocks(Program& program) {
    const SkipState& skip = program.skip;
    const uint8_t* bytes = program.buffer.bytes;
    const size_t dataEnd = program.buffer.dataLength;
    size_t p = program.record.start;
    // ASCII bytes that are not text belong to no block.
    while (p < dataEnd && bytes[p] < 0x80 && bytes[p] != '\n' && !skip.textClasses.text[bytes[p]]) ++p;
    if (p + kLongLineLimit > dataEnd) return false;
    const size_t candidate = nextCandidate(program, p, find);
    size_t asciiEnd = p;
    RecordRun run{0, p};
    for (;;) {
        if (asciiEnd < p + kLongLineLimit) {
            asciiEnd = asciiTextEnd(program, p);
        }
        const size_t end = longBlockEnd(skip.textClasses, skip.keepWhole, bytes, p, asciiEnd, dataEnd, kLongLineLimit);
        if (end == 0 || end > candidate) break;
        ++run.records;
        run.resume = end;
        p = end;
    }
    if (run.records == 0) return false;
    passRun(program, run);
    return true;
}

// A line longer than the buffer, where long lines stay text, is searched
// in pieces: the one that fills the buffer from its start is passed, as
// the exact path takes and leaves it, when the next candidate lies at or
// after its end. False when the exact extractor takes the record.
template <Finder find>
bool passPiece(Program& program) {
    const ReadBuffer& buffer = program.buffer;
    Record& record = program.record;
    const RunSettings& settings = program.settings;
    if (record.start != 0 || buffer.endOfFile || settings.maxLineLength != 0 || !longLinesAllowed(settings)) {
        return false;
    }
    if (std::memchr(buffer.bytes, '\n', buffer.dataLength) != nullptr) return false;
    const uint16_t end = pieceEnd(program);
    if (nextCandidate(program, 0, find) < end) return false;
    record.lineContinues = true;
    record.piece = true;
    ++program.totals.fileRecordCount;
    record.end = end;
    advanceRecord(program);
    return true;
}

// Moves `start` over the whole records before the next candidate and
// counts them.
template <Finder find>
void skipTo(Program& program) {
    const Extractor extractor = program.settings.activeExtractor;
    if (extractor == extractTextLine && passPiece<find>(program)) return;
    if (!skippable(program)) return;
    const SkipState& skip = program.skip;
    const uint8_t* bytes = program.buffer.bytes;
    if (extractor == extractTextLine) {
        const size_t start = program.record.start;
        const size_t candidate = nextCandidate(program, start, find);
        if (candidate == start) return;
        passLines(program,
                  skip.kernels.passLines(bytes, start, lineLimit(program, candidate), longLineOf(program.settings)));
        return;
    }
    do {
        const size_t start = program.record.start;
        const size_t candidate = nextCandidate(program, start, find);
        if (candidate == start) return;
        passRun(program, skip.kernels.passBlocks(skip.textClasses, bytes, start, candidate, kLongBlockRun));
    } while (passLongBlocks<find>(program));
}

// One string: the search and the count in one walk.
void skipToOneString(Program& program) {
    const Extractor extractor = program.settings.activeExtractor;
    if (extractor == extractTextLine && passPiece<findOneString>(program)) return;
    if (!skippable(program)) return;
    const SkipState& skip = program.skip;
    const uint8_t* bytes = program.buffer.bytes;
    const size_t dataEnd = program.buffer.dataLength;
    if (extractor == extractTextLine) {
        const size_t start = program.record.start;
        passLines(program, skip.kernels.passLinesToString(skip.oneString, bytes, start, lineLimit(program, dataEnd),
                                                          dataEnd, longLineOf(program.settings)));
        return;
    }
    do {
        passRun(program, skip.kernels.passBlocksToString(skip.oneString, skip.textClasses, bytes, program.record.start,
                                                         dataEnd, kLongBlockRun));
    } while (passLongBlocks<findOneString>(program));
}

// NOR and NAND under /T: once the file's header is out, a record without
// a match has no effect but its count.
template <RecordSkipper skip>
void skipAfterHeader(Program& program) {
    if (fileHeaderDue(program)) return;
    skip(program);
}

// Every record must be decided in NOR and NAND: one without a match
// prints. Under /T only the file's header is printed.
RecordSkipper skipperFor(const Program& program, RecordSkipper always, RecordSkipper afterHeader) {
    const RunSettings& settings = program.settings;
    const bool everyRecordDecided =
        settings.combineMode == CombineMode::Nor || settings.combineMode == CombineMode::Nand;
    if (!everyRecordDecided) return always;
    return settings.totalsOnly ? afterHeader : skipNothing;
}

// What the filters look for: a plain string itself; for a wildcard
// pattern, the literal run every match of it holds. False for a pattern
// without one, which matches every record.
bool filterText(const Program& program, const uint8_t* bytes, uint8_t length, WildPiece& text) {
    if (!program.settings.wildSearch) {
        text = WildPiece{bytes, length};
        return true;
    }
    return requiredWildPiece(program.settings, bytes, length, text);
}

}  // namespace

void skipNothing(Program&) {}

size_t longAsciiBlockEnd(Program& program, size_t start) {
    const SkipState& skip = program.skip;
    const uint8_t* bytes = program.buffer.bytes;
    const size_t dataEnd = program.buffer.dataLength;
    if (!skip.blockTables || start + kLongLineLimit > dataEnd) return 0;
    // Most blocks that are not are told by their ends.
    const auto asciiText = [&](uint8_t ch) { return ch < 0x80 && ch != '\n' && skip.textClasses.text[ch]; };
    if (!asciiText(bytes[start]) || !asciiText(bytes[start + kLongLineLimit - 1])) return 0;
    const size_t asciiEnd = asciiTextEnd(program, start);
    if (asciiEnd < start + kLongLineLimit) return 0;
    return longBlockEnd(skip.textClasses, skip.keepWhole, bytes, start, asciiEnd, dataEnd, kLongLineLimit);
}

size_t nextOneString(Program& program, size_t from, size_t end) {
    if (program.match.scanPass == 0) return findOneString(program, from, end);
    return nextCandidate(program, from, findOneString);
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
    SkipState& skip = program.skip;
    skip.pass = 0;
    skip.asciiPass = 0;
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
