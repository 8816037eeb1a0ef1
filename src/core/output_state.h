// What the output keeps in the program: the pending line of the output
// file, the display attributes, the spans to highlight, the run screen's
// state and the run totals. Types only.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "core/run_settings.h"
#include "host/screen_services.h"
#include "host/types.h"

namespace qfx {

constexpr size_t kMaxSpans = 170;

struct MatchSpan {
    uint16_t position = 0;  // buffer position of the first byte
    uint16_t spanLength = 0;
};

constexpr size_t kPendingLineSize = 8192;

struct OutputState {
    // What waits for the output file: it goes out a whole line at a time,
    // each in one write, so that runs appending to one file meet only at
    // line ends (a line longer than the area takes several writes).
    uint8_t pendingLine[kPendingLineSize] = {};
    size_t pendingFill = 0;
    // A line-number field that no text has followed yet starts here.
    size_t fieldStart = 0;
    bool fieldPending = false;
    // The file was found ending inside a line: a line end goes first.
    bool lineEndFirst = false;
};

// Room for a file's real path quoted for a shell, within a header line.
// (A byte quotes to 8 characters at most, the quotes take 2 and the NUL
// 1: output/shown_paths.cpp checks it against the quoting's own rule.)
constexpr size_t kShownPathSize = 8 * (kRealDirectorySize + kRealNameSize) + 3 + 16;

// The texts that show real paths: the current directory's, as the host
// gives it, and a path or header line formed from it.
struct ShownPathTexts {
    char realDirectory[kRealDirectorySize] = {};
    char text[kShownPathSize] = {};
};

struct ScreenAttributes {
    uint8_t normalAttr = 0x07;
    uint8_t highlightAttr = 0x0F;
    uint8_t statusAttr = 0x70;
};

struct RenderState {
    bool lineNumbersActive = false;
    bool headerPrinted = false;
    MatchSpan displaySpans[kMaxSpans] = {};
    uint16_t displayCount = 0;
};

constexpr int kFileNameMax = 12;

struct PagingState {
    uint8_t linesOnPage = 0;
    bool pauseRequested = false;
    // The status line and the output region below it are in place.
    bool regionDefined = false;
    // What the status line shows, so it can be laid out again when the
    // screen changes its size.
    const char* statusMessage = nullptr;
    char statusName[kFileNameMax + 1] = {};
    // The rows the page prompt covers, kept while it is up (a screen of
    // cells only: a plain screen shows no prompt, and a searching thread's
    // program, whose screen makes plain text, has no room for them).
    Cell* savedTop = nullptr;
    Cell* savedBottom = nullptr;
};

// Room for the rows the page prompt covers.
struct SavedRows {
    Cell top[kMaxColumns] = {};
    Cell bottom[kMaxColumns] = {};
};

struct RunTotals {
    uint64_t totalByteCount = 0;
    uint64_t filesSearchedCount = 0;
    uint64_t fileRecordCount = 0;
    uint64_t totalRecordCount = 0;
    uint64_t totalMatchCount = 0;
    // Of the size counted for the file being searched, the bytes its search
    // has not read yet: a run stopped in the middle of the file counts only
    // those it read.
    uint64_t fileBytesUnread = 0;
    uint64_t lineNumberToPrint = 0;
    uint64_t directorySubtotal = 0;
    uint64_t rootTotal = 0;

    // A selected file's size counts in the run's bytes and both totals; 64
    // bits, as a Linux tree can hold more than 4 GiB.
    void addFileSize(uint64_t size) {
        totalByteCount += size;
        directorySubtotal += size;
        rootTotal += size;
    }
};

constexpr size_t kFigureCount = 5;

// Output kept for later (output/recording.h): what a search whose output
// must wait would send to the channel, as entries in a ring.
struct OutputRecording {
    // The ring: entries are written at `written` and never straddle its
    // end; the space up to `freed` has been sent out. Positions only grow.
    uint8_t* bytes = nullptr;
    size_t capacity = 0;
    uint64_t written = 0;
    uint64_t freed = 0;
    // Past this many bytes from `start` the recording is full.
    uint64_t start = 0;
    uint64_t limit = UINT64_MAX;
    // A searching thread's figures (files, records, matches, bytes) travel with
    // its output, as they stood at each entry, so a run stopped in the
    // middle of a file counts what a run on one thread would have.
    bool keepsFigures = false;
    uint64_t figures[kFigureCount] = {};  // as last recorded (recording.cpp says which)
    // Called when an entry of `needed` bytes does not fit: makes room
    // (raising `freed` or `limit`), or ends the recording (the entry then
    // goes out at once), or does not return.
    RecordingFull full = nullptr;
    // Called after an entry that ends the run (a limit failure): sends out
    // what was recorded, or ends the search that records. Never returns.
    RecordingEnds runEnds = nullptr;
    // Once this is set, the next entry calls `full`: the search that
    // records is to end at once.
    const std::atomic<bool>* stopped = nullptr;
    // The owner of the recording, for `full` and `runEnds`.
    void* owner = nullptr;
};

}  // namespace qfx
