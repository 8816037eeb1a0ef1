// Searching a run's files on every core with the output of one core. The
// walk hands each selected file on; a searching thread (std::thread, fed
// through a small bounded queue whose files it claims by raising a
// counter, with a hand-off for sleeping and waking) searches it with a
// program of its own and records its output; the main thread sends the
// recordings out in the walk's order. While files wait, the walk's own output (directory
// lines, messages, keyboard polls, file sizes) is recorded too, in its
// place between them.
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
#include "search/plain_index.h"
#include "search/record_skip.h"
#include "search/search_file.h"

namespace qfx {

namespace {

// Files handed on ahead of the output at most: enough that the threads
// stay busy while the turn waits for a big file.
constexpr uint64_t kAheadFiles = 1024;
// A searching thread's ring, and the most one file may record in it: the
// main thread searches a file that records more again itself, its output
// going straight out.
constexpr size_t kThreadRing = size_t{256} << 10;
constexpr uint64_t kFileOutputLimit = uint64_t{64} << 10;
// The walk's own output while files wait, and the texts of their
// directories (8 KiB at most each, and mostly short).
constexpr size_t kWalkRing = size_t{64} << 10;
constexpr size_t kDirectoryRing = size_t{64} << 10;
constexpr unsigned kDefaultThreadsMax = 16;
constexpr unsigned kThreadsMax = 64;
// Threads that read the walk's directories ahead of it: more find it
// little faster, as it takes each one in turn.
constexpr unsigned kListingThreadsMax = 4;
// What a thread holds of its own besides its stack, at most: a searching
// thread's program, ring and read-ahead area, or a reading thread's
// listings.
constexpr size_t kThreadMemory = size_t{2} << 20;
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

AheadFile& fileAt(SearchAhead& ahead, uint64_t number) { return ahead.files[number % kAheadFiles]; }

void pollBreak(Program& program) {
    if (program.dos.breakChecking()) program.dos.breakLine().poll();
}

// --- A searching thread -----------------------------------------------------

struct ThreadWork {
    SearchAhead& ahead;
    SearchThread& thread;
    bool gaveUp = false;
};

// The ring is full, the file has recorded too much, or the run is ending.
// Room comes as the main thread sends out the files before this one; when
// only this file's own output is left in the ring, or the file passed its
// limit, or the run ends, the file is given up.
void threadRecordingFull(Program&, OutputRecording& recording, size_t needed) {
    auto& work = *static_cast<ThreadWork*>(recording.owner);
    SearchAhead& ahead = work.ahead;
    if (recording.written + needed - recording.start <= recording.limit) {
        bool room = false;
        work.thread.spaceFreed.wait([&] {
            recording.freed = work.thread.freed.load();
            room = false;
            if (ahead.stopping.load()) return true;
            room = recording.written + needed - recording.freed <= recording.capacity;
            return room || recording.freed >= recording.start;
        });
        if (room) return;
    }
    work.gaveUp = true;
    throw AbortRequest{};
}

// A limit failure ends the file's search; its output ends with it.
void threadSearchEnds(Program&) { throw AbortRequest{}; }

// Searches one file into the thread's ring; the figures start at zero, so
// those recorded are the file's own.
void searchRecorded(Program& program, ThreadWork& work, AheadFile& file) {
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
    recording.stopped = &work.ahead.stopping;
    recording.owner = &work;
    recording.freed = thread.freed.load();
    program.totals = RunTotals{};
    work.gaveUp = false;
    RecordingSink sink(recording);
    startRecording(program, sink);
    try {
        if (!searchFoundFile(program, *work.ahead.reader, file.job, true)) work.gaveUp = true;
        sink.recordFigures(program);
    } catch (const AbortRequest&) {
        closeSearchFile(program);
    }
    stopRecording(program);
    thread.written = recording.written;
    file.outputStart = recording.start;
    file.outputEnd = recording.written;
    file.gaveUp = work.gaveUp;
}

// More files wait than the threads awake (this one aside, or the main
// thread) will take soon, and one asleep could take them. The threads
// wake one another so, as waking costs the main thread most.
bool tooFewAwake(SearchAhead& ahead) {
    const unsigned sleeping = ahead.workQueued.sleepers();
    const unsigned awake = ahead.threadsStarted.load() - sleeping;
    return sleeping > 0 && ahead.queued.load() - ahead.taken.load() > (awake > 0 ? awake - 1 : 0);
}

// Files wait, someone sleeps, and no thread awake looks for work (those
// awake search): a file queued now would wait for one of them to finish.
bool noneLooking(SearchAhead& ahead) {
    const unsigned sleeping = ahead.workQueued.sleepers();
    return sleeping > 0 && ahead.looking.load() == sleeping && ahead.taken.load() < ahead.queued.load();
}

// More files wait than there are threads awake, or all sleep: the main
// thread wakes one. (Waking whenever one sleeps cost the main thread, on
// whose wakes the walk waits, half its speed on a tree of small files.)
bool wakeForQueued(SearchAhead& ahead) {
    const unsigned sleeping = ahead.workQueued.sleepers();
    if (sleeping == 0) return false;
    const unsigned awake = ahead.threadsStarted.load() - sleeping;
    return awake == 0 || ahead.queued.load() - ahead.taken.load() > awake;
}

// Claims the next file waiting for a thread, if there is one.
bool claimFile(SearchAhead& ahead, uint64_t& number) {
    uint64_t taken = ahead.taken.load();
    while (taken < ahead.queued.load()) {
        if (ahead.taken.compare_exchange_weak(taken, taken + 1)) {
            handoffPoint();
            number = ahead.queue[taken % kAheadFiles];
            return true;
        }
    }
    return false;
}

// The next file for a thread; false when the run ends.
bool takeFile(SearchAhead& ahead, uint64_t& number) {
    bool claimed = false;
    ahead.looking.fetch_add(1);
    ahead.workQueued.wait([&] {
        if (ahead.stopping.load()) return true;
        claimed = claimFile(ahead, number);
        return claimed;
    });
    ahead.looking.fetch_sub(1);
    if (!claimed) return false;
    if (tooFewAwake(ahead) || noneLooking(ahead)) ahead.workQueued.notifyOne();
    return true;
}

// A searching thread's program (made by the main thread, on a host that
// refuses everything) filled in: the settings as the run started and the
// tables the search reads, those built on the strings built again on its
// own copy of them. Nothing here allocates.
void fillSearcher(const Program& main, Program& program) {
    program.settings = main.ahead.searcherSettings;
    program.attributes = main.attributes;
    program.strings = main.strings;
    std::memcpy(program.foldTable, main.foldTable, sizeof program.foldTable);
    std::memcpy(program.textByte, main.textByte, sizeof program.textByte);
    program.skip.kernels = main.skip.kernels;
    choosePlainIndex(program);
    chooseRecordSkipper(program, program.settings.referencePath);
}

void runThread(const Program& main, SearchAhead& ahead, SearchThread& thread, uint32_t index) {
    Program& program = *thread.program;
    // Filled in here, so that the main thread goes on meanwhile: what it
    // reads of the main program stays as it is for the whole run.
    fillSearcher(main, program);
    ThreadWork work{ahead, thread};
    uint64_t number = 0;
    while (takeFile(ahead, number)) {
        AheadFile& file = fileAt(ahead, number);
        searchRecorded(program, work, file);
        file.thread = index;
        handoffPoint();
        file.done.store(true);
        ahead.fileDone.notifyOne();
    }
}

// The memory of one more searching thread: its program and its ring,
// made before it takes any work; none when the system has not enough.
std::unique_ptr<SearchThread> makeThread() {
    try {
        auto thread = std::make_unique<SearchThread>();
        thread->ring.reset(new uint8_t[kThreadRing]);
        thread->program = std::make_unique<Program>(thread->host.host());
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
    SearchAhead& ahead = program.ahead;
    std::unique_ptr<SearchThread> thread = makeThread();
    bool started = thread != nullptr;
    if (started) {
        const auto index = static_cast<uint32_t>(ahead.threads.size());
        program.dos.shieldNewThreads(true);
        ahead.threadsStarted.fetch_add(1);
        try {
            thread->thread = std::thread(runThread, std::cref(program), std::ref(ahead), std::ref(*thread), index);
        } catch (const std::system_error&) {
            started = false;
        } catch (const std::bad_alloc&) {
            started = false;
        }
        if (!started) ahead.threadsStarted.fetch_sub(1);
        program.dos.shieldNewThreads(false);
    }
    if (!started) {
        ahead.threadsWanted = static_cast<unsigned>(ahead.threads.size());
        return false;
    }
    ahead.threads.push_back(std::move(thread));
    return true;
}

void endThreads(SearchAhead& ahead) {
    ahead.stopping.store(true);
    ahead.workQueued.notifyAll();
    for (const auto& thread : ahead.threads) thread->spaceFreed.notifyAll();
    for (const auto& thread : ahead.threads) {
        if (thread->thread.joinable()) thread->thread.join();
    }
}

// --- The main thread --------------------------------------------------------

void replayWalkOutput(Program& program, uint64_t end) {
    SearchAhead& ahead = program.ahead;
    replayOutput(program, ahead.walkRing.get(), kWalkRing, ahead.walkReplayed, end);
    ahead.walkReplayed = end;
    ahead.walkRecording.freed = end;
}

RecordingSink& walkSink(SearchAhead& ahead) { return *static_cast<RecordingSink*>(ahead.walkSink.get()); }

// Nothing waits before the walk's own output: it goes out, and what the
// walk does next goes out at once.
void sendWalkOutput(Program& program) {
    stopRecording(program);
    replayWalkOutput(program, program.ahead.walkRecording.written);
}

// Waits for the file's thread; a break meanwhile enters the abort path.
void waitUntilDone(Program& program, const AheadFile& file) {
    // Most files are done long before their turn: no clock read for them.
    if (file.done.load()) return;
    const auto done = [&] { return file.done.load(); };
    while (!program.ahead.fileDone.waitUntil(done, Handoff::Clock::now() + kBreakPollInterval)) pollBreak(program);
}

// The next file's turn: the walk's output before it, then its own, from
// its thread's recording or searched here.
void replayNext(Program& program) {
    SearchAhead& ahead = program.ahead;
    AheadFile& file = fileAt(ahead, ahead.replayed);
    const bool walkRecorded = isRecordingTo(program, walkSink(ahead));
    stopRecording(program);
    replayWalkOutput(program, file.walkOutputEnd);
    if (file.searcher == Searcher::Main) {
        searchFoundFile(program, *ahead.reader, file.job, false);
    } else {
        waitUntilDone(program, file);
        SearchThread& thread = *ahead.threads[file.thread];
        if (file.gaveUp) {
            searchFoundFile(program, *ahead.reader, file.job, false);
        } else {
            replayOutput(program, thread.ring.get(), kThreadRing, file.outputStart, file.outputEnd);
        }
        thread.freed.store(file.outputEnd);
        thread.spaceFreed.notifyOne();
    }
    program.dos.releaseFound(file.job.file);
    ++ahead.replayed;
    if (walkRecorded) startRecording(program, walkSink(ahead));
}

bool turnIsReady(const AheadFile& file) { return file.searcher == Searcher::Main || file.done.load(); }

// The files whose search is done go out, in order, up to the first one
// still being searched.
void replayReady(Program& program) {
    SearchAhead& ahead = program.ahead;
    while (ahead.replayed < ahead.handedOut && turnIsReady(fileAt(ahead, ahead.replayed))) {
        replayNext(program);
    }
    if (ahead.replayed == ahead.handedOut) sendWalkOutput(program);
}

// The walk's ring is full: the next file's turn makes room.
void walkRecordingFull(Program& program, OutputRecording&, size_t) {
    SearchAhead& ahead = program.ahead;
    if (ahead.replayed < ahead.handedOut) {
        replayNext(program);
        return;
    }
    sendWalkOutput(program);
}

// Every file waiting, and the walk's output after them, goes out.
void sendEverything(Program& program) {
    SearchAhead& ahead = program.ahead;
    while (ahead.replayed < ahead.handedOut) replayNext(program);
    sendWalkOutput(program);
}

// A limit failure during the walk: everything before it goes out, and then
// the failure itself, which ends the run.
void walkRunEnds(Program& program) { sendEverything(program); }

// The main thread's memory for the files handed on; false when the system
// has not enough, and nothing is kept then.
bool makeAhead(SearchAhead& ahead) {
    try {
        ahead.files = std::allocator<AheadFile>().allocate(kAheadFiles);
        ahead.queue.reset(new uint64_t[kAheadFiles]);
        ahead.walkRing.reset(new uint8_t[kWalkRing]);
        ahead.directoryRing.reset(new char[kDirectoryRing]);
        ahead.directoryText.reset(new char[kRealDirectorySize]);
        ahead.walkSink = std::make_unique<RecordingSink>(ahead.walkRecording);
        ahead.threads.reserve(ahead.threadsWanted);
        return true;
    } catch (const std::bad_alloc&) {
        if (ahead.files != nullptr) std::allocator<AheadFile>().deallocate(ahead.files, kAheadFiles);
        ahead.files = nullptr;
        ahead.queue.reset();
        ahead.walkRing.reset();
        ahead.directoryRing.reset();
        ahead.directoryText.reset();
        ahead.walkSink.reset();
        return false;
    }
}

bool startAhead(Program& program) {
    SearchAhead& ahead = program.ahead;
    if (!makeAhead(ahead)) return false;
    OutputRecording& walk = ahead.walkRecording;
    walk.bytes = ahead.walkRing.get();
    walk.capacity = kWalkRing;
    walk.full = walkRecordingFull;
    walk.runEnds = walkRunEnds;
    walk.owner = &ahead;
    ahead.started = true;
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
    SearchAhead& ahead = program.ahead;
    char dosDirectory[kDirTextSize] = {};
    if (!program.dos.currentDirectory(0, dosDirectory)) dosDirectory[0] = '\0';
    char* const ring = ahead.directoryRing.get();
    if (ahead.directoriesWritten != 0 && std::strcmp(dosDirectory, ahead.lastDosDirectory) == 0) {
        return ring + ahead.lastDirectory % kDirectoryRing;
    }
    const char* text = dosDirectory;
    if (program.settings.realNames) {
        if (!program.dos.currentRealDirectory(ahead.directoryText.get(), kRealDirectorySize)) {
            ahead.directoryText[0] = '\0';
        }
        text = ahead.directoryText.get();
    }
    const size_t length = std::strlen(text) + 1;
    uint64_t at = ahead.directoriesWritten;
    for (;;) {
        at = ahead.directoriesWritten;
        // A text never straddles the ring's end.
        if (at % kDirectoryRing + length > kDirectoryRing) at += kDirectoryRing - at % kDirectoryRing;
        const uint64_t needed =
            ahead.replayed < ahead.handedOut ? fileAt(ahead, ahead.replayed).directoryAt : ahead.directoriesWritten;
        if (at + length - needed <= kDirectoryRing) break;
        replayNext(program);
    }
    std::memcpy(ring + at % kDirectoryRing, text, length);
    ahead.lastDirectory = at;
    ahead.directoriesWritten = at + length;
    std::memcpy(ahead.lastDosDirectory, dosDirectory, sizeof dosDirectory);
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

// Whether a thread will take the file: the threads awake are enough for
// the files waiting for one, or one more is started.
bool threadFor(Program& program) {
    SearchAhead& ahead = program.ahead;
    if (ahead.threads.size() < ahead.threadsWanted) {
        const unsigned awake = ahead.threadsStarted.load() - ahead.workQueued.sleepers();
        if (awake <= ahead.queued.load() - ahead.taken.load()) addThread(program);
    }
    return !ahead.threads.empty();
}

// The main thread wakes one thread when more files wait than threads are
// awake; the one it wakes, and each thread that takes a file, wakes more
// while files wait and no thread awake looks for one.
void queueForThread(SearchAhead& ahead, uint64_t number) {
    const uint64_t queued = ahead.queued.load();
    ahead.queue[queued % kAheadFiles] = number;
    handoffPoint();
    ahead.queued.store(queued + 1);
    if (wakeForQueued(ahead)) ahead.workQueued.notifyOne();
}

}  // namespace

SearchAhead::~SearchAhead() {
    endThreads(*this);
    if (files != nullptr) std::allocator<AheadFile>().deallocate(files, kAheadFiles);
}

void chooseEntrySearcher(Program& program) {
    RunSettings& settings = program.settings;
    SearchAhead& ahead = program.ahead;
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
    // every directory itself: a share of the threads reads them ahead. The
    // two kinds together are no more than the threads asked for (more than
    // there are processors made the walk slower on the kernel tree).
    const unsigned listing = settings.searchSubdirectories ? std::min((threads - 1) / 3, kListingThreadsMax) : 0;
    ahead.threadsWanted = threads - 1 - listing;
    ahead.reader = reader;
    ahead.searcherSettings = settings;
    settings.entrySearcher = searchAhead;
    settings.entrySettler = settleAhead;
    if (listing > 0) program.dos.listAhead(listing);
    // A thread takes the status of a file as it opens it, so the walk
    // need not, unless a filter asks for it.
    settings.statusLater = true;
}

// As searchHere, up to the open: the size counted, the name shown, the
// files never searched skipped; then the file is held for a thread, in its
// place after the walk's output so far.
bool searchAhead(Program& program) {
    SearchAhead& ahead = program.ahead;
    FindRecord& entry = program.find;
    if (!ahead.started && !startAhead(program)) return searchEverythingHere(program);
    // Until a thread is at work a big file is searched here and now, as
    // on one core: a run of one big file needs no thread at all.
    if (ahead.threads.empty() && ahead.replayed == ahead.handedOut) {
        if (!entry.described && !program.dos.describeFound(entry.name, entry)) return true;
        if (entry.size >= kMainThreadFileSize) return searchHere(program);
    }
    // A record without the file's status leaves its size, and the name
    // that follows the size, to the search; settleAhead took the status of
    // a file never searched.
    if (entry.described) {
        countFileSize(program, entry.size);
        program.sink->fileName(program, entry.name);
    }
    if (ahead.entrySkipped) return true;
    while (ahead.handedOut - ahead.replayed >= kAheadFiles) replayNext(program);

    const char* directory = keepDirectory(program);
    const uint64_t number = ahead.handedOut;
    AheadFile& file = *std::construct_at(&fileAt(ahead, number));
    file.job.directory = directory;
    file.directoryAt = ahead.lastDirectory;
    std::memcpy(file.job.name, entry.name, sizeof file.job.name);
    std::memcpy(file.job.realName, entry.realName, sizeof file.job.realName);
    file.searcher = entry.size < kMainThreadFileSize && threadFor(program) ? Searcher::Thread : Searcher::Main;
    // The last host call before the file is handed on, so that a break
    // cannot leave it held.
    DosError error = program.dos.holdFound(entry.name, file.job.file);
    // A host short of descriptors gets back those of the files before.
    while (error == kErrTooManyOpenFiles && ahead.replayed < ahead.handedOut) {
        replayNext(program);
        error = program.dos.holdFound(entry.name, file.job.file);
    }
    if (error != kNoError) {
        if (announceHere(program)) reportOpenFailure(program, entry.name, entry.realName, error);
        return true;
    }
    file.job.announce = !entry.described;
    file.job.size = entry.size;
    file.walkOutputEnd = ahead.walkRecording.written;
    ++ahead.handedOut;
    if (file.searcher == Searcher::Thread) queueForThread(ahead, number);
    if (program.sink == &liveOutput()) startRecording(program, walkSink(ahead));
    replayReady(program);
    return true;
}

bool settleAhead(Program& program) {
    SearchAhead& ahead = program.ahead;
    FindRecord& entry = program.find;
    ahead.entrySkipped = mustSkip(program, entry.name);
    if (!ahead.entrySkipped) return true;
    sendEverything(program);
    return program.dos.describeFound(entry.name, entry);
}

void finishSearchAhead(Program& program) {
    if (!program.ahead.started) return;
    sendEverything(program);
    endThreads(program.ahead);
}

void stopSearchAhead(Program& program) {
    SearchAhead& ahead = program.ahead;
    if (!ahead.started) return;
    if (isRecordingTo(program, walkSink(ahead))) stopRecording(program);
    endThreads(ahead);
    for (; ahead.replayed < ahead.handedOut; ++ahead.replayed) {
        program.dos.releaseFound(fileAt(ahead, ahead.replayed).job.file);
    }
}

}  // namespace qfx
