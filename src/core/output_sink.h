// Where the search and the walk report what a user sees. One sink is the
// live output channel (output/live_output.cpp); another keeps the reports
// in a ring for a replay through the live one in the walk's order
// (output/recording.h). The program's sink is the live one unless a
// recording stands in for it; the callers never ask which. A searching
// thread's search has a recording alone: it has no live channel to reach.
#pragma once

#include <cstddef>
#include <cstdint>

namespace qfx {

struct OutputProgram;
struct SearchState;

class OutputSink {
public:
    constexpr OutputSink() = default;
    OutputSink(const OutputSink&) = delete;
    OutputSink& operator=(const OutputSink&) = delete;
    virtual ~OutputSink() = default;

    // A keyboard poll; with `pause`, a pause asked for waits here.
    virtual void poll(SearchState& search, bool pause) = 0;
    // A run of bytes through the line printer, with no poll before it.
    virtual bool line(SearchState& search, const uint8_t* bytes, size_t count) = 0;
    // The current record, [start, end) of `base`, its matches highlighted,
    // a poll before it.
    virtual bool record(SearchState& search, const uint8_t* base) = 0;
    // A record's line-number field.
    virtual void lineNumber(SearchState& search, uint64_t number) = 0;
    // Whether continuation lines start under the record text.
    virtual void lineNumbersActive(SearchState& search, bool on) = 0;
    // A binary block's or a piece's end: the next output starts a line.
    virtual void blockEnd(SearchState& search) = 0;
    // Text and line ends straight on the screen (messages).
    virtual void screenText(SearchState& search, const char* text) = 0;
    virtual void screenNewline(SearchState& search) = 0;
    // The file being searched, on the status line.
    virtual void fileName(SearchState& search, const char* name) = 0;
    // A selected file's size, counted in the run's bytes and totals.
    virtual void fileSize(SearchState& search, uint64_t size) = 0;
    // A limit failure ends the run after what was reported before it; a
    // recording sends that out first, or ends the search that records.
    // Never returns.
    virtual void limitFailure(SearchState& search, uint16_t checkId) = 0;
};

// The live output channel of one output program: each report goes out at
// once, through its line printer, screen, status line and polls.
class LiveOutput final : public OutputSink {
public:
    explicit LiveOutput(OutputProgram& program) : program_(program) {}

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
    // Nothing was kept back: the failure follows at once.
    void limitFailure(SearchState& search, uint16_t checkId) override;

private:
    OutputProgram& program_;
};

}  // namespace qfx
