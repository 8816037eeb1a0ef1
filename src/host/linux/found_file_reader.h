// The found-file reader of the Linux host: a file the walk found is opened
// relative to a descriptor of its directory that the host holds for it,
// so the walk may go on elsewhere and nothing done to the tree meanwhile
// makes the name lead elsewhere; the descriptors are held once per
// directory while files of it wait.
#pragma once

#include <sys/types.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <csignal>
#include <memory>
#include <string_view>
#include <vector>

#include "host/found_files.h"
#include "host/linux/descriptor_budget.h"
#include "host/linux/file_read_buffer.h"

namespace qfx {

// Plain system calls on descriptors of its own: any thread, several at
// once. An open file is read through a buffer of its own, 64 KiB at a
// time, and hands the bytes out in the sizes asked for (a search asks
// 8 KiB at a time); the areas are made once, for as many files as may be
// open at once.
class FoundFileReader : public FoundFiles {
public:
    FoundFileReader();
    DosError open(const FoundFile& file, FileHandle& out, uint64_t& size) override;
    DosError read(FileHandle handle, void* into, size_t count, size_t& got) override;
    void close(FileHandle handle) override;

    static constexpr size_t kAreas = 80;  // the most searching threads, the main thread, and to spare

private:
    static constexpr size_t kAreaSize = size_t{64} << 10;

    struct Area {
        // Claimed by raising it: a lock here made the searching threads
        // wait for one another at every open and close (measured on the
        // kernel tree: a tenth of their time asleep on it).
        std::atomic<bool> inUse{false};
        int fd = -1;
        FileReadBuffer buffer;
    };

    Area* areaOf(FileHandle handle);

    std::array<Area, kAreas> areas_{};
    std::unique_ptr<char[]> bytes_;
};

// The directories held for found files; the main thread's own.
class HeldDirectories {
public:
    // The directories handed over count in `budget`.
    explicit HeldDirectories(DescriptorBudget& budget);
    HeldDirectories(const HeldDirectories&) = delete;
    HeldDirectories& operator=(const HeldDirectories&) = delete;
    ~HeldDirectories();

    // Holds the directory open under `directoryFd` (known as `device` and
    // `inode`) for `realName` in it; false when no more directories may be
    // held (a share of the descriptors is kept for the threads that open
    // the files, and those handed over wait for the budget to have room).
    // The descriptor is borrowed: whoever owns it hands it over through
    // `letGo` instead of closing it.
    bool hold(int directoryFd, dev_t device, ino_t inode, std::string_view realName, FoundFile& out);
    // The owner of `fd` is done with it: true when files held through it
    // still wait, and it is then this one's to close; false when the
    // owner closes it.
    bool letGo(int fd);
    // How the descriptors handed over are closed once no file needs them
    // (the closer gives each back to the budget once it is closed).
    using Closer = void (*)(void* context, int fd);
    void setCloser(Closer closer, void* context) {
        closer_ = closer;
        closerContext_ = context;
    }
    // A file that is no file of a directory (the null device).
    void holdPath(const char* path, FoundFile& out);
    void release(FoundFile& file);

private:
    struct Held {
        int fd = -1;
        dev_t device = 0;
        ino_t inode = 0;
        unsigned files = 0;
        bool borrowed = true;  // its owner closes it, not this
    };
    // The directory the last file came from stays held when its files are
    // released, for the next file of it: most follow one another. (A
    // descriptor of its own for each directory held cost the walk two
    // system calls per directory, a tenth of its time on the kernel tree.)
    std::vector<Held> held_;
    size_t most_;
    size_t owned_ = 0;  // those handed over
    DescriptorBudget& budget_;
    Closer closer_ = [](void* budget, int fd) {
        ::close(fd);
        static_cast<DescriptorBudget*>(budget)->give();
    };
    void* closerContext_ = &budget_;
};

// The processors the process may run on.
unsigned processorsAvailable();
// How many more threads fit in the address space the process may have
// (ulimit -v), each with its stack and `bytesEach` of its own, beside a
// reserve for the walk; UINT_MAX without a limit. Under a limit, threads
// allocate from the main thread's heap (one of their own reserves 64 MiB).
unsigned threadsInMemory(size_t bytesEach);
// Whether the process may have descriptors enough for searching threads
// beside the walk (a few hundred); with fewer the search stays on the
// main thread, where one run out of is reported as it always was.
bool descriptorsForThreads();
// How many directories the walk may have prefetched at once: a quarter
// of the descriptors the process may have, at most 256.
size_t prefetchMost();
// The descriptors the parts of a search on every core may hold together:
// those the process may have, less what the walk, the output and every
// searching thread hold themselves.
size_t descriptorBudget();

// While on, the threads that the calling thread starts block every signal
// that comes from outside, so those always go to the main thread.
void shieldThreads(bool on, sigset_t& saved);

}  // namespace qfx
