// Searching a run's files on every core, with the output of one core: the
// walk stays on the main thread and hands each file it selects to a
// searching thread, which records what the file's search sends to the
// output; the main thread sends the recordings out strictly in the order
// of the walk, through the real output channel.
#pragma once

namespace qfx {

struct Program;

// Chooses, at run start, whether the files are searched here and now or
// handed on: QFX_THREADS=N searching threads (1: the main thread alone),
// by default as many as there are processors, at most 16; listings (/F)
// and hosts without a found-file reader stay on the main thread.
void chooseEntrySearcher(Program& program);
// The entry in the find record, handed on to be searched (the entry
// searcher slot).
bool searchInParallel(Program& program);
// Before the filters look at the entry in the find record (the entry
// settler slot): a file that is never searched (the output file, which
// grows with the output) is taken as it stands once everything before it
// has gone out, as on one thread; false when it is gone by then.
bool settleParallelEntry(Program& program);
// After the walk: sends out whatever still waits, and ends the threads.
void finishParallelSearch(Program& program);
// On the abort path: what waits is dropped and the threads end at once.
void stopParallelSearch(Program& program);

}  // namespace qfx
