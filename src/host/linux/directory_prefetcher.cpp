// Directories prefetched: opened and read ahead of the tree walk.
#include "host/linux/directory_prefetcher.h"

#include <fcntl.h>
#include <unistd.h>

#include <bit>
#include <cerrno>
#include <chrono>
#include <system_error>

namespace qfx {

namespace {

// A directory read ahead and not taken for this long is one the walk
// passed by.
constexpr auto kPassedBy = std::chrono::milliseconds(50);
// Descriptors waiting to be closed for which a thread asleep is woken.
constexpr size_t kCloseBatch = 16;
// How long a thread without work sleeps at most: a request wakes it at
// once, and descriptors too few to wake it for are closed after this.
constexpr auto kNap = std::chrono::milliseconds(1);

}  // namespace

int openDirectoryToHold(int parentFd, const char* name, bool followLink, int& fd, bool& readable, struct stat& status) {
    const int flags = O_DIRECTORY | O_CLOEXEC | (followLink ? 0 : O_NOFOLLOW);
    fd = openat(parentFd, name, O_RDONLY | flags);
    readable = fd >= 0;
    if (fd < 0 && errno == EACCES) fd = openat(parentFd, name, O_PATH | flags);
    if (fd < 0) return errno;
    // Looking "." up in it takes the permission to enter it.
    const int error = fstatat(fd, ".", &status, 0) != 0 ? errno : status.st_nlink == 0 ? ENOENT : 0;
    if (error != 0) {
        ::close(fd);
        fd = -1;
    }
    return error;
}

DirectoryPrefetcher::DirectoryPrefetcher(unsigned threads, size_t most, DescriptorBudget& budget)
    : jobCount_(most), jobs_(new Job[most]), buckets_(std::bit_ceil(2 * most)), batches_(most), budget_(budget) {
    stack_.reserve(most);
    freeJobs_.reserve(most);
    freeBatches_.reserve(most);
    for (size_t i = most; i-- > 0;) {
        freeJobs_.push_back(static_cast<uint32_t>(i));
        freeBatches_.push_back(static_cast<uint32_t>(i));
    }
    threads_.reserve(threads);
    // A thread the system does not give is one fewer; with none, the walk
    // opens and reads every directory itself.
    for (unsigned i = 0; i < threads; ++i) {
        try {
            threads_.emplace_back([this] { run(); });
        } catch (const std::system_error&) {
            break;
        }
    }
}

DirectoryPrefetcher::~DirectoryPrefetcher() {
    stopping_.store(true);
    work_.notifyAll();
    for (std::thread& thread : threads_) thread.join();
    for (size_t i = 0; i < jobCount_; ++i) {
        if (jobs_[i].result.fd >= 0) closeCounted(jobs_[i].result.fd);
    }
    for (Batch& batch : batches_) {
        if (batch.fd >= 0) closeCounted(batch.fd);
    }
    for (int fd : toClose_) closeCounted(fd);
}

void DirectoryPrefetcher::closeCounted(int fd) {
    ::close(fd);
    budget_.give();
}

void DirectoryPrefetcher::closeLater(int fd, bool counted) {
    // Past the budget, the caller closes it itself.
    const bool room = counted ? !budget_.spent() : budget_.take();
    if (threads_.empty() || !room) {
        if (counted || room) {
            closeCounted(fd);
        } else {
            ::close(fd);
        }
        return;
    }
    size_t waiting = 0;
    {
        std::lock_guard<HandoffLock> guard(lock_);
        toClose_.push_back(fd);
        waiting = toClose_.size();
        closing_.store(waiting);
    }
    // A thread awake closes them as it goes; the walk wakes one asleep for
    // a batch, not for each.
    if (waiting >= kCloseBatch) work_.notifyOne();
}

// `closing` is the thread's own, and keeps its room for the next time.
void DirectoryPrefetcher::closeWaiting(std::vector<int>& closing) {
    {
        std::lock_guard<HandoffLock> guard(lock_);
        closing.swap(toClose_);
        closing_.store(0);
    }
    for (int fd : closing) closeCounted(fd);
    closing.clear();
}

// Under the lock. With `evict`, a job read a while ago and never taken
// is one the walk passed by (a path too long, a tree changed meanwhile),
// and it makes room.
DirectoryPrefetcher::Job* DirectoryPrefetcher::freeJob(bool evict) {
    if (freeJobs_.empty() && evict) {
        Job* oldestReady = nullptr;
        for (size_t i = 0; i < jobCount_; ++i) {
            Job& job = jobs_[i];
            if (job.state.load() == State::Ready && (oldestReady == nullptr || job.readyAt < oldestReady->readyAt)) {
                oldestReady = &job;
            }
        }
        if (oldestReady != nullptr && std::chrono::steady_clock::now() - oldestReady->readyAt >= kPassedBy) {
            endJob(*oldestReady);
        }
    }
    if (freeJobs_.empty()) return nullptr;
    Job& job = jobs_[freeJobs_.back()];
    freeJobs_.pop_back();
    return &job;
}

namespace {

size_t keyHash(const DirectoryIdentity& parent, std::string_view name) {
    return std::hash<std::string_view>{}(name) ^ (static_cast<size_t>(parent.inode) * 0x9E3779B97F4A7C15u) ^
           static_cast<size_t>(parent.device);
}

}  // namespace

// Under the lock, as are the three below.
DirectoryPrefetcher::Job* DirectoryPrefetcher::find(const DirectoryIdentity& parent, std::string_view name) {
    const size_t hash = keyHash(parent, name);
    for (uint32_t at = buckets_[hash & (buckets_.size() - 1)]; at != 0; at = jobs_[at - 1].next) {
        Job& job = jobs_[at - 1];
        if (job.hash == hash && job.parent == parent && job.name == name) return &job;
    }
    return nullptr;
}

void DirectoryPrefetcher::index(Job& job) {
    job.hash = keyHash(job.parent, job.name);
    uint32_t& first = buckets_[job.hash & (buckets_.size() - 1)];
    job.next = first;
    first = static_cast<uint32_t>(&job - jobs_.get()) + 1;
}

void DirectoryPrefetcher::unindex(Job& job) {
    const auto self = static_cast<uint32_t>(&job - jobs_.get()) + 1;
    uint32_t* link = &buckets_[job.hash & (buckets_.size() - 1)];
    while (*link != self) link = &jobs_[*link - 1].next;
    *link = job.next;
}

void DirectoryPrefetcher::release(Job& job) {
    unindex(job);
    job.state.store(State::Free);
    freeJobs_.push_back(static_cast<uint32_t>(&job - jobs_.get()));
}

// Under the lock.
void DirectoryPrefetcher::queueUnder(int parentFd, const DirectoryIdentity& parent,
                                     std::span<const std::string_view> names, bool list, bool evict) {
    if (freeBatches_.empty()) return;
    const size_t batch = freeBatches_.back();
    freeBatches_.pop_back();
    // The walk enters the first name first: it goes on top.
    size_t bottom = stack_.size();
    for (std::string_view name : names) {
        if (find(parent, name) != nullptr) continue;
        Job* job = freeJob(evict);
        if (job == nullptr && bottom > 0) {
            // The directory waiting longest is the one the walk reaches
            // last: what it enters sooner goes first.
            Job& last = jobs_[stack_.front()];
            stack_.erase(stack_.begin());
            --bottom;
            dropBatchJob(last.batch);
            release(last);
            job = freeJob(false);
        }
        if (job == nullptr) break;
        if (batches_[batch].jobs == 0 && !copyParent(batches_[batch], parentFd)) {
            // No descriptor for the parent: the walk opens these itself.
            freeJobs_.push_back(static_cast<uint32_t>(job - jobs_.get()));
            break;
        }
        job->batch = batch;
        job->parent = parent;
        job->name.assign(name);
        job->list = list;
        job->failed = false;
        index(*job);
        job->state.store(State::Queued);
        ++batches_[batch].jobs;
        stack_.insert(stack_.begin() + static_cast<std::ptrdiff_t>(bottom), static_cast<size_t>(job - jobs_.get()));
    }
    if (batches_[batch].jobs == 0) freeBatches_.push_back(static_cast<uint32_t>(batch));
    waiting_.store(stack_.size());
}

// Under the lock: a batch's own copy of its parent, within the budget.
bool DirectoryPrefetcher::copyParent(Batch& batch, int parentFd) {
    if (batch.fd >= 0) closeCounted(batch.fd);
    batch.fd = -1;
    if (!budget_.take()) return false;
    batch.fd = fcntl(parentFd, F_DUPFD_CLOEXEC, 0);
    if (batch.fd >= 0) return true;
    budget_.give();
    return false;
}

void DirectoryPrefetcher::request(int parentFd, const DirectoryIdentity& parent,
                                  std::span<const std::string_view> names, bool list) {
    if (names.empty() || threads_.empty()) return;
    {
        std::lock_guard<HandoffLock> guard(lock_);
        queueUnder(parentFd, parent, names, list, true);
    }
    // A thread asleep is woken: the hand-off costs the walk no wait for it.
    work_.notifyOne();
}

bool DirectoryPrefetcher::take(const DirectoryIdentity& parent, std::string_view name, PrefetchedDirectory& out) {
    std::unique_lock<HandoffLock> guard(lock_);
    Job* found = find(parent, name);
    if (found != nullptr) {
        Job& job = *found;
        if (job.state.load() == State::Queued) {
            // Not begun: the walk opens it itself, at once.
            std::erase(stack_, static_cast<size_t>(found - jobs_.get()));
            waiting_.store(stack_.size());
            dropBatchJob(job.batch);
            release(job);
            return false;
        }
        // Being read: the thread at it is mostly done within microseconds.
        guard.unlock();
        ready_.wait([&job] { return job.state.load() != State::Working; });
        guard.lock();
        const bool taken = !job.failed;
        if (taken) {
            if (out.fd >= 0) ::close(out.fd);
            out.fd = job.result.fd;
            out.readable = job.result.readable;
            out.status = job.result.status;
            out.listed = job.result.listed;
            std::swap(out.listing, job.result.listing);
            std::swap(out.memory, job.result.memory);
            job.result.fd = -1;
            // The walk's own now.
            budget_.give();
        }
        release(job);
        return taken;
    }
    return false;
}

bool DirectoryPrefetcher::idle() {
    std::lock_guard<HandoffLock> guard(lock_);
    for (size_t i = 0; i < jobCount_; ++i) {
        const State state = jobs_[i].state.load();
        if (state == State::Queued || state == State::Working) return false;
    }
    return true;
}

// Under the lock: a job's descriptor goes, and the job with it.
void DirectoryPrefetcher::endJob(Job& job) {
    if (job.result.fd >= 0) closeCounted(job.result.fd);
    job.result.fd = -1;
    release(job);
}

// Under the lock.
void DirectoryPrefetcher::dropBatchJob(size_t batch) {
    Batch& parent = batches_[batch];
    if (--parent.jobs != 0) return;
    closeCounted(parent.fd);
    parent.fd = -1;
    freeBatches_.push_back(static_cast<uint32_t>(batch));
}

// Under the lock: the job on top, marked as taken.
bool DirectoryPrefetcher::claim(size_t& index) {
    if (stack_.empty()) return false;
    index = stack_.back();
    stack_.pop_back();
    waiting_.store(stack_.size());
    jobs_[index].state.store(State::Working);
    return true;
}

void DirectoryPrefetcher::run() {
    ListingScratch scratch;
    std::vector<std::string_view> names;
    std::vector<int> closing;
    const auto workWaits = [this] { return stopping_.load() || closing_.load() > 0 || waiting_.load() > 0; };
    for (;;) {
        size_t index = 0;
        for (;;) {
            // Woken for each request; the deadline lets a thread close
            // descriptors waiting for it that are too few to wake it for.
            if (!work_.waitUntil(workWaits, Handoff::Clock::now() + kNap)) continue;
            if (stopping_.load()) return;
            if (closing_.load() > 0) closeWaiting(closing);
            if (waiting_.load() == 0) continue;
            std::lock_guard<HandoffLock> guard(lock_);
            if (claim(index)) break;
        }
        // The threads wake one another while directories wait.
        if (waiting_.load() > 0) work_.notifyOne();
        Job& job = jobs_[index];
        const int parentFd = batches_[job.batch].fd;
        work(job, parentFd, scratch);
        const bool listed = !job.failed && job.result.listed;
        if (listed) job.result.listing.walkedSubdirectories(0, names);
        {
            std::lock_guard<HandoffLock> guard(lock_);
            dropBatchJob(job.batch);
            // What the walk will enter below it next is read ahead next, so
            // the reading keeps ahead of the walk however deep it goes.
            if (listed) queueUnder(job.result.fd, job.result.listing.identity(), names, true, false);
            job.readyAt = std::chrono::steady_clock::now();
            handoffPoint();
            job.state.store(State::Ready);
        }
        ready_.notifyAll();
    }
}

// Off the lock: the job is this thread's until it is ready.
void DirectoryPrefetcher::work(Job& job, int parentFd, ListingScratch& scratch) {
    PrefetchedDirectory& result = job.result;
    // Past the budget, or out of descriptors after all, the walk opens it.
    if (!budget_.take()) {
        job.failed = true;
        return;
    }
    if (openDirectoryToHold(parentFd, job.name.c_str(), false, result.fd, result.readable, result.status) != 0) {
        budget_.give();
        job.failed = true;
        return;
    }
    result.listed = job.list;
    if (!job.list) return;
    const ListingSource source{result.fd, &result.status, result.readable, true};
    // One that cannot be read is read by the walk, which tells why.
    if (!result.listing.readEntries(source, result.status, scratch.readBuffer)) {
        closeCounted(result.fd);
        result.fd = -1;
        job.failed = true;
        return;
    }
    result.memory.clear();
    result.listing.namePrefetched(scratch, result.memory);
}

}  // namespace qfx
