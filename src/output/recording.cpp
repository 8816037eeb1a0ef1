// Output kept for later: the entries a search ahead of the output writes,
// and their replay through the output channel in the order they were made.
#include "output/recording.h"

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
    kPutChar,
    kAttribute,
    kLineNumber,
    kLineNumbersActive,
    kBlockEnd,
    kScreenText,
    kScreenNewline,
    kFileName,
    kFileSize,
    kFigures,
    kLimitFailure,
};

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

// Where an entry of `size` bytes goes, after a wrap if need be; null when
// the recording ended instead of making room.
uint8_t* reserve(Program& program, size_t size) {
    for (;;) {
        OutputRecording* recording = program.recording;
        if (recording == nullptr) return nullptr;
        const bool stopped = recording->stopped != nullptr && recording->stopped->load(std::memory_order_relaxed);
        if (!stopped && fits(*recording, size)) break;
        recording->full(program, spaceFor(*recording, size));
    }
    OutputRecording& recording = *program.recording;
    size_t offset = offsetOf(recording, recording.written);
    if (offset + size > recording.capacity) {
        recording.bytes[offset] = kWrap;
        recording.written += recording.capacity - offset;
        offset = 0;
    }
    return recording.bytes + offset;
}

void commit(Program& program, const uint8_t* from, const uint8_t* to) {
    program.recording->written += static_cast<uint64_t>(to - from);
}

bool writeEntry(Program& program, Tag tag, const void* payload, size_t length, bool withLength) {
    if (program.recording->keepsFigures && tag != kFigures) recordFigures(program);
    const size_t size = 1 + (withLength ? numberSize(length) : 0) + length;
    uint8_t* at = reserve(program, size);
    if (at == nullptr) return false;
    uint8_t* const begin = at;
    *at++ = tag;
    if (withLength) at = putNumber(at, length);
    if (length != 0) std::memcpy(at, payload, length);
    commit(program, begin, at + length);
    return true;
}

bool writeTag(Program& program, Tag tag) { return writeEntry(program, tag, nullptr, 0, false); }

bool writeByte(Program& program, Tag tag, uint8_t value) { return writeEntry(program, tag, &value, 1, false); }

bool writeNumber(Program& program, Tag tag, uint64_t value) {
    uint8_t number[kNumberMax];
    const size_t length = static_cast<size_t>(putNumber(number, value) - number);
    return writeEntry(program, tag, number, length, false);
}

bool writeBytes(Program& program, Tag tag, const void* bytes, size_t length) {
    return writeEntry(program, tag, bytes, length, true);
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

// A failed print leaves the rest of the record unprinted; the replay goes
// on with the next entry, as the search went on.
const uint8_t* replayEntry(Program& program, const uint8_t* at) {
    RunSettings& settings = program.settings;
    RunTotals& totals = program.totals;
    uint64_t value = 0;
    const Tag tag = static_cast<Tag>(*at++);
    switch (tag) {
        case kWrap: return nullptr;
        case kPoll: pollKeyboard(program); return at;
        case kPollPause: pollAndPause(program); return at;
        case kPutChar: settings.putChar(program, *at); return at + 1;
        case kAttribute: program.screen.setAttribute(*at); return at + 1;
        case kLineNumbersActive: program.render.lineNumbersActive = *at != 0; return at + 1;
        case kLineNumber:
            at = takeNumber(at, value);
            writeLineNumber(program, value);
            return at;
        case kBlockEnd: endBlockLine(program); return at;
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
        case kLine:
        case kScreenText:
        case kFileName: break;
    }
    at = takeNumber(at, value);
    const auto length = static_cast<size_t>(value);
    switch (tag) {
        case kLine: settings.linePrinter(program, at, length); break;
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

void startRecording(Program& program, OutputRecording& recording) {
    RunSettings& settings = program.settings;
    recording.savedLinePrinter = settings.linePrinter;
    recording.savedPutChar = settings.putChar;
    settings.linePrinter = recordingLinePrinter;
    settings.putChar = recordingPutChar;
    program.recording = &recording;
}

void stopRecording(Program& program) {
    OutputRecording* recording = program.recording;
    if (recording == nullptr) return;
    program.recording = nullptr;
    program.settings.linePrinter = recording->savedLinePrinter;
    program.settings.putChar = recording->savedPutChar;
}

void recordFigures(Program& program) {
    OutputRecording& recording = *program.recording;
    uint64_t now[kFigureCount] = {};
    takeFigures(program.totals, now);
    uint8_t numbers[kFigureCount * kNumberMax];
    uint8_t* end = numbers;
    bool changed = false;
    for (size_t i = 0; i < kFigureCount; ++i) {
        const uint64_t change = now[i] - recording.figures[i];
        changed = changed || change != 0;
        end = putNumber(end, mayFall(i) ? folded(change) : change);
    }
    if (!changed || !writeEntry(program, kFigures, numbers, static_cast<size_t>(end - numbers), false)) return;
    std::memcpy(recording.figures, now, sizeof now);
}

bool recordPoll(Program& program, bool pause) { return writeTag(program, pause ? kPollPause : kPoll); }

bool recordScreenText(Program& program, const char* text) {
    return writeBytes(program, kScreenText, text, std::strlen(text));
}

bool recordScreenNewline(Program& program) { return writeTag(program, kScreenNewline); }

bool recordFileName(Program& program, const char* name) {
    return writeBytes(program, kFileName, name, std::strlen(name));
}

bool recordAttribute(Program& program, uint8_t attr) { return writeByte(program, kAttribute, attr); }

bool recordLineNumber(Program& program, uint64_t number) { return writeNumber(program, kLineNumber, number); }

bool recordLineNumbersActive(Program& program, bool on) { return writeByte(program, kLineNumbersActive, on ? 1 : 0); }

bool recordBlockEnd(Program& program) { return writeTag(program, kBlockEnd); }

bool recordFileSize(Program& program, uint64_t size) { return writeNumber(program, kFileSize, size); }

void countFileSize(Program& program, uint64_t size) {
    if (program.recording != nullptr && recordFileSize(program, size)) return;
    program.totals.addFileSize(size);
}

void failLimitInOrder(Program& program, uint16_t checkId) {
    if (program.recording != nullptr && writeNumber(program, kLimitFailure, checkId)) {
        program.recording->runEnds(program);
    }
    stopRecording(program);
    failLimit(program, checkId);
}

bool recordingLinePrinter(Program& program, const uint8_t* bytes, size_t count) {
    if (count == 0 || writeBytes(program, kLine, bytes, count)) return true;
    // The recording ended: the slot is the channel's own again.
    return program.settings.linePrinter(program, bytes, count);
}

void recordingPutChar(Program& program, uint8_t ch) {
    if (!writeByte(program, kPutChar, ch)) program.settings.putChar(program, ch);
}

// No entry runs past the ring's end, so the offset follows the entries
// without a division for each.
void replayOutput(Program& program, const uint8_t* ring, size_t capacity, uint64_t from, uint64_t to) {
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
