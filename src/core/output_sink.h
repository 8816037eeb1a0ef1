// Where the search and the walk report what a user sees. One sink is the
// live output channel (output/output_sink.cpp); another keeps the reports
// in a ring for a replay through the live one in the walk's order
// (output/recording.h). The program's sink is the live one unless a
// recording stands in for it; the callers never ask which.
#pragma once

#include <cstddef>
#include <cstdint>

namespace qfx {

struct Program;

class OutputSink {
public:
    constexpr OutputSink() = default;
    OutputSink(const OutputSink&) = delete;
    OutputSink& operator=(const OutputSink&) = delete;
    virtual ~OutputSink() = default;

    // A keyboard poll; with `pause`, a pause asked for waits here.
    virtual void poll(Program& program, bool pause) = 0;
    // A run of bytes through the line printer, with no poll before it.
    virtual bool line(Program& program, const uint8_t* bytes, size_t count) = 0;
    // The current record, [start, end) of `base`, its matches highlighted,
    // a poll before it.
    virtual bool record(Program& program, const uint8_t* base) = 0;
    // A record's line-number field.
    virtual void lineNumber(Program& program, uint64_t number) = 0;
    // Whether continuation lines start under the record text.
    virtual void lineNumbersActive(Program& program, bool on) = 0;
    // A binary block's or a piece's end: the next output starts a line.
    virtual void blockEnd(Program& program) = 0;
    // Text and line ends straight on the screen (messages).
    virtual void screenText(Program& program, const char* text) = 0;
    virtual void screenNewline(Program& program) = 0;
    // The file being searched, on the status line.
    virtual void fileName(Program& program, const char* name) = 0;
    // A selected file's size, counted in the run's bytes and totals.
    virtual void fileSize(Program& program, uint64_t size) = 0;
    // A limit failure ends the run after what was reported before it; a
    // recording sends that out first, or ends the search that records.
    virtual void limitFailure(Program& program, uint16_t checkId) = 0;
};

// The live output channel, the same for every program.
OutputSink& liveOutput();

}  // namespace qfx
