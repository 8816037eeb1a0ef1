// What the parallel search keeps: the files the walk handed on,
// in the order it found them; the threads that search them, each with its
// own output program and its own ring for the output it records; the main
// thread's ring for the walk's own output while files before it wait.
// Types only.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

#include "core/output_sink.h"
#include "core/output_state.h"
#include "core/run_settings.h"
#include "core/search_state.h"
#include "host/handoff.h"
#include "host/plain_text.h"
#include "host/searcher_host.h"

namespace qfx {

struct OutputProgram;

enum class Searcher : uint8_t {
    Thread,  // a searching thread takes it
    Main,    // the main thread searches it when its turn comes
};

// One file handed on. The main thread fills it in before it hands it on;
// the thread that takes it fills in the rest and then sets `done`.
struct HandedOnFile {
    // The walk's own output before this file ends here in the walk's ring;
    // its directory's text begins here in the ring of directories.
    uint64_t walkOutputEnd = 0;
    uint64_t directoryAt = 0;
    Searcher searcher = Searcher::Thread;
    FileJob job;
    // Set by the searching thread.
    uint32_t thread = 0;
    uint64_t outputStart = 0;
    uint64_t outputEnd = 0;
    bool gaveUp = false;  // it recorded too much: the main thread searches it again
    // Its output was made as plain text, from the state the output stands
    // in after a line end on the top row (kMadeTextStart); it left the text
    // in `textEnd` (its row: the rows it went down) and the line-number
    // flag at `lineNumbersEnd`. `movedRow`: it moved to a row of its own,
    // so only the row it was made from gives the same bytes.
    bool madeText = false;
    bool lineNumbersEnd = false;
    bool movedRow = false;
    PlainTextState textEnd;
    // Set last by the thread, when all the rest is: the main thread may
    // take the file's output then.
    std::atomic<bool> done{false};
};

// A searching thread: its output program (made by the main thread before
// the thread starts, reading the main program's tables) and its output
// ring.
struct SearchThread {
    SearcherHost host;
    std::unique_ptr<OutputProgram> program;
    std::unique_ptr<uint8_t[]> ring;
    uint64_t written = 0;            // the thread's own
    std::atomic<uint64_t> freed{0};  // the main thread gives space back
    Handoff spaceFreed;              // the thread waits for room in its ring
    std::thread thread;
};

struct ParallelSearch {
    ParallelSearch() = default;
    ParallelSearch(const ParallelSearch&) = delete;
    ParallelSearch& operator=(const ParallelSearch&) = delete;
    ~ParallelSearch();

    // Chosen at run start.
    unsigned threadsWanted = 0;  // besides the main thread
    FoundFiles* reader = nullptr;
    RunSettings searcherSettings;  // as the run starts, for the threads' output programs
    // The output is plain text that the screen takes as it is made: the
    // threads make it so.
    bool makesText = false;
    bool started = false;

    // The files handed on: number n is files[n % kHandedOnFiles]; those from
    // `replayed` to `handedOn` wait for their turn. The main thread's own;
    // a place is made into a file when it is first taken, so the memory
    // of places never used is never touched.
    HandedOnFile* files = nullptr;
    uint64_t handedOn = 0;
    uint64_t replayed = 0;

    // The walk's own output while files wait: sent out up to `walkReplayed`.
    std::unique_ptr<uint8_t[]> walkRing;
    OutputRecording walkRecording;
    std::unique_ptr<OutputSink> walkSink;  // its recording sink, made with the ring
    uint64_t walkReplayed = 0;

    // The directories of the files waiting, as headers show them: each
    // text once, for the files of it that follow one another; a thread
    // reads the text of the file it searches. The one stored last begins
    // at `lastDirectory` and stands for the 8.3 directory `lastDosDirectory`.
    std::unique_ptr<char[]> directoryRing;
    uint64_t directoriesWritten = 0;
    uint64_t lastDirectory = 0;
    char lastDosDirectory[kDirTextSize] = {};
    std::unique_ptr<char[]> directoryText;  // the main thread's, as the host gives it

    // The entry the walk looks at is one never searched.
    bool entrySkipped = false;

    std::vector<std::unique_ptr<SearchThread>> threads;

    // Shared with the searching threads. The numbers of the files for the
    // threads, from `taken` to `queued`: the main thread writes the next
    // number and then raises `queued`; a thread claims a number by raising
    // `taken` from what it saw. (Measured on the kernel tree: taking each
    // file under a lock cost the main thread a tenth of its time in waits
    // for the lock and in waking.)
    Handoff workQueued;  // the threads wait for a file
    Handoff fileDone;    // the main thread waits for its turn's file
    std::unique_ptr<uint64_t[]> queue;
    // Each on a cache line of its own: the threads that look for work
    // read `queued` while the main thread raises it and they raise `taken`.
    alignas(64) std::atomic<uint64_t> queued{0};
    alignas(64) std::atomic<uint64_t> taken{0};
    // The threads looking for a file, those asleep among them: a thread
    // counts from before it runs, and again from the end of each file,
    // until it claims one.
    alignas(64) std::atomic<unsigned> looking{0};
    // The threads' recordings look at it too.
    std::atomic<bool> stopping{false};
};

}  // namespace qfx
