// Files the walk found, opened and read by the searching threads: the walk
// looks a name up where it stands (DosServices::holdFound), and any thread
// opens and reads the file from there, while the walk goes on elsewhere.
#pragma once

#include <cstddef>
#include <cstdint>

#include "host/types.h"

namespace qfx {

// Longest name a host keeps for a found file, with its NUL.
constexpr size_t kFoundNameSize = 256;

// What a host needs to open a found file later, on any thread. Plain data:
// it is copied to the thread that opens it.
struct FoundFile {
    uint64_t hold = 0;               // the host's hold on where the file is opened from
    char name[kFoundNameSize] = {};  // the host's own name for the file there
};

// What a search reads the file it searches through: the reads and the
// close of a file open there. A source that opens files by name also tells
// the directory they are in, as headers show it (8.3 or real); one whose
// files come with their directory tells none.
class FileSource {
public:
    FileSource() = default;
    virtual ~FileSource() = default;
    FileSource(const FileSource&) = delete;
    FileSource& operator=(const FileSource&) = delete;

    // Reads up to `count` bytes; fewer only at the end of the file.
    virtual DosError read(FileHandle handle, void* into, size_t count, size_t& got) = 0;
    virtual void close(FileHandle handle) = 0;
    virtual bool currentDirectory(char* /*text*/) { return false; }
    virtual bool currentRealDirectory(char* /*text*/, size_t /*size*/) { return false; }
};

// Every operation may run on any thread, several at once, and none polls
// the break line: a break is the main thread's to notice. Handles are the
// reader's own, not those of DosServices.
class FoundFiles : public FileSource {
public:
    // Opens a held file for reading; the errors of DosServices::openForReading.
    // `size` is the file's size, also when it has one but cannot be
    // opened (0 when it has none).
    virtual DosError open(const FoundFile& file, FileHandle& out, uint64_t& size) = 0;
};

}  // namespace qfx
