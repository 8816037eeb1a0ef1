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

void resetForFile(SearchState& search, const char* name, const char* realName) {
    search.match.clear();
    search.record = Record{};
    // The bytes themselves are cleared by the first read when it is short,
    // and overwritten when it is not.
    ReadBuffer& buffer = search.buffer;
    buffer.dataLength = 0;
    buffer.readPosition = 0;
    buffer.readSize = kBufferSize;
    buffer.endOfFile = false;
    buffer.lastByteEndsLine = false;
    buffer.readFailed = false;
    copyName(buffer.fileName, sizeof buffer.fileName, name);
    copyName(buffer.realName, sizeof buffer.realName, realName);
    buffer.directory = nullptr;
    search.render.headerPrinted = false;
    // Until classification says otherwise the file is cut as configured.
    search.activeExtractor = search.settings.configuredExtractor;
    search.windowActive = search.settings.windowRequested;
}

}  // namespace

void reportOpenFailure(SearchState& search, const char* shownName, DosError error) {
    writeScreen(search, "%QFX-ERR-reading file ");
    writeScreen(search, shownName);
    const char* reason = hostErrorText(error);
    if (reason != nullptr) {
        writeScreen(search, ": ");
        writeScreen(search, reason);
    }
    writeScreenNewline(search);
}

namespace {

// The file just opened counts as searched, with `sizeCounted` bytes still
// to read; its first chunk is read and classified. A first read that fails
// closes it again.
void beginSearch(SearchState& search, uint64_t sizeCounted) {
    ReadBuffer& buffer = search.buffer;
    ++search.totals.filesSearchedCount;
    search.totals.fileBytesUnread = sizeCounted;
    if (!readChunk(search)) {
        closeSearchFile(search);
        return;
    }
    if (!search.settings.treatAllAsText) classifyFile(search);
    if (buffer.fileOpen && search.settings.namesForNonMatches) printFileHeader(search);
}

// Takes a record, decides on it and prints and counts it; clears the match
// state. False when the extractor found no complete record.
bool searchRecord(SearchState& search) {
    Record& record = search.record;
    RunTotals& totals = search.totals;
    record.linesTaken = 0;
    search.settings.recordSkipper(search);
    if (!search.activeExtractor(search)) return false;
    // The number printed is that of the line holding the record's first
    // byte, counted by LF in every file: records are not lines in blocks,
    // groups or files with skipped lines.
    if (search.settings.lineNumbers) totals.lineNumberToPrint = lineFeedsBefore(search, record.start);
    totals.fileRecordCount += record.linesTaken;
    record.linesTaken = 0;
    search.settings.stringTester(search);
    const RecordDecision decision = decideRecord(search);
    // A failed print leaves the rest of that record unprinted; the search
    // goes on.
    if (decision.print) printMatchingRecord(search);
    if (decision.countMatches) countRecordMatches(search);
    search.match.clear();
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
    // Read through the host, in the current directory.
    buffer.source = &program.dosFiles;
    const DosError error = program.dos.openForReading(name, buffer.fileHandle);
    if (error != kNoError) {
        buffer.fileHandle = kNoHandle;
        reportOpenFailure(program, shownFileName(program, buffer.fileName, buffer.realName), error);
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

bool searchFoundFile(SearchState& search, FoundFiles& reader, const FileJob& job, bool onThread) {
    resetForFile(search, job.name, job.realName);
    ReadBuffer& buffer = search.buffer;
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
        buffer.source = &reader;
    }
    if (job.announce) {
        countFileSize(search, size);
        search.sink->fileName(search, job.name);
    }
    if (error != kNoError) {
        buffer.fileHandle = kNoHandle;
        reportOpenFailure(search, shownSearchedName(search, job.name, job.realName), error);
        return true;
    }
    // The walk counted the size it saw, unless it left that to the search.
    beginSearch(search, job.announce ? size : job.size);
    if (!buffer.fileOpen) return true;
    searchFile(search);
    closeSearchFile(search);
    return true;
}

void searchFile(SearchState& search) {
    const ReadBuffer& buffer = search.buffer;
    Record& record = search.record;
    setLineNumbersActive(search, search.settings.lineNumbers);
    search.match.beginScanPass();
    for (;;) {
        search.sink->poll(search, false);
        bool passEnded = false;
        while (!passEnded && searchRecord(search)) {
            // A window's refill may have failed.
            if (buffer.readFailed) break;
            const bool atDataEnd = record.end >= buffer.dataLength;
            if (atDataEnd && buffer.endOfFile) break;
            advanceRecord(search);
            passEnded = atDataEnd;
        }
        if (buffer.endOfFile || buffer.readFailed) break;
        const uint16_t start = record.start;
        const uint16_t keep = keepForRefill(search);
        if (!refillBuffer(search, keep)) break;
        record.start = static_cast<uint16_t>(start - keep);
        record.length = static_cast<uint16_t>(record.end - record.start);
    }
    search.match.endScanPass();
    setLineNumbersActive(search, false);
}

void closeSearchFile(SearchState& search) {
    ReadBuffer& buffer = search.buffer;
    if (buffer.fileOpen) {
        buffer.source->close(buffer.fileHandle);
        buffer.fileHandle = kNoHandle;
        buffer.fileOpen = false;
    }
    RunTotals& totals = search.totals;
    totals.totalRecordCount += totals.fileRecordCount;
    totals.fileRecordCount = 0;
    totals.fileBytesUnread = 0;
}

void closeInterruptedFile(SearchState& search) {
    RunTotals& totals = search.totals;
    totals.totalByteCount -= std::min(totals.fileBytesUnread, totals.totalByteCount);
    closeSearchFile(search);
}

}  // namespace qfx
