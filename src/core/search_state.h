// What the search keeps in the program: the string list, the index of plain
// strings, the read buffer, the current record and the window's counts.
// Types only.
#pragma once

#include <cstddef>
#include <cstdint>

#include "host/found_files.h"
#include "host/types.h"
#include "scan/block_count.h"
#include "scan/multi_filter.h"
#include "scan/pair_filter.h"
#include "scan/scan_kernels.h"

namespace qfx {

constexpr size_t kStringStoreSize = 24576;
constexpr size_t kMaxStrings = 4096;
constexpr size_t kMaxStringLength = 255;

struct SearchStringList {
    uint8_t store[kStringStoreSize] = {};
    uint16_t stringCount = 0;
    uint16_t appendPosition = 0;
    uint16_t requiredMatches = 1;
    // Whether a byte value occurs in some stored string.
    bool searchBytes[256] = {};

    // Walking the list: entry 0 is at position 0, each next one at the link.
    uint16_t linkAt(uint16_t position) const {
        return static_cast<uint16_t>(store[position] | (store[position + 1] << 8));
    }
    uint8_t lengthAt(uint16_t position) const { return store[position + 2]; }
    const uint8_t* bytesAt(uint16_t position) const { return store + position + 3; }

    // Empties the list.
    void reset() {
        stringCount = 0;
        appendPosition = 0;
    }
};

constexpr unsigned kQuadHashBits = 16;
constexpr unsigned kQuadBucketBits = 12;

struct PlainIndex {
    // Chains of string numbers + 1 (0 ends a chain), each in list order: by
    // the first two bytes for strings of two or more bytes, by the byte for
    // one-byte strings. With `quads`, strings of four bytes or more are
    // chained by their first four instead, hashed: a bit for each hash
    // value that one of them has, and a chain for each bucket of values.
    bool quads = false;
    bool anySingle = false;
    bool anyPair = false;
    uint16_t pairHead[65536] = {};
    uint16_t singleHead[256] = {};
    uint16_t next[kMaxStrings] = {};
    uint64_t quadBits[(size_t{1} << kQuadHashBits) / 64] = {};
    uint16_t quadHead[size_t{1} << kQuadBucketBits] = {};
    uint32_t quadKey[kMaxStrings] = {};  // the first four bytes, little-endian
    const uint8_t* bytes[kMaxStrings] = {};
    uint8_t length[kMaxStrings] = {};
    // Built for the strings of the run: the spans of a record too full for
    // them are taken again from the left, across the strings, through it.
    bool built = false;
};

// What a search through the index keeps of the current record.
struct PlainMarks {
    // Where string i may match again in the current record: its matches
    // never overlap. Valid while stamp[i] is the record's number.
    uint16_t allowedFrom[kMaxStrings] = {};
    uint32_t stamp[kMaxStrings] = {};
    uint32_t recordNumber = 0;
};

constexpr uint16_t kBufferSize = 8192;
constexpr uint16_t kGuardLimit = 7936;
constexpr uint16_t kLongLineLimit = 150;

struct ReadBuffer {
    // Two spare bytes take the line end appended at the end of a file.
    uint8_t bytes[kBufferSize + 2] = {};
    uint16_t dataLength = 0;
    uint16_t readPosition = 0;
    uint16_t readSize = kBufferSize;
    bool endOfFile = false;
    // The last byte read of the file is an LF (clear before the first).
    bool lastByteEndsLine = false;
    FileHandle fileHandle = kNoHandle;
    bool fileOpen = false;
    // A read failed: the file's search ends.
    bool readFailed = false;
    char fileName[13] = {};
    char realName[kRealNameSize] = {};  // what the 8.3 name stands for
    // Where the file is read from: the host's files opened by name, or,
    // for a file the walk found for a searching thread, the found-file
    // reader; then its header and messages name the directory it was
    // found in, as they show directories (null: the source's current one).
    FileSource* source = nullptr;
    const char* directory = nullptr;
};

// Files this big are searched on the main thread when their turn comes: on
// a searching thread the turn would wait as long, with the keys unanswered.
constexpr uint64_t kMainThreadFileSize = uint64_t{64} << 20;

// A file the walk found and handed on, to be searched away from where the
// walk stands.
struct FileJob {
    FoundFile file;
    char name[13] = {};
    char realName[kRealNameSize] = {};
    // The directory as headers show it, where the walk keeps it while the
    // file waits.
    const char* directory = nullptr;
    // The walk left the file's size and name to the search (it had no
    // status of the file); otherwise the size it counted.
    bool announce = false;
    uint64_t size = 0;
};

struct Record {
    uint16_t start = 0;
    uint16_t end = 0;
    uint16_t length = 0;
    uint16_t linesTaken = 0;
    bool readAsBinary = false;
    // Under /#: the LFs of the file before buffer position `lineFeedsTo`,
    // so a record's line number is counted from there, not from the
    // records before it.
    uint64_t lineFeedsBefore = 0;
    uint16_t lineFeedsTo = 0;
    // The data from the buffer start goes on with a line longer than the
    // buffer, whose first bytes were taken as pieces or skipped under /K.
    bool lineContinues = false;
    // The record taken last is a piece of such a line (its last one too).
    bool piece = false;
    uint16_t windowFloor = 0;
    uint16_t beforeStart = 0;
    uint16_t afterEnd = 0;
};

struct WindowState {
    // The counts of the strings already found, taken before an after-window
    // line is tested, to tell which strings that line holds.
    uint16_t savedCounts[kMaxStrings] = {};
};

// The skip step's filters and counters, built at run start.
struct SkipTables {
    ScanKernels kernels;
    PairFilter oneString;
    MultiFilter manyStrings;
    TextClasses textClasses;
    // The bytes a block is not cut before: those of the search strings, as
    // they are compared.
    bool keepWhole[256] = {};
    // The string the one-string filter finds as the plain matcher compares
    // it (a..z folded or nothing): that matcher asks the filter for it.
    const uint8_t* plainString = nullptr;
    // `textClasses` and `keepWhole` are built: the block extractor may cut
    // a long block of ASCII text as the counters do.
    bool blockTables = false;
};

// The last candidate the skip step found.
struct SkipMarks {
    // The first occurrence at or after `origin`, found in the data of
    // `pass` (a pass of the search loop: the buffer as one read left it).
    uint32_t pass = 0;
    uint16_t origin = 0;
    uint16_t found = 0;
    // Where the run of ASCII text from `asciiOrigin` ends, in the data of
    // `asciiPass`.
    uint32_t asciiPass = 0;
    uint16_t asciiOrigin = 0;
    uint16_t asciiEnd = 0;
};

}  // namespace qfx
