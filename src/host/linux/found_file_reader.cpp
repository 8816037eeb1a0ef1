// The found-file reader and the directories held for it.
#include "host/linux/found_file_reader.h"

#include <fcntl.h>
#include <malloc.h>
#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "host/linux/descriptor_budget.h"
#include "host/linux/dos_errors.h"

namespace qfx {

namespace {

// The hold of a file is its directory's descriptor plus one (0: none).
int directoryOf(const FoundFile& file) { return file.hold == 0 ? AT_FDCWD : static_cast<int>(file.hold - 1); }

constexpr rlim_t kDescriptorsForThreads = 256;

rlim_t descriptorLimit() {
    struct rlimit limit {};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0) return kDescriptorsForThreads;
    return limit.rlim_cur;
}

// A quarter of the descriptors the process may have, at most 256.
size_t heldMost() {
    const rlim_t limit = descriptorLimit();
    if (limit == RLIM_INFINITY) return 256;
    return std::clamp<size_t>(limit / 4, 1, 256);
}

// What the walk holds at most: a descriptor for each directory of the
// current paths of both drives (a DOS path of 67 characters goes 33
// deep), those of a lookup, the enumeration's and the file it opened, the
// output file and the standard ones.
constexpr size_t kWalkDescriptors = 96;

}  // namespace

size_t descriptorBudget() {
    const rlim_t limit = descriptorLimit();
    const auto most = limit == RLIM_INFINITY ? static_cast<unsigned long>(kDescriptorBudgetMost) * 2
                                             : static_cast<unsigned long>(limit);
    return descriptorBudgetFor(most, kWalkDescriptors + FoundFileReader::kAreas);
}

size_t prefetchMost() {
    const rlim_t limit = descriptorLimit();
    if (limit == RLIM_INFINITY) return 256;
    return std::clamp<size_t>(limit / 4, 1, 256);
}

// As the DOS side opens a file for reading: no controlling terminal, no
// wait, and only a regular file (an entry that changed into anything else
// after it was listed is refused), or the null device.
// The areas' memory is touched only as files use it.
FoundFileReader::FoundFileReader() : bytes_(new char[kAreas * kAreaSize]) {}

FoundFileReader::Area* FoundFileReader::areaOf(FileHandle handle) {
    if (handle < 0 || static_cast<size_t>(handle) >= kAreas) return nullptr;
    return &areas_[static_cast<size_t>(handle)];
}

DosError FoundFileReader::open(const FoundFile& file, FileHandle& out, uint64_t& size) {
    size = 0;
    struct stat status {};
    const int fd = openat(directoryOf(file), file.name, O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        const int error = errno;
        if (fstatat(directoryOf(file), file.name, &status, 0) == 0 && S_ISREG(status.st_mode)) {
            size = static_cast<uint64_t>(status.st_size);
        }
        return openErrorOf(error);
    }
    const bool nullDevice = file.hold == 0;
    const bool allowed =
        fstat(fd, &status) == 0 && (S_ISREG(status.st_mode) || (nullDevice && S_ISCHR(status.st_mode)));
    if (!allowed) {
        ::close(fd);
        return kErrAccessDenied;
    }
    if (S_ISREG(status.st_mode)) size = static_cast<uint64_t>(status.st_size);
    for (size_t i = 0; i < kAreas; ++i) {
        Area& area = areas_[i];
        bool expected = false;
        if (area.inUse.load(std::memory_order_relaxed) ||
            !area.inUse.compare_exchange_strong(expected, true, std::memory_order_acquire)) {
            continue;
        }
        area.fd = fd;
        area.buffer.start();
        out = static_cast<FileHandle>(i);
        return kNoError;
    }
    ::close(fd);
    return kErrTooManyOpenFiles;
}

DosError FoundFileReader::read(FileHandle handle, void* into, size_t count, size_t& got) {
    got = 0;
    Area* area = areaOf(handle);
    if (area == nullptr || area->fd < 0) return kErrInvalidHandle;
    char* const bytes = bytes_.get() + static_cast<size_t>(handle) * kAreaSize;
    for (;;) {
        const int error = area->buffer.take(area->fd, bytes, kAreaSize, static_cast<char*>(into), count, got);
        if (error == 0) return kNoError;
        if (error == EINTR) continue;
        // Nothing more until someone writes: what came is all there is.
        if (error == EAGAIN) return got == 0 ? kErrAccessDenied : kNoError;
        return kErrReadFault;
    }
}

void FoundFileReader::close(FileHandle handle) {
    Area* area = areaOf(handle);
    if (area == nullptr || area->fd < 0) return;
    ::close(area->fd);
    area->fd = -1;
    area->inUse.store(false, std::memory_order_release);
}

HeldDirectories::HeldDirectories(DescriptorBudget& budget) : most_(heldMost()), budget_(budget) {}

HeldDirectories::~HeldDirectories() {
    for (const Held& each : held_) {
        if (each.borrowed) continue;
        ::close(each.fd);
        budget_.give();
    }
}

bool HeldDirectories::hold(int directoryFd, dev_t device, ino_t inode, std::string_view realName, FoundFile& out) {
    // Most files come from the directory held last.
    Held* same = nullptr;
    for (size_t i = held_.size(); i-- > 0 && same == nullptr;) {
        if (held_[i].device == device && held_[i].inode == inode) same = &held_[i];
    }
    if (same == nullptr) {
        // Those no file needs any more make room first.
        std::erase_if(held_, [this](const Held& each) {
            if (each.files != 0) return false;
            if (!each.borrowed) {
                --owned_;
                closer_(closerContext_, each.fd);
            }
            return true;
        });
        // Never so many that the threads find no descriptor to open with;
        // when the run's descriptors are spent, the files that wait give
        // theirs back first.
        if (held_.size() >= most_ || (owned_ > 0 && budget_.spent())) return false;
        held_.push_back({directoryFd, device, inode, 0, true});
        same = &held_.back();
    }
    ++same->files;
    out.hold = static_cast<uint64_t>(same->fd) + 1;
    const size_t length = std::min(realName.size(), sizeof out.name - 1);
    std::memcpy(out.name, realName.data(), length);
    out.name[length] = '\0';
    return true;
}

bool HeldDirectories::letGo(int fd) {
    for (size_t i = 0; i < held_.size(); ++i) {
        Held& each = held_[i];
        if (each.fd != fd || !each.borrowed) continue;
        if (each.files > 0) {
            // Open already: counted, even past the end of the budget, and
            // the next directory held waits until it is back within it.
            each.borrowed = false;
            ++owned_;
            budget_.charge();
            return true;
        }
        held_.erase(held_.begin() + static_cast<std::ptrdiff_t>(i));
        return false;
    }
    return false;
}

void HeldDirectories::holdPath(const char* path, FoundFile& out) {
    out.hold = 0;
    std::strncpy(out.name, path, sizeof out.name - 1);
    out.name[sizeof out.name - 1] = '\0';
}

void HeldDirectories::release(FoundFile& file) {
    const int fd = directoryOf(file);
    for (size_t i = held_.size(); i-- > 0;) {
        if (held_[i].fd != fd) continue;
        if (held_[i].files > 0) --held_[i].files;
        break;
    }
    file.hold = 0;
}

bool descriptorsForThreads() { return descriptorLimit() >= kDescriptorsForThreads; }

namespace {

// What the walk and the output of a run need at most besides what they
// hold at start (a run on one thread completes in a few MiB).
constexpr size_t kWalkMemory = size_t{16} << 20;

// The address space in use: the first figure of statm, in pages.
size_t addressSpaceUsed() {
    const int fd = ::open("/proc/self/statm", O_RDONLY | O_CLOEXEC);
    if (fd < 0) return 0;
    char text[64] = {};
    const ssize_t got = ::read(fd, text, sizeof text - 1);
    ::close(fd);
    if (got <= 0) return 0;
    return std::strtoull(text, nullptr, 10) * static_cast<size_t>(sysconf(_SC_PAGESIZE));
}

}  // namespace

unsigned threadsInMemory(size_t bytesEach) {
    struct rlimit limit {};
    if (getrlimit(RLIMIT_AS, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return UINT_MAX;
    mallopt(M_ARENA_MAX, 1);
    size_t stack = size_t{8} << 20;
    size_t guard = 0;
    pthread_attr_t attributes;
    if (pthread_getattr_default_np(&attributes) == 0) {
        pthread_attr_getstacksize(&attributes, &stack);
        pthread_attr_getguardsize(&attributes, &guard);
        pthread_attr_destroy(&attributes);
    }
    const size_t needed = addressSpaceUsed() + kWalkMemory;
    if (limit.rlim_cur <= needed) return 0;
    const size_t fit = (limit.rlim_cur - needed) / (bytesEach + stack + guard);
    return static_cast<unsigned>(std::min<size_t>(fit, UINT_MAX - 1));
}

unsigned processorsAvailable() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0) return static_cast<unsigned>(std::max(CPU_COUNT(&set), 1));
    const long online = sysconf(_SC_NPROCESSORS_ONLN);
    return online > 0 ? static_cast<unsigned>(online) : 1;
}

void shieldThreads(bool on, sigset_t& saved) {
    if (!on) {
        pthread_sigmask(SIG_SETMASK, &saved, nullptr);
        return;
    }
    sigset_t outside;
    sigfillset(&outside);
    // The faults of the thread itself still reach it.
    for (int fault : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGSYS}) sigdelset(&outside, fault);
    pthread_sigmask(SIG_BLOCK, &outside, &saved);
}

}  // namespace qfx
