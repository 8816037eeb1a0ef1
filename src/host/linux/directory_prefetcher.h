// Directories of a tree walk prefetched (opened and read ahead) on threads
// of their own while the walk is still busy elsewhere: on a tree whose
// files are searched on every core, opening and reading directories is
// what keeps the walk's thread from keeping up. The walk takes what was read ahead
// as if it had opened and read the directory itself at that moment; what
// it finds not yet taken up it opens and reads itself, as without them.
#pragma once

#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "host/handoff.h"
#include "host/linux/descriptor_budget.h"
#include "host/linux/directory_listing.h"

namespace qfx {

// Opens a directory to be held (for reading when it may be read, O_PATH
// otherwise, as entering it needs no permission to read it) and makes sure
// it can be entered: 0 and the descriptor and status, or the errno that
// tells why not. A directory removed meanwhile (no links left) cannot be.
int openDirectoryToHold(int parentFd, const char* name, bool followLink, int& fd, bool& readable, struct stat& status);

// A subdirectory opened and read ahead: its descriptor (the taker's now),
// its status as opened and its entries as read and named.
struct PrefetchedDirectory {
    int fd = -1;
    bool readable = false;
    struct stat status {};
    bool listed = false;       // only opened, when its listing was kept from before
    DirectoryListing listing;  // named and sorted as if no name of it was given before
    NameMemory memory;         // what a later reading of it must keep
};

class DirectoryPrefetcher {
public:
    // `threads` threads read at most `most` directories ahead at once; the
    // descriptors they hold (those read ahead, their parents' copies,
    // those waiting to be closed) count in `budget`, and when it is spent
    // the walk opens and closes its directories itself.
    DirectoryPrefetcher(unsigned threads, size_t most, DescriptorBudget& budget);
    DirectoryPrefetcher(const DirectoryPrefetcher&) = delete;
    DirectoryPrefetcher& operator=(const DirectoryPrefetcher&) = delete;
    ~DirectoryPrefetcher();

    // Queues the subdirectories `names` of the directory open under
    // `parentFd` (known as `parent`), in the order the walk will enter
    // them; those beyond the room left are not queued. With `list`, they
    // are read too (and then the directories below them); without, only
    // opened, as where the walk keeps their listings from an earlier walk.
    void request(int parentFd, const DirectoryIdentity& parent, std::span<const std::string_view> names, bool list);
    // The subdirectory `name` of `parent`, if it was read ahead (waiting
    // for a thread that is at it); false when it was not, and then it is
    // no longer queued either.
    bool take(const DirectoryIdentity& parent, std::string_view name, PrefetchedDirectory& out);
    // Whether every directory asked for has been read, or found unreadable.
    bool idle();
    // Closes a descriptor soon, on a thread of its own: the walk's thread
    // need not wait for the lock of the table of descriptors, which the
    // searching threads keep busy. `counted`: the budget counts it already
    // (and gets it back once closed). Past the budget it is closed here.
    void closeLater(int fd, bool counted);

private:
    enum class State : uint8_t { Free, Queued, Working, Ready };
    struct Job {
        // Set under the lock; a taker waits for Working to end without it.
        std::atomic<State> state{State::Free};
        std::chrono::steady_clock::time_point readyAt;
        size_t batch = 0;
        DirectoryIdentity parent;
        std::string name;
        bool list = true;
        bool failed = false;
        PrefetchedDirectory result;
        // In the index while not free: the hash of parent and name, and
        // the next job (plus one) of the same bucket.
        size_t hash = 0;
        uint32_t next = 0;
    };
    // The parent directories of queued jobs, each under a descriptor of
    // its own for as long as one of its jobs may still open through it.
    struct Batch {
        int fd = -1;
        unsigned jobs = 0;
    };

    void run();
    void closeWaiting(std::vector<int>& closing);
    void closeCounted(int fd);
    bool claim(size_t& index);
    void work(Job& job, int parentFd, ListingScratch& scratch);
    void endJob(Job& job);
    void dropBatchJob(size_t batch);
    bool copyParent(Batch& batch, int parentFd);
    Job* freeJob(bool evict);
    Job* find(const DirectoryIdentity& parent, std::string_view name);
    void index(Job& job);
    void unindex(Job& job);
    void release(Job& job);
    void queueUnder(int parentFd, const DirectoryIdentity& parent, std::span<const std::string_view> names, bool list,
                    bool evict);

    size_t jobCount_;
    std::unique_ptr<Job[]> jobs_;
    // Under the lock: the jobs not free by parent and name (each bucket
    // the first job plus one), and the free jobs and batches.
    std::vector<uint32_t> buckets_;
    std::vector<uint32_t> freeJobs_;
    std::vector<Batch> batches_;
    std::vector<uint32_t> freeBatches_;
    HandoffLock lock_;
    std::vector<size_t> stack_;  // the queued jobs: the walk enters the last one first
    // Looked at without the lock, by the threads waiting for work.
    std::atomic<size_t> waiting_{0};
    Handoff work_;   // the threads wait for a directory or a descriptor to close
    Handoff ready_;  // the walk waits for a directory being read
    std::vector<int> toClose_;
    std::atomic<size_t> closing_{0};
    std::atomic<bool> stopping_{false};
    DescriptorBudget& budget_;
    std::vector<std::thread> threads_;
};

}  // namespace qfx
