// The program: one object that owns the run settings and every fixed table
// and buffer, so that a whole run can be made twice in one process. It is
// the search's tables and the main thread's search state (core/searching.h)
// with what the arguments, the walk and the live output keep besides.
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
#include "core/searching.h"
#include "core/select_state.h"
#include "core/tokenizer.h"
#include "host/dos_file_source.h"
#include "host/host.h"

namespace qfx {

// Longest word the parse loop keeps (a switch with its value).
constexpr size_t kWordSize = 1024;
// A prompt answer.
constexpr size_t kPromptLineMax = 254;

struct Program : SearchTables, SearchState {
    explicit Program(Host host);
    // A program whose search reads the tables of another (a searching
    // thread's, reading the main program's); its own stay unused.
    Program(Host host, const SearchTables& tables);
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    DosServices& dos;
    ScreenServices& screen;
    // The files the main thread opens by name.
    DosFileSource dosFiles{dos};

    // The run's settings; the search state reads them as they stand.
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

    // Files.
    EnumState enumeration;
    TreeWalkState treeWalk;
    FindRecord find;
    uint8_t loadArea[kStringStoreSize] = {};  // the redirected-strings file

    // Output.
    OutputState output;
    PagingState paging;
    // The search state's sink unless a recording stands in for it.
    LiveOutput live{*this};

    // The search of the walk's files on the searching threads.
    ParallelSearch parallel;

    // Statistics (the figures are the search state's).
    TimeOfDay endTime;

    // The host's Ctrl-Break checking state at start-up, restored at exit.
    bool savedBreakChecking = false;
};

}  // namespace qfx
