// Output kept for later: the entries a search whose output waits writes,
// and their replay through the output channel in the order they were made.
#include "output/recording.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "core/abort.h"
#include "core/program.h"
#include "output/output_channel.h"
#include "output/paging.h"
#include "output/render.h"

namespace qfx {

namespace {

// An entry is its tag and what the tag says follows: a number (in 7-bit
// groups, low first), a byte, or a length and as many bytes.
enum Tag : uint8_t {
    kWrap = 0,  // the rest of the ring up to its end is unused
    kPoll,
    kPollPause,
    kLine,
    kRecord,
    kLineNumber,
    kLineNumbersActive,
    kBlockEnd,
    kScreenText,
    kScreenNewline,
    kFileName,
    kFileSize,
    kFigures,
    kLimitFailure,
    kMadeText,    // a length of kTextLengthSize bytes, low first, and the bytes
    kMadeTextOn,  // the same, going on with the report of the run before
};

constexpr size_t kTextLengthSize = 4;

constexpr size_t kNumberMax = 10;

size_t numberSize(uint64_t value) {
    size_t size = 1;
    while (value >= 0x80) {
        value >>= 7;
        ++size;
    }
    return size;
}

uint8_t* putNumber(uint8_t* at, uint64_t value) {
    while (value >= 0x80) {
        *at++ = static_cast<uint8_t>(value | 0x80);
        value >>= 7;
    }
    *at++ = static_cast<uint8_t>(value);
    return at;
}

const uint8_t* takeNumber(const uint8_t* at, uint64_t& value) {
    value = 0;
    for (unsigned shift = 0;; shift += 7) {
        const uint8_t byte = *at++;
        value |= static_cast<uint64_t>(byte & 0x7F) << shift;
        if ((byte & 0x80) == 0) return at;
    }
}

size_t offsetOf(const OutputRecording& recording, uint64_t position) {
    return static_cast<size_t>(position % recording.capacity);
}

// The bytes an entry of `size` takes at the write position: a wrap to the
// ring's start first when it would run past the end.
size_t spaceFor(const OutputRecording& recording, size_t size) {
    const size_t offset = offsetOf(recording, recording.written);
    return offset + size <= recording.capacity ? size : size + (recording.capacity - offset);
}

bool fits(const OutputRecording& recording, size_t size) {
    const uint64_t end = recording.written + spaceFor(recording, size);
    return end - recording.freed <= recording.capacity && end - recording.start <= recording.limit;
}

// The figures the entries carry, in this order: files searched, records
// of the file being searched (moved to the run's when it is closed), the
// run's records, matches, and the bytes of the file being searched not
// read yet. Each entry holds the changes; those that may fall are folded
// to small numbers.
void takeFigures(const RunTotals& totals, uint64_t* figures) {
    figures[0] = totals.filesSearchedCount;
    figures[1] = totals.fileRecordCount;
    figures[2] = totals.totalRecordCount;
    figures[3] = totals.totalMatchCount;
    figures[4] = totals.fileBytesUnread;
}

bool mayFall(size_t figure) { return figure < 2 || figure == 4; }

uint64_t folded(uint64_t change) { return (change << 1) ^ (static_cast<int64_t>(change) < 0 ? UINT64_MAX : 0); }

uint64_t unfolded(uint64_t number) { return (number >> 1) ^ (0 - (number & 1)); }

// A record's entry: the bytes from the first printed to the last, where
// the record starts and ends among them, and its display spans.
const uint8_t* replayRecord(OutputProgram& program, const uint8_t* at) {
    uint64_t length = 0;
    uint64_t start = 0;
    uint64_t end = 0;
    uint64_t count = 0;
    at = takeNumber(at, length);
    const uint8_t* const text = at;
    at = takeNumber(at + length, start);
    at = takeNumber(at, end);
    at = takeNumber(at, count);
    MatchSpan spans[kMaxSpans];
    for (uint64_t i = 0; i < count; ++i) {
        uint64_t position = 0;
        uint64_t spanLength = 0;
        at = takeNumber(at, position);
        at = takeNumber(at, spanLength);
        spans[i] = {static_cast<uint16_t>(position), static_cast<uint16_t>(spanLength)};
    }
    writeRecordText(program, text, static_cast<size_t>(start), static_cast<size_t>(end), spans,
                    static_cast<uint16_t>(count));
    return at;
}

// A failed print leaves the rest of the record unprinted; the replay goes
// on with the next entry, as the search went on.
const uint8_t* replayEntry(OutputProgram& program, const uint8_t* at) {
    RunTotals& totals = program.totals;
    uint64_t value = 0;
    const Tag tag = static_cast<Tag>(*at++);
    switch (tag) {
        case kWrap: return nullptr;
        case kPoll: pollKeyboard(program); return at;
        case kPollPause: pollAndPause(program); return at;
        case kLineNumbersActive: program.render.lineNumbersActive = *at != 0; return at + 1;
        case kLineNumber:
            at = takeNumber(at, value);
            writeLineNumber(program, value);
            return at;
        case kBlockEnd: endBlockLine(program); return at;
        case kRecord: return replayRecord(program, at);
        case kScreenNewline: writeScreenNewline(program); return at;
        case kFileSize:
            at = takeNumber(at, value);
            totals.addFileSize(value);
            return at;
        case kFigures: {
            uint64_t change[kFigureCount] = {};
            for (uint64_t& each : change) at = takeNumber(at, each);
            totals.filesSearchedCount += unfolded(change[0]);
            totals.fileRecordCount += unfolded(change[1]);
            totals.totalRecordCount += change[2];
            totals.totalMatchCount += change[3];
            totals.fileBytesUnread += unfolded(change[4]);
            return at;
        }
        case kLimitFailure: takeNumber(at, value); failLimit(program, static_cast<uint16_t>(value));
        case kMadeText:
        case kMadeTextOn: {
            size_t length = 0;
            for (size_t i = 0; i < kTextLengthSize; ++i) length |= size_t{at[i]} << (8 * i);
            at += kTextLengthSize;
            program.screen.writeMadeText(at, length, tag == kMadeText);
            return at + length;
        }
        case kLine:
        case kScreenText:
        case kFileName: break;
    }
    at = takeNumber(at, value);
    const auto length = static_cast<size_t>(value);
    switch (tag) {
        case kLine: program.settings.linePrinter(program, at, length); break;
        case kScreenText:
            // Texts for the screen hold no NUL: they came as strings.
            for (size_t i = 0; i < length; ++i) program.screen.writeChar(at[i]);
            break;
        default: {
            char text[kFileNameMax + 1] = {};
            std::memcpy(text, at, length < kFileNameMax ? length : kFileNameMax);
            showFileName(program, text);
            break;
        }
    }
    return at + length;
}

}  // namespace

// Where an entry of `size` bytes goes, after a wrap if need be; null when
// the recording ended instead of making room.
uint8_t* RecordingSink::reserve(SearchState& search, size_t size) {
    OutputRecording& recording = recording_;
    for (;;) {
        if (search.sink != this) return nullptr;
        const bool stopped = recording.stopped != nullptr && recording.stopped->load(std::memory_order_relaxed);
        if (!stopped && fits(recording, size)) break;
        recording.full(search, recording, spaceFor(recording, size));
    }
    size_t offset = offsetOf(recording, recording.written);
    if (offset + size > recording.capacity) {
        recording.bytes[offset] = kWrap;
        recording.written += recording.capacity - offset;
        offset = 0;
    }
    return recording.bytes + offset;
}

bool RecordingSink::writeEntry(SearchState& search, uint8_t tag, const void* payload, size_t length, bool withLength) {
    endText();
    if (recording_.keepsFigures && tag != kFigures) recordFigures(search);
    const size_t size = 1 + (withLength ? numberSize(length) : 0) + length;
    uint8_t* at = reserve(search, size);
    if (at == nullptr) return false;
    uint8_t* const begin = at;
    *at++ = tag;
    if (withLength) at = putNumber(at, length);
    if (length != 0) std::memcpy(at, payload, length);
    recording_.written += static_cast<uint64_t>(at + length - begin);
    return true;
}

// The whole record in one entry: the bytes it prints (those of a span
// outside it too) and its display spans from them.
bool RecordingSink::writeRecord(SearchState& search, const uint8_t* base) {
    endText();
    if (recording_.keepsFigures) recordFigures(search);
    const Record& record = search.record;
    const MatchSpan* spans = nullptr;
    uint16_t count = 0;
    if (search.settings.highlightStyle != HighlightStyle::None) {
        buildDisplaySpans(search);
        spans = search.render.displaySpans;
        count = search.render.displayCount;
    }
    size_t low = record.start;
    size_t high = record.end;
    for (uint16_t i = 0; i < count; ++i) {
        low = std::min<size_t>(low, spans[i].position);
        high = std::max<size_t>(high, size_t{spans[i].position} + spans[i].spanLength);
    }
    const size_t length = high - low;
    size_t size = 1 + numberSize(length) + length + numberSize(record.start - low) + numberSize(record.end - low) +
                  numberSize(count);
    for (uint16_t i = 0; i < count; ++i) size += numberSize(spans[i].position - low) + numberSize(spans[i].spanLength);
    uint8_t* at = reserve(search, size);
    if (at == nullptr) return false;
    uint8_t* const begin = at;
    *at++ = kRecord;
    at = putNumber(at, length);
    std::memcpy(at, base + low, length);
    at = putNumber(at + length, record.start - low);
    at = putNumber(at, record.end - low);
    at = putNumber(at, count);
    for (uint16_t i = 0; i < count; ++i) {
        at = putNumber(at, spans[i].position - low);
        at = putNumber(at, spans[i].spanLength);
    }
    recording_.written += static_cast<uint64_t>(at - begin);
    return true;
}

void RecordingSink::recordFigures(SearchState& search) {
    endText();
    uint64_t now[kFigureCount] = {};
    takeFigures(search.totals, now);
    writeFigures(search, now);
}

void RecordingSink::writeFigures(SearchState& search, const uint64_t* now) {
    OutputRecording& recording = recording_;
    uint8_t numbers[kFigureCount * kNumberMax];
    uint8_t* end = numbers;
    bool changed = false;
    for (size_t i = 0; i < kFigureCount; ++i) {
        const uint64_t change = now[i] - recording.figures[i];
        changed = changed || change != 0;
        end = putNumber(end, mayFall(i) ? folded(change) : change);
    }
    if (!changed || !writeEntry(search, kFigures, numbers, static_cast<size_t>(end - numbers), false)) return;
    std::memcpy(recording.figures, now, sizeof recording.figures);
}

OutputSink& RecordingSink::makeReport() {
    reportBegun_ = true;
    return making_->live;
}

PlainTextOut& RecordingSink::makeText(OutputProgram& program) {
    making_ = &program;
    return *this;
}

void RecordingSink::endText() {
    if (!textOpen_) return;
    textOpen_ = false;
    OutputRecording& recording = recording_;
    uint64_t length = recording.written - (textLength_ + kTextLengthSize);
    uint8_t* at = recording.bytes + offsetOf(recording, textLength_);
    for (size_t i = 0; i < kTextLengthSize; ++i, length >>= 8) at[i] = static_cast<uint8_t>(length);
}

// The run open takes the bytes while they fit before its bound; else a
// new run starts, after the figures as they stand before its first byte.
// Those after its last byte come with the next entry, before any poll: a
// replay stops at a run's poll, after the figures before it, as a search
// on one core may stop at the poll before a record it prints. A recording
// that makes text ends only by throwing from `full`.
void RecordingSink::send(const char* bytes, size_t count) {
    SearchState& search = *making_;
    OutputRecording& recording = recording_;
    const bool reportBegun = reportBegun_;
    reportBegun_ = false;
    if (textOpen_) {
        const bool stopped = recording.stopped != nullptr && recording.stopped->load(std::memory_order_relaxed);
        if (!stopped && recording.written + count <= textBound_) {
            std::memcpy(textNext_, bytes, count);
            textNext_ += count;
            recording.written += count;
            return;
        }
        endText();
    }
    if (recording.keepsFigures) recordFigures(search);
    uint8_t* at = reserve(search, 1 + kTextLengthSize + count);
    if (at == nullptr) return;
    // A run that starts in the middle of a report goes out without a poll
    // before it: a break cannot stop the report there, where its matches
    // are not counted yet.
    *at = reportBegun ? kMadeText : kMadeTextOn;
    textLength_ = recording.written + 1;
    std::memcpy(at + 1 + kTextLengthSize, bytes, count);
    recording.written += 1 + kTextLengthSize + count;
    textNext_ = at + 1 + kTextLengthSize + count;
    // The run never straddles the ring's end, nor reaches what has not
    // gone out yet (as far as this side knows), nor passes the limit.
    const uint64_t ringEnd = textLength_ - offsetOf(recording, textLength_) + recording.capacity;
    textBound_ = std::min(ringEnd, recording.freed + recording.capacity);
    if (recording.limit < UINT64_MAX - recording.start) {
        textBound_ = std::min(textBound_, recording.start + recording.limit);
    }
    textOpen_ = true;
}

void RecordingSink::poll(SearchState& search, bool pause) {
    if (making_ != nullptr) return;
    if (!writeEntry(search, pause ? kPollPause : kPoll, nullptr, 0, false)) search.sink->poll(search, pause);
}

bool RecordingSink::line(SearchState& search, const uint8_t* bytes, size_t count) {
    if (making_ != nullptr) return makeReport().line(search, bytes, count);
    if (count == 0 || writeEntry(search, kLine, bytes, count, true)) return true;
    return search.sink->line(search, bytes, count);
}

bool RecordingSink::record(SearchState& search, const uint8_t* base) {
    if (making_ != nullptr) return makeReport().record(search, base);
    return writeRecord(search, base) || search.sink->record(search, base);
}

void RecordingSink::lineNumber(SearchState& search, uint64_t number) {
    if (making_ != nullptr) return makeReport().lineNumber(search, number);
    uint8_t digits[kNumberMax];
    const size_t length = static_cast<size_t>(putNumber(digits, number) - digits);
    if (!writeEntry(search, kLineNumber, digits, length, false)) search.sink->lineNumber(search, number);
}

void RecordingSink::lineNumbersActive(SearchState& search, bool on) {
    if (making_ != nullptr) return making_->live.lineNumbersActive(search, on);
    const uint8_t value = on ? 1 : 0;
    if (!writeEntry(search, kLineNumbersActive, &value, 1, false)) search.sink->lineNumbersActive(search, on);
}

void RecordingSink::blockEnd(SearchState& search) {
    if (making_ != nullptr) return makeReport().blockEnd(search);
    if (!writeEntry(search, kBlockEnd, nullptr, 0, false)) search.sink->blockEnd(search);
}

void RecordingSink::screenText(SearchState& search, const char* text) {
    if (making_ != nullptr) return makeReport().screenText(search, text);
    if (!writeEntry(search, kScreenText, text, std::strlen(text), true)) search.sink->screenText(search, text);
}

void RecordingSink::screenNewline(SearchState& search) {
    if (making_ != nullptr) return makeReport().screenNewline(search);
    if (!writeEntry(search, kScreenNewline, nullptr, 0, false)) search.sink->screenNewline(search);
}

void RecordingSink::fileName(SearchState& search, const char* name) {
    if (making_ != nullptr) return;
    if (!writeEntry(search, kFileName, name, std::strlen(name), true)) search.sink->fileName(search, name);
}

void RecordingSink::fileSize(SearchState& search, uint64_t size) {
    uint8_t number[kNumberMax];
    const size_t length = static_cast<size_t>(putNumber(number, size) - number);
    if (!writeEntry(search, kFileSize, number, length, false)) search.sink->fileSize(search, size);
}

void RecordingSink::limitFailure(SearchState& search, uint16_t checkId) {
    uint8_t number[kNumberMax];
    const size_t length = static_cast<size_t>(putNumber(number, checkId) - number);
    if (!writeEntry(search, kLimitFailure, number, length, false)) search.sink->limitFailure(search, checkId);
    recording_.runEnds(search, recording_);
}

void startRecording(OutputProgram& program, RecordingSink& sink) { program.sink = &sink; }

void stopRecording(OutputProgram& program) { program.sink = &program.live; }

bool isRecordingTo(const SearchState& search, const RecordingSink& sink) { return search.sink == &sink; }

void countFileSize(SearchState& search, uint64_t size) { search.sink->fileSize(search, size); }

void failLimitInOrder(SearchState& search, uint16_t checkId) {
    search.sink->limitFailure(search, checkId);
    // Every sink's limitFailure ends the run or the search.
    std::abort();
}

// No entry runs past the ring's end, so the offset follows the entries
// without a division for each.
void replayOutput(OutputProgram& program, const uint8_t* ring, size_t capacity, uint64_t from, uint64_t to) {
    size_t offset = static_cast<size_t>(from % capacity);
    while (from < to) {
        const uint8_t* at = replayEntry(program, ring + offset);
        const size_t used = at == nullptr ? capacity - offset : static_cast<size_t>(at - (ring + offset));
        from += used;
        offset += used;
        if (offset == capacity) offset = 0;
    }
}

}  // namespace qfx
