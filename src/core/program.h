// The program: one object that owns the run settings and every fixed table
// and buffer, so that a whole run can be made twice in one process. It is
// the search's tables and the main thread's output program, its search
// state with the live output channel (core/searching.h), with what the
// arguments and the walk keep besides.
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
#include "host/host.h"

namespace qfx {

// Longest word the parse loop keeps (a switch with its value).
constexpr size_t kWordSize = 1024;
// A prompt answer.
constexpr size_t kPromptLineMax = 254;

struct Program : SearchTables, OutputProgram {
    explicit Program(Host host);
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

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

    // Where the paging keeps the rows under its prompt.
    SavedRows savedRows;

    // The search of the walk's files on the searching threads.
    ParallelSearch parallel;

    // Statistics (the figures are the search state's).
    TimeOfDay endTime;

    // The host's Ctrl-Break checking state at start-up, restored at exit.
    bool savedBreakChecking = false;
};

}  // namespace qfx
