// Opening a selected file for search, the per-record search loop, and
// closing the file with its record count.
#include "search/search_file.h"

#include <algorithm>
#include <cstring>

#include "core/match_state.h"
#include "core/program.h"
#include "host/ascii.h"
#include "output/host_errors.h"
#include "output/output_channel.h"
#include "output/recording.h"
#include "output/render.h"
#include "output/shown_paths.h"
#include "search/classify.h"
#include "search/decide.h"
#include "search/read_buffer.h"
#include "search/record_gate.h"
#include "search/window.h"

namespace qfx {

namespace {

// DOS names and directories compare without regard to the case of a..z.
bool sameText(const char* a, const char* b) {
    for (; *a != '\0' && *b != '\0'; ++a, ++b) {
        if (upperAscii(*a) != upperAscii(*b)) return false;
    }
    return *a == *b;
}

// The name in the current directory is the file open under `handle`, known
// by its typed name and directory, or by the host (a long real name shows
// as its 8.3 alias).
bool isOpenFile(Program& program, const char* name, FileHandle handle, const char* typedName, const char* directory) {
    char current[kDirTextSize] = {};
    const bool sameName =
        sameText(name, typedName) && program.dos.currentDirectory(0, current) && sameText(current, directory);
    return sameName || program.dos.isSameFile(handle, name);
}

}  // namespace

// The output file, the redirected-strings file and the program's own
// standard output are never searched: the output would feed itself.
bool mustSkip(Program& program, const char* name) {
    const RunSettings& settings = program.settings;
    if (settings.outputToFile &&
        isOpenFile(program, name, settings.outputHandle, settings.outputName, settings.outputDirectory)) {
        return true;
    }
    if (settings.redirectOpen &&
        isOpenFile(program, name, settings.redirectHandle, settings.redirectName, settings.redirectDirectory)) {
        return true;
    }
    return program.dos.isStandardOutput(name);
}

namespace {

// Cut to the room, without filling the rest of it.
void copyName(char* into, size_t size, const char* name) {
    const size_t length = strnlen(name, size - 1);
    std::memcpy(into, name, length);
    into[length] = '\0';
}

void resetForFile(Program& program, const char* name, const char* realName) {
    program.match.clear();
    program.record = Record{};
    // The bytes themselves are cleared by the first read when it is short,
    // and overwritten when it is not.
    ReadBuffer& buffer = program.buffer;
    buffer.dataLength = 0;
    buffer.readPosition = 0;
    buffer.readSize = kBufferSize;
    buffer.endOfFile = false;
    buffer.lastByteEndsLine = false;
    buffer.readFailed = false;
    copyName(buffer.fileName, sizeof buffer.fileName, name);
    copyName(buffer.realName, sizeof buffer.realName, realName);
    buffer.foundReader = nullptr;
    buffer.directory = nullptr;
    program.render.headerPrinted = false;
    // Until classification says otherwise the file is cut as configured.
    program.settings.activeExtractor = program.settings.configuredExtractor;
    program.settings.windowActive = program.settings.windowRequested;
}

}  // namespace

void reportOpenFailure(Program& program, const char* name, const char* realName, DosError error) {
    writeScreen(program, "%QFX-ERR-reading file ");
    writeScreen(program, shownFileName(program, name, realName));
    const char* reason = hostErrorText(error);
    if (reason != nullptr) {
        writeScreen(program, ": ");
        writeScreen(program, reason);
    }
    writeScreenNewline(program);
}

namespace {

// The file just opened counts as searched, with `sizeCounted` bytes still
// to read; its first chunk is read and classified. A first read that fails
// closes it again.
void beginSearch(Program& program, uint64_t sizeCounted) {
    ReadBuffer& buffer = program.buffer;
    ++program.totals.filesSearchedCount;
    program.totals.fileBytesUnread = sizeCounted;
    if (!readChunk(program)) {
        closeSearchFile(program);
        return;
    }
    if (!program.settings.treatAllAsText) classifyFile(program);
    if (buffer.fileOpen && program.settings.namesForNonMatches) printFileHeader(program);
}

// Takes a record, decides on it and prints and counts it; clears the match
// state. False when the extractor found no complete record.
bool searchRecord(Program& program) {
    Record& record = program.record;
    RunTotals& totals = program.totals;
    record.linesTaken = 0;
    program.settings.recordSkipper(program);
    if (!program.settings.activeExtractor(program)) return false;
    // The number printed is that of the line holding the record's first
    // byte, counted by LF in every file: records are not lines in blocks,
    // groups or files with skipped lines.
    if (program.settings.lineNumbers) totals.lineNumberToPrint = lineFeedsBefore(program, record.start);
    totals.fileRecordCount += record.linesTaken;
    record.linesTaken = 0;
    program.settings.stringTester(program);
    const RecordDecision decision = decideRecord(program);
    // A failed print leaves the rest of that record unprinted; the search
    // goes on.
    if (decision.print) printMatchingRecord(program);
    if (decision.countMatches) countRecordMatches(program);
    program.match.clear();
    return true;
}

}  // namespace

// A file that cannot be opened, or whose first read fails, is reported and
// skipped (ok with `fileOpen` clear), so the rest of its file specification
// is still searched.
bool openSearchFile(Program& program, const char* name, const char* realName, uint64_t sizeCounted) {
    program.sink->fileName(program, name);
    resetForFile(program, name, realName != nullptr ? realName : name);
    if (mustSkip(program, name)) return true;

    ReadBuffer& buffer = program.buffer;
    const DosError error = program.dos.openForReading(name, buffer.fileHandle);
    if (error != kNoError) {
        buffer.fileHandle = kNoHandle;
        reportOpenFailure(program, buffer.fileName, buffer.realName, error);
        return true;
    }
    buffer.fileOpen = true;
    beginSearch(program, sizeCounted);
    return true;
}

bool settleNothing(Program&) { return true; }

bool searchHere(Program& program) {
    program.totals.addFileSize(program.find.size);
    if (!openSearchFile(program, program.find.name, program.find.realName, program.find.size)) return false;
    if (!program.buffer.fileOpen) return true;
    searchFile(program);
    closeSearchFile(program);
    return true;
}

bool searchFoundFile(Program& program, FoundFiles& reader, const FileJob& job, bool onThread) {
    resetForFile(program, job.name, job.realName);
    ReadBuffer& buffer = program.buffer;
    // Its directory stands for the current one while it is searched.
    buffer.directory = job.directory;
    struct Ended {
        ReadBuffer& buffer;
        ~Ended() { buffer.directory = nullptr; }
    } ended{buffer};
    uint64_t size = 0;
    const DosError error = reader.open(job.file, buffer.fileHandle, size);
    if (onThread && error == kErrTooManyOpenFiles) return false;
    if (onThread && error == kNoError && size >= kMainThreadFileSize) {
        reader.close(buffer.fileHandle);
        buffer.fileHandle = kNoHandle;
        return false;
    }
    if (error == kNoError) {
        // Open from here on: the abort path closes it.
        buffer.fileOpen = true;
        buffer.foundReader = &reader;
    }
    if (job.announce) {
        countFileSize(program, size);
        program.sink->fileName(program, job.name);
    }
    if (error != kNoError) {
        buffer.fileHandle = kNoHandle;
        reportOpenFailure(program, job.name, job.realName, error);
        return true;
    }
    // The walk counted the size it saw, unless it left that to the search.
    beginSearch(program, job.announce ? size : job.size);
    if (!buffer.fileOpen) return true;
    searchFile(program);
    closeSearchFile(program);
    return true;
}

void searchFile(Program& program) {
    const ReadBuffer& buffer = program.buffer;
    Record& record = program.record;
    setLineNumbersActive(program, program.settings.lineNumbers);
    program.match.beginScanPass();
    for (;;) {
        program.sink->poll(program, false);
        bool passEnded = false;
        while (!passEnded && searchRecord(program)) {
            // A window's refill may have failed.
            if (buffer.readFailed) break;
            const bool atDataEnd = record.end >= buffer.dataLength;
            if (atDataEnd && buffer.endOfFile) break;
            advanceRecord(program);
            passEnded = atDataEnd;
        }
        if (buffer.endOfFile || buffer.readFailed) break;
        const uint16_t start = record.start;
        const uint16_t keep = keepForRefill(program);
        if (!refillBuffer(program, keep)) break;
        record.start = static_cast<uint16_t>(start - keep);
        record.length = static_cast<uint16_t>(record.end - record.start);
    }
    program.match.endScanPass();
    setLineNumbersActive(program, false);
}

void closeSearchFile(Program& program) {
    ReadBuffer& buffer = program.buffer;
    if (buffer.fileOpen) {
        if (buffer.foundReader != nullptr) {
            buffer.foundReader->close(buffer.fileHandle);
        } else {
            program.dos.close(buffer.fileHandle);
        }
        buffer.fileHandle = kNoHandle;
        buffer.fileOpen = false;
    }
    RunTotals& totals = program.totals;
    totals.totalRecordCount += totals.fileRecordCount;
    totals.fileRecordCount = 0;
    totals.fileBytesUnread = 0;
}

void closeInterruptedFile(Program& program) {
    RunTotals& totals = program.totals;
    totals.totalByteCount -= std::min(totals.fileBytesUnread, totals.totalByteCount);
    closeSearchFile(program);
}

}  // namespace qfx
