// A search split in two: the tables the arguments fix, built once before
// the first file and read-only while files are searched, shared by every
// thread that searches; and the state one search changes (the buffer, the
// record, the matches, the window, the figures, where the output goes),
// owned by whoever searches. The program holds the tables and the main
// thread's search state; a searching thread holds a search state alone.
#pragma once

#include <cstdint>

#include "core/match_state.h"
#include "core/output_state.h"
#include "core/run_settings.h"
#include "core/search_state.h"

namespace qfx {

class OutputSink;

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

}  // namespace qfx
