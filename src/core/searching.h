// A search split in two: the tables the arguments fix, built once before
// the first file and read-only while files are searched, shared by every
// thread that searches; and the state one search changes (the buffer, the
// record, the matches, the window, the figures, where the output goes),
// owned by whoever searches; and, over the search state, the live output
// channel it prints through (OutputProgram). The program holds the tables
// and the main thread's output program; a searching thread holds an output
// program of its own, reading the main program's tables.
#pragma once

#include <cstdint>

#include "core/match_state.h"
#include "core/output_sink.h"
#include "core/output_state.h"
#include "core/run_settings.h"
#include "core/search_state.h"
#include "host/dos_file_source.h"
#include "host/host.h"

namespace qfx {

struct SearchTables {
    SearchTables();
    SearchTables(const SearchTables&) = delete;
    SearchTables& operator=(const SearchTables&) = delete;

    // Makes the folding table upper-case a..z (fold) or the identity.
    void setFolding(bool fold);

    SearchStringList strings;
    PlainIndex plainIndex;
    SkipTables skip;
    uint8_t foldTable[256] = {};
    // Whether a byte is text when binary files are cut into blocks.
    bool textByte[256] = {};
};

struct SearchState {
    // `settings` and `tables` stay as they are while this state searches.
    SearchState(const RunSettings& settings, const SearchTables& tables, OutputSink* sink)
        : settings(settings), tables(tables), sink(sink) {}
    SearchState(const SearchState&) = delete;
    SearchState& operator=(const SearchState&) = delete;

    const RunSettings& settings;
    const SearchTables& tables;

    ReadBuffer buffer;
    Record record;
    MatchState match;
    WindowState window;
    PlainMarks plainMarks;
    SkipMarks skipMarks;
    // How the file being searched is cut into records (the switches' way,
    // or blocks once it is found binary), and whether a window shows
    // around its records.
    Extractor activeExtractor = extractTextLine;
    bool windowActive = false;
    RunTotals totals;
    RenderState render;
    // Where a header or a message forms the path it shows.
    ShownPathTexts shownPath;
    // Where the search reports what a user sees: the live output channel,
    // or a recording that keeps it for later.
    OutputSink* sink = nullptr;
};

// A search state with the output channel it prints through: the host's
// files and screen, the settings, the display attributes, the output
// file's pending line, the paging and the live sink. What the search and
// the output work on: the program is one; a searching thread has one of
// its own, whose screen makes plain text into its recording.
struct OutputProgram : SearchState {
    // The search reads `tables`, which stay as they are while it searches.
    OutputProgram(Host host, const SearchTables& tables);

    DosServices& dos;
    ScreenServices& screen;
    // The files the search opens by name.
    DosFileSource dosFiles{dos};

    // The run's settings; the search state reads them as they stand.
    RunSettings settings;
    ScreenAttributes attributes;
    OutputState output;
    PagingState paging;
    // The search state's sink unless a recording stands in for it.
    LiveOutput live{*this};
};

}  // namespace qfx
