// Searching a run's files on every core with the output of one core. The
// walk hands each selected file on; a searching thread (std::thread, fed
// through a small bounded queue whose files it claims by raising a
// counter, with a hand-off for sleeping and waking) searches it with a
// program of its own and records its output; the main thread replays the
// recordings in the walk's order. While files wait, the walk's own output
// (directory lines, messages, keyboard polls, file sizes) is recorded too,
// in its place between them.
#include "parallel/parallel_search.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <system_error>
#include <thread>

#include "core/abort.h"
#include "core/exits.h"
#include "core/program.h"
#include "host/handoff.h"
#include "output/recording.h"
#include "output/shown_paths.h"
#include "parallel/wake_rule.h"
#include "search/search_file.h"

namespace qfx {

namespace {

// Files handed on and not yet sent out, at most: enough that the threads
// stay busy while the turn waits for a big file. (With 1,024 the walk of
// the kernel tree stopped some 3,000 times for the file whose turn it was,
// a third of its time, and a run took a twentieth longer.)
constexpr uint64_t kHandedOnFiles = 4096;
// A searching thread's ring, and the most one file may record in it: the
// main thread searches a file that records more again itself, its output
// going straight out. (At 64 KiB, 90 files of the kernel tree printing
// `int` were searched twice, a fifth of the main thread's time.)
constexpr size_t kThreadRing = size_t{256} << 10;
constexpr uint64_t kFileOutputLimit = uint64_t{192} << 10;
// The walk's own output while files wait, and the texts of their
// directories (8 KiB at most each, and mostly short).
constexpr size_t kWalkRing = size_t{64} << 10;
constexpr size_t kDirectoryRing = size_t{64} << 10;
constexpr unsigned kDefaultThreadsMax = 16;
constexpr unsigned kThreadsMax = 64;
// Threads that prefetch the walk's directories: more find it
// little faster, as it takes each one in turn.
constexpr unsigned kPrefetchThreadsMax = 4;
// What a thread holds of its own besides its stack, at most: a searching
// thread's output program, ring and read buffer, or a prefetching thread's
// listings.
constexpr size_t kThreadMemory = size_t{2} << 20;
// Where a searching thread's text starts: at the start of a line, as
// after the line end of a file before, on the top row, so that the row
// it ends on counts the rows it went down. The text goes out on whatever
// row the output stands (it reads the row only to move along it); a file
// whose turn finds the output elsewhere, or whose text moved to another
// row, is searched again where it stands.
constexpr PlainTextState kMadeTextStart = {};
// How often a wait for a searching thread looks for a break.
constexpr auto kBreakPollInterval = std::chrono::milliseconds(10);

// QFX_THREADS: a number of threads from 1 (beyond kThreadsMax counts as
// that); anything else leaves the default.
unsigned threadsWanted(Program& program) {
    const char* value = program.dos.environmentValue("QFX_THREADS");
    unsigned long wanted = 0;
    if (value != nullptr && *value != '\0') {
        char* end = nullptr;
        wanted = std::strtoul(value, &end, 10);
        if (*end != '\0' || !(*value >= '0' && *value <= '9')) wanted = 0;
    }
    if (wanted == 0) wanted = std::min(program.dos.processorCount(), kDefaultThreadsMax);
    return static_cast<unsigned>(std::clamp<unsigned long>(wanted, 1, kThreadsMax));
}

HandedOnFile& fileAt(ParallelSearch& parallel, uint64_t number) { return parallel.files[number % kHandedOnFiles]; }

void pollBreak(Program& program) {
    if (program.dos.breakChecking()) program.dos.breakLine().poll();
}

// --- A searching thread -----------------------------------------------------

struct ThreadWork {
    ParallelSearch& parallel;
    SearchThread& thread;
    bool gaveUp = false;
};

// The ring is full, the file has recorded too much, or the run is ending.
// Room comes as the main thread sends out the files before this one; when
// only this file's own output is left in the ring, or the file passed its
// limit, or the run ends, the file is given up.
void threadRecordingFull(SearchState&, OutputRecording& recording, size_t needed) {
    auto& work = *static_cast<ThreadWork*>(recording.owner);
    ParallelSearch& parallel = work.parallel;
    if (recording.written + needed - recording.start <= recording.limit) {
        bool room = false;
        work.thread.spaceFreed.wait([&] {
            recording.freed = work.thread.freed.load();
            room = false;
            if (parallel.stopping.load()) return true;
            room = recording.written + needed - recording.freed <= recording.capacity;
            return room || recording.freed >= recording.start;
        });
        if (room) return;
    }
    work.gaveUp = true;
    throw AbortRequest{};
}

// A limit failure ends the file's search; its output ends with it.
void threadSearchEnds(SearchState&, OutputRecording&) { throw AbortRequest{}; }

// Searches one file into the thread's ring; the figures start at zero, so
// those recorded are the file's own.
void searchRecorded(OutputProgram& program, ThreadWork& work, HandedOnFile& file) {
    SearchThread& thread = work.thread;
    OutputRecording recording;
    recording.bytes = thread.ring.get();
    recording.capacity = kThreadRing;
    recording.written = thread.written;
    recording.start = thread.written;
    recording.limit = kFileOutputLimit;
    recording.keepsFigures = true;
    recording.full = threadRecordingFull;
    recording.runEnds = threadSearchEnds;
    recording.stopped = &work.parallel.stopping;
    recording.owner = &work;
    recording.freed = thread.freed.load();
    program.totals = RunTotals{};
    work.gaveUp = false;
    RecordingSink sink(recording);
    startRecording(program, sink);
    MakingScreen& screen = thread.host.screen;
    if (work.parallel.makesText) {
        screen.startMaking(sink.makeText(program), kMadeTextStart);
        program.render.lineNumbersActive = false;
    }
    try {
        if (!searchFoundFile(program, *work.parallel.reader, file.job, true)) work.gaveUp = true;
        sink.recordFigures(program);
    } catch (const AbortRequest&) {
        closeSearchFile(program);
    }
    stopRecording(program);
    file.madeText = work.parallel.makesText;
    if (file.madeText) {
        file.textEnd = screen.state();
        file.movedRow = screen.movedRow();
        file.lineNumbersEnd = program.render.lineNumbersActive;
        screen.stopMaking();
    }
    thread.written = recording.written;
    file.outputStart = recording.start;
    file.outputEnd = recording.written;
    file.gaveUp = work.gaveUp;
}

ThreadCounts countsNow(const ParallelSearch& parallel) {
    ThreadCounts counts;
    counts.asleep = parallel.workQueued.asleep();
    counts.looking = parallel.looking.load();
    counts.waiting = parallel.queued.load() - parallel.taken.load();
    return counts;
}

// Claims the next file waiting for a thread, if there is one.
bool claimFile(ParallelSearch& parallel, uint64_t& number) {
    uint64_t taken = parallel.taken.load();
    while (taken < parallel.queued.load()) {
        if (parallel.taken.compare_exchange_weak(taken, taken + 1)) {
            handoffPoint();
            number = parallel.queue[taken % kHandedOnFiles];
            return true;
        }
    }
    return false;
}

// The next file for a thread, which counts as looking until it claims
// one; false when the run ends.
bool takeFile(ParallelSearch& parallel, uint64_t& number) {
    bool claimed = false;
    parallel.workQueued.wait([&] {
        if (parallel.stopping.load()) return true;
        claimed = claimFile(parallel, number);
        return claimed;
    });
    parallel.looking.fetch_sub(1);
    if (!claimed) return false;
    if (wakesOne(countsNow(parallel))) parallel.workQueued.notifyOne();
    return true;
}

void runThread(ParallelSearch& parallel, SearchThread& thread, uint32_t index) {
    ThreadWork work{parallel, thread};
    uint64_t number = 0;
    while (takeFile(parallel, number)) {
        HandedOnFile& file = fileAt(parallel, number);
        searchRecorded(*thread.program, work, file);
        file.thread = index;
        handoffPoint();
        parallel.looking.fetch_add(1);
        file.done.store(true);
        parallel.fileDone.notifyOne();
    }
}

// The memory of one more searching thread: its output program, on a host
// that refuses everything but the making of text, with the settings as
// the run started and reading the main program's tables, and its ring,
// made before it takes any work; none when the system has not enough.
std::unique_ptr<SearchThread> makeThread(const Program& main) {
    try {
        auto thread = std::make_unique<SearchThread>();
        thread->ring.reset(new uint8_t[kThreadRing]);
        thread->program = std::make_unique<OutputProgram>(thread->host.host(), main);
        thread->program->settings = main.parallel.searcherSettings;
        thread->program->attributes = main.attributes;
        return thread;
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

// One more searching thread; false when the system gives none (no thread,
// or no memory for one), and then the threads there are are all there
// will be. A break signal never goes to it: it must interrupt the main
// thread's waits.
bool addThread(Program& program) {
    ParallelSearch& parallel = program.parallel;
    std::unique_ptr<SearchThread> thread = makeThread(program);
    bool started = thread != nullptr;
    if (started) {
        const auto index = static_cast<uint32_t>(parallel.threads.size());
        program.dos.shieldNewThreads(true);
        parallel.looking.fetch_add(1);
        try {
            thread->thread = std::thread(runThread, std::ref(parallel), std::ref(*thread), index);
        } catch (const std::system_error&) {
            started = false;
        } catch (const std::bad_alloc&) {
            started = false;
        }
        if (!started) parallel.looking.fetch_sub(1);
        program.dos.shieldNewThreads(false);
    }
    if (!started) {
        parallel.threadsWanted = static_cast<unsigned>(parallel.threads.size());
        return false;
    }
    parallel.threads.push_back(std::move(thread));
    return true;
}

void endThreads(ParallelSearch& parallel) {
    parallel.stopping.store(true);
    parallel.workQueued.notifyAll();
    for (const auto& thread : parallel.threads) thread->spaceFreed.notifyAll();
    for (const auto& thread : parallel.threads) {
        if (thread->thread.joinable()) thread->thread.join();
    }
}

// --- The main thread --------------------------------------------------------

void replayWalkOutput(Program& program, uint64_t end) {
    ParallelSearch& parallel = program.parallel;
    replayOutput(program, parallel.walkRing.get(), kWalkRing, parallel.walkReplayed, end);
    parallel.walkReplayed = end;
    parallel.walkRecording.freed = end;
}

RecordingSink& walkSink(ParallelSearch& parallel) { return *static_cast<RecordingSink*>(parallel.walkSink.get()); }

// Nothing waits before the walk's own output: it goes out, and what the
// walk does next goes out at once.
void sendWalkOutput(Program& program) {
    stopRecording(program);
    replayWalkOutput(program, program.parallel.walkRecording.written);
}

// Waits for the file's thread; a break meanwhile enters the abort path.
void waitUntilDone(Program& program, const HandedOnFile& file) {
    // Most files are done long before their turn: no clock read for them.
    if (file.done.load()) return;
    const auto done = [&] { return file.done.load(); };
    while (!program.parallel.fileDone.waitUntil(done, Handoff::Clock::now() + kBreakPollInterval)) pollBreak(program);
}

// Whether the output stands where the file's text was made from, if it
// was made, but for the row: `row` is where it stands.
bool outputStandsForText(Program& program, const HandedOnFile& file, int& row) {
    if (!file.madeText) return true;
    PlainTextState now;
    if (!program.screen.madeTextState(now) || file.movedRow || program.render.lineNumbersActive) return false;
    row = now.row;
    now.row = kMadeTextStart.row;
    return now == kMadeTextStart;
}

// The state the text leaves the output in: its own, on the row a search
// from `row` ends on (the screen's last row at most).
PlainTextState textEndFrom(const HandedOnFile& file, int row) {
    PlainTextState end = file.textEnd;
    end.row = std::min(row + file.textEnd.row, PlainText::kRows - 1);
    return end;
}

// The next file's turn: the walk's output before it, then its own, from
// its thread's recording or searched here.
void replayNext(Program& program) {
    ParallelSearch& parallel = program.parallel;
    HandedOnFile& file = fileAt(parallel, parallel.replayed);
    const bool walkRecorded = isRecordingTo(program, walkSink(parallel));
    stopRecording(program);
    replayWalkOutput(program, file.walkOutputEnd);
    if (file.searcher == Searcher::Main) {
        searchFoundFile(program, *parallel.reader, file.job, false);
    } else {
        waitUntilDone(program, file);
        SearchThread& thread = *parallel.threads[file.thread];
        int row = 0;
        if (file.gaveUp || !outputStandsForText(program, file, row)) {
            searchFoundFile(program, *parallel.reader, file.job, false);
        } else {
            replayOutput(program, thread.ring.get(), kThreadRing, file.outputStart, file.outputEnd);
            if (file.madeText) {
                program.screen.enterMadeTextState(textEndFrom(file, row));
                program.render.lineNumbersActive = file.lineNumbersEnd;
            }
        }
        thread.freed.store(file.outputEnd);
        thread.spaceFreed.notifyOne();
    }
    program.dos.releaseFound(file.job.file);
    ++parallel.replayed;
    if (walkRecorded) startRecording(program, walkSink(parallel));
}

bool turnIsReady(const HandedOnFile& file) { return file.searcher == Searcher::Main || file.done.load(); }

// The files whose search is done go out, in order, up to the first one
// still being searched.
void replayReady(Program& program) {
    ParallelSearch& parallel = program.parallel;
    while (parallel.replayed < parallel.handedOn && turnIsReady(fileAt(parallel, parallel.replayed))) {
        replayNext(program);
    }
    if (parallel.replayed == parallel.handedOn) sendWalkOutput(program);
}

// The walk's ring is full: the next file's turn makes room.
void walkRecordingFull(SearchState&, OutputRecording& walk, size_t) {
    Program& program = *static_cast<Program*>(walk.owner);
    ParallelSearch& parallel = program.parallel;
    if (parallel.replayed < parallel.handedOn) {
        replayNext(program);
        return;
    }
    sendWalkOutput(program);
}

// Every file waiting, and the walk's output after them, goes out.
void sendEverything(Program& program) {
    ParallelSearch& parallel = program.parallel;
    while (parallel.replayed < parallel.handedOn) replayNext(program);
    sendWalkOutput(program);
}

// A limit failure during the walk: everything before it goes out, and then
// the failure itself, which ends the run.
void walkRunEnds(SearchState&, OutputRecording& walk) { sendEverything(*static_cast<Program*>(walk.owner)); }

// The main thread's memory for the files handed on; false when the system
// has not enough, and nothing is kept then.
bool allocateParallelSearch(ParallelSearch& parallel) {
    try {
        parallel.files = std::allocator<HandedOnFile>().allocate(kHandedOnFiles);
        parallel.queue.reset(new uint64_t[kHandedOnFiles]);
        parallel.walkRing.reset(new uint8_t[kWalkRing]);
        parallel.directoryRing.reset(new char[kDirectoryRing]);
        parallel.directoryText.reset(new char[kRealDirectorySize]);
        parallel.walkSink = std::make_unique<RecordingSink>(parallel.walkRecording);
        parallel.threads.reserve(parallel.threadsWanted);
        return true;
    } catch (const std::bad_alloc&) {
        if (parallel.files != nullptr) std::allocator<HandedOnFile>().deallocate(parallel.files, kHandedOnFiles);
        parallel.files = nullptr;
        parallel.queue.reset();
        parallel.walkRing.reset();
        parallel.directoryRing.reset();
        parallel.directoryText.reset();
        parallel.walkSink.reset();
        return false;
    }
}

bool startParallelSearch(Program& program) {
    ParallelSearch& parallel = program.parallel;
    if (!allocateParallelSearch(parallel)) return false;
    OutputRecording& walk = parallel.walkRecording;
    walk.bytes = parallel.walkRing.get();
    walk.capacity = kWalkRing;
    walk.full = walkRecordingFull;
    walk.runEnds = walkRunEnds;
    walk.owner = &program;
    parallel.started = true;
    return true;
}

// No memory to hand files on: the run searches each where it finds it, as
// on one core, from this file on.
bool searchEverythingHere(Program& program) {
    RunSettings& settings = program.settings;
    settings.entrySearcher = searchHere;
    settings.entrySettler = settleNothing;
    settings.statusLater = false;
    FindRecord& entry = program.find;
    if (!entry.described && !program.dos.describeFound(entry.name, entry)) return true;
    return searchHere(program);
}

// The current directory's text as headers show it, kept for the files of
// it that wait; the files before make room when the ring is full.
const char* keepDirectory(Program& program) {
    ParallelSearch& parallel = program.parallel;
    char dosDirectory[kDirTextSize] = {};
    if (!program.dos.currentDirectory(0, dosDirectory)) dosDirectory[0] = '\0';
    char* const ring = parallel.directoryRing.get();
    if (parallel.directoriesWritten != 0 && std::strcmp(dosDirectory, parallel.lastDosDirectory) == 0) {
        return ring + parallel.lastDirectory % kDirectoryRing;
    }
    const char* text = dosDirectory;
    if (program.settings.realNames) {
        if (!program.dos.currentRealDirectory(parallel.directoryText.get(), kRealDirectorySize)) {
            parallel.directoryText[0] = '\0';
        }
        text = parallel.directoryText.get();
    }
    const size_t length = std::strlen(text) + 1;
    uint64_t at = parallel.directoriesWritten;
    for (;;) {
        at = parallel.directoriesWritten;
        // A text never straddles the ring's end.
        if (at % kDirectoryRing + length > kDirectoryRing) at += kDirectoryRing - at % kDirectoryRing;
        const uint64_t needed = parallel.replayed < parallel.handedOn ? fileAt(parallel, parallel.replayed).directoryAt
                                                                      : parallel.directoriesWritten;
        if (at + length - needed <= kDirectoryRing) break;
        replayNext(program);
    }
    std::memcpy(ring + at % kDirectoryRing, text, length);
    parallel.lastDirectory = at;
    parallel.directoriesWritten = at + length;
    std::memcpy(parallel.lastDosDirectory, dosDirectory, sizeof dosDirectory);
    return ring + at % kDirectoryRing;
}

// The size and the name of an entry whose record came without its status,
// here after all; false when the entry is gone (it is then passed over, as
// one gone before a search returns it).
bool announceHere(Program& program) {
    FindRecord& entry = program.find;
    if (entry.described) return true;
    if (!program.dos.describeFound(entry.name, entry)) return false;
    countFileSize(program, entry.size);
    program.sink->fileName(program, entry.name);
    return true;
}

// Whether a thread will take the file: one looks for work, sleeps, or
// is started now.
bool threadFor(Program& program) {
    ParallelSearch& parallel = program.parallel;
    if (parallel.threads.size() < parallel.threadsWanted && startsOne(countsNow(parallel))) addThread(program);
    return !parallel.threads.empty();
}

// The main thread wakes a thread only when none awake would take the
// file; the threads wake one another for the files after it.
void queueForThread(ParallelSearch& parallel, uint64_t number) {
    const uint64_t queued = parallel.queued.load();
    parallel.queue[queued % kHandedOnFiles] = number;
    handoffPoint();
    parallel.queued.store(queued + 1);
    if (wakesOne(countsNow(parallel))) parallel.workQueued.notifyOne();
}

}  // namespace

ParallelSearch::~ParallelSearch() {
    endThreads(*this);
    if (files != nullptr) std::allocator<HandedOnFile>().deallocate(files, kHandedOnFiles);
}

void chooseEntrySearcher(Program& program) {
    RunSettings& settings = program.settings;
    ParallelSearch& parallel = program.parallel;
    settings.entrySearcher = searchHere;
    if (settings.filesOnly) return;
    FoundFiles* reader = program.dos.foundFiles();
    if (reader == nullptr) return;
    unsigned threads = threadsWanted(program);
    // Only as many as the memory holds, the walk's own kept aside.
    const unsigned fit = program.dos.threadsThatFit(kThreadMemory);
    if (fit < threads - 1) threads = fit + 1;
    if (threads <= 1) return;
    // The walk would not keep up with the threads, opening and reading
    // every directory itself: a share of the threads prefetches them. The
    // two kinds together are no more than the threads asked for (more than
    // there are processors made the walk slower on the kernel tree).
    const unsigned prefetching = settings.searchSubdirectories ? std::min((threads - 1) / 3, kPrefetchThreadsMax) : 0;
    parallel.threadsWanted = threads - 1 - prefetching;
    parallel.reader = reader;
    parallel.searcherSettings = settings;
    // The reference path replays every call.
    PlainTextState state;
    parallel.makesText = !settings.referencePath && !settings.outputToFile && program.screen.madeTextState(state);
    settings.entrySearcher = searchInParallel;
    settings.entrySettler = settleParallelEntry;
    if (prefetching > 0) program.dos.prefetchDirectories(prefetching);
    // A thread takes the status of a file as it opens it, so the walk
    // need not, unless a filter asks for it.
    settings.statusLater = true;
}

// As searchHere, up to the open: the size counted, the name shown, the
// files never searched skipped; then the file is held for a thread, in its
// place after the walk's output so far.
bool searchInParallel(Program& program) {
    ParallelSearch& parallel = program.parallel;
    FindRecord& entry = program.find;
    if (!parallel.started && !startParallelSearch(program)) return searchEverythingHere(program);
    // Until a thread is at work a big file is searched here and now, as
    // on one core: a run of one big file needs no thread at all.
    if (parallel.threads.empty() && parallel.replayed == parallel.handedOn) {
        if (!entry.described && !program.dos.describeFound(entry.name, entry)) return true;
        if (entry.size >= kMainThreadFileSize) return searchHere(program);
    }
    // A record without the file's status leaves its size, and the name
    // that follows the size, to the search; settleParallelEntry took the
    // status of a file never searched.
    if (entry.described) {
        countFileSize(program, entry.size);
        program.sink->fileName(program, entry.name);
    }
    if (parallel.entrySkipped) return true;
    while (parallel.handedOn - parallel.replayed >= kHandedOnFiles) replayNext(program);

    const char* directory = keepDirectory(program);
    const uint64_t number = parallel.handedOn;
    HandedOnFile& file = *std::construct_at(&fileAt(parallel, number));
    file.job.directory = directory;
    file.directoryAt = parallel.lastDirectory;
    std::memcpy(file.job.name, entry.name, sizeof file.job.name);
    std::memcpy(file.job.realName, entry.realName, sizeof file.job.realName);
    file.searcher = entry.size < kMainThreadFileSize && threadFor(program) ? Searcher::Thread : Searcher::Main;
    // The last host call before the file is handed on, so that a break
    // cannot leave it held.
    DosError error = program.dos.holdFound(entry.name, file.job.file);
    // A host short of descriptors gets back those of the files before.
    while (error == kErrTooManyOpenFiles && parallel.replayed < parallel.handedOn) {
        replayNext(program);
        error = program.dos.holdFound(entry.name, file.job.file);
    }
    if (error != kNoError) {
        if (announceHere(program))
            reportOpenFailure(program, shownFileName(program, entry.name, entry.realName), error);
        return true;
    }
    file.job.announce = !entry.described;
    file.job.size = entry.size;
    file.walkOutputEnd = parallel.walkRecording.written;
    ++parallel.handedOn;
    if (file.searcher == Searcher::Thread) queueForThread(parallel, number);
    if (program.sink == &program.live) startRecording(program, walkSink(parallel));
    replayReady(program);
    return true;
}

bool settleParallelEntry(Program& program) {
    ParallelSearch& parallel = program.parallel;
    FindRecord& entry = program.find;
    parallel.entrySkipped = mustSkip(program, entry.name);
    if (!parallel.entrySkipped) return true;
    sendEverything(program);
    return program.dos.describeFound(entry.name, entry);
}

void finishParallelSearch(Program& program) {
    if (!program.parallel.started) return;
    sendEverything(program);
    endThreads(program.parallel);
}

void stopParallelSearch(Program& program) {
    ParallelSearch& parallel = program.parallel;
    if (!parallel.started) return;
    if (isRecordingTo(program, walkSink(parallel))) stopRecording(program);
    endThreads(parallel);
    for (; parallel.replayed < parallel.handedOn; ++parallel.replayed) {
        program.dos.releaseFound(fileAt(parallel, parallel.replayed).job.file);
    }
}

}  // namespace qfx
