// Output kept for later. A search whose output must wait its turn (on a
// searching thread, or on the main thread while files before it still
// wait) reports to a recording sink, which writes each report as an entry
// into a ring of bytes; the main thread later sends the entries out in
// order through the live sink, so paging, the status line, keyboard polls,
// the output file and every count happen as if the search ran there.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/output_sink.h"
#include "core/output_state.h"
#include "host/plain_text.h"

namespace qfx {

struct OutputProgram;
struct SearchState;

class RecordingSink final : public OutputSink, private PlainTextOut {
public:
    explicit RecordingSink(OutputRecording& recording) : recording_(recording) {}

    OutputRecording& recording() { return recording_; }
    // The figures as they stand now, if they changed since the last entry.
    void recordFigures(SearchState& search);

    // Where the output is plain text that the live screen sends as it is
    // made: the program's screen, making text into this recording,
    // stands for the live one. What is printed then runs through the
    // live sink's own calls on this program, and the bytes made are kept
    // in runs of their own, each after the figures as they stood before
    // its first byte. Polls and file names show nothing on such a screen
    // and are not kept.
    PlainTextOut& makeText(OutputProgram& program);
    // The text kept so far ends its run.
    void endText();

    // Each report becomes an entry; when the recording ended meanwhile (its
    // `full` put the live sink back), the report goes out at once.
    void poll(SearchState& search, bool pause) override;
    bool line(SearchState& search, const uint8_t* bytes, size_t count) override;
    bool record(SearchState& search, const uint8_t* base) override;
    void lineNumber(SearchState& search, uint64_t number) override;
    void lineNumbersActive(SearchState& search, bool on) override;
    void blockEnd(SearchState& search) override;
    void screenText(SearchState& search, const char* text) override;
    void screenNewline(SearchState& search) override;
    void fileName(SearchState& search, const char* name) override;
    void fileSize(SearchState& search, uint64_t size) override;
    // The failure in its place among the entries, then the recording's
    // `runEnds`.
    void limitFailure(SearchState& search, uint16_t checkId) override;

private:
    uint8_t* reserve(SearchState& search, size_t size);
    bool writeEntry(SearchState& search, uint8_t tag, const void* payload, size_t length, bool withLength);
    bool writeRecord(SearchState& search, const uint8_t* base);
    void writeFigures(SearchState& search, const uint64_t* now);
    // --- PlainTextOut: the bytes made, into the run open or a new one ---
    void send(const char* bytes, size_t count) override;
    // A report begins: the live sink that makes it.
    OutputSink& makeReport();

    OutputRecording& recording_;
    // Set while the text is made: the program it is made for.
    OutputProgram* making_ = nullptr;
    // The run of text open: its length field is at `textLength` in the
    // ring.
    bool textOpen_ = false;
    uint64_t textLength_ = 0;
    // Its next byte goes to `textNext`; it may grow up to `textBound`.
    uint8_t* textNext_ = nullptr;
    uint64_t textBound_ = 0;
    // No byte has been made yet of the report begun last.
    bool reportBegun_ = false;
};

// The program's search reports to `sink` from now on, until stopRecording
// puts the live sink back.
void startRecording(OutputProgram& program, RecordingSink& sink);
void stopRecording(OutputProgram& program);
// Whether the search reports to `sink` now.
bool isRecordingTo(const SearchState& search, const RecordingSink& sink);

// A selected file's size counted in the run's bytes and totals, or
// recorded in its place.
void countFileSize(SearchState& search, uint64_t size);

// A fixed table or buffer position would run past its bound: the limit
// failure, in its place among what is recorded. Never returns.
[[noreturn]] void failLimitInOrder(SearchState& search, uint16_t checkId);

// Sends out the entries of `ring` (capacity bytes) from `from` to `to`
// through the live sink.
void replayOutput(OutputProgram& program, const uint8_t* ring, size_t capacity, uint64_t from, uint64_t to);

}  // namespace qfx
