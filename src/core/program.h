// The program: one object that owns the run settings and every fixed table
// and buffer, so that a whole run can be made twice in one process.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "core/cli_state.h"
#include "core/match_state.h"
#include "core/output_sink.h"
#include "core/output_state.h"
#include "core/parallel_state.h"
#include "core/run_settings.h"
#include "core/search_state.h"
#include "core/select_state.h"
#include "core/tokenizer.h"
#include "host/host.h"

namespace qfx {

// Longest word the parse loop keeps (a switch with its value).
constexpr size_t kWordSize = 1024;
// A prompt answer.
constexpr size_t kPromptLineMax = 254;

struct Program {
    explicit Program(Host host);
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    // Makes the folding table upper-case a..z (fold) or the identity.
    void setFolding(bool fold);

    DosServices& dos;
    ScreenServices& screen;

    RunSettings settings;
    ScreenAttributes attributes;

    // Arguments.
    ArgumentTokenizer tokenizer;
    const char* commandLine = "";
    std::string environmentCopy;  // the variable's value, copied at start-up
    char word[kWordSize] = {};
    char promptLine[kPromptLineMax + 1] = {};
    FileList fileList;
    FileList excludeList;
    char composedMessage[160] = {};  // a pending message with a number in it
    // A pending message that names a refused word: the word (cut at 256
    // characters) and the reason.
    char refusalMessage[400] = {};

    // Strings and matching.
    SearchStringList strings;
    MatchState match;
    PlainIndex plainIndex;
    SkipState skip;
    uint8_t foldTable[256] = {};
    // Whether a byte is text when binary files are cut into blocks.
    bool textByte[256] = {};

    // Files and records.
    EnumState enumeration;
    TreeWalkState treeWalk;
    FindRecord find;
    ReadBuffer buffer;
    Record record;
    WindowState window;
    uint8_t loadArea[kStringStoreSize] = {};  // the redirected-strings file

    // Output.
    OutputState output;
    ShownPathTexts shownPath;
    RenderState render;
    PagingState paging;
    // Where the search and the walk report what a user sees: the live
    // output channel, or a recording that keeps it for later.
    OutputSink* sink = &liveOutput();

    // The search of the walk's files on the searching threads.
    ParallelSearch parallel;

    // Statistics.
    RunTotals totals;
    TimeOfDay endTime;

    // The host's Ctrl-Break checking state at start-up, restored at exit.
    bool savedBreakChecking = false;
};

}  // namespace qfx
