// Plain data exchanged between the program and its host: times, dates,
// directory entries, error codes and file handles.
#pragma once

#include <cstddef>
#include <cstdint>

namespace qfx {

// A time of day with hundredths of a second, as the host clock reports it.
struct TimeOfDay {
    uint8_t hours = 0;
    uint8_t minutes = 0;
    uint8_t seconds = 0;
    uint8_t hundredths = 0;
};

struct CalendarDate {
    uint16_t year = 1980;
    uint8_t month = 1;
    uint8_t day = 1;
};

// The order in which the user's country writes month, day and year.
enum class DateOrder : uint8_t { MonthDayYear = 0, DayMonthYear = 1, YearMonthDay = 2 };

// Error codes as DOS reports them; the output channel turns them into text.
enum DosError : uint16_t {
    kNoError = 0,
    kErrFileNotFound = 2,
    kErrPathNotFound = 3,
    kErrTooManyOpenFiles = 4,
    kErrAccessDenied = 5,
    kErrInvalidHandle = 6,
    kErrInvalidDrive = 15,
    kErrNoMoreFiles = 18,
    kErrWriteProtected = 19,
    kErrWriteFault = 29,
    kErrReadFault = 30,
    kErrFileExists = 80,
    // A directory whose path would pass kMaxPathText characters.
    kErrPathTooLong = 206,
};

// Directory-entry attribute bits.
enum : uint8_t {
    kAttrReadOnly = 1,
    kAttrHidden = 2,
    kAttrSystem = 4,
    kAttrDirectory = 16,
    kAttrArchive = 32,
};

// Not an attribute: a search mask with this bit asks for subdirectories
// only, as the tree walk does, and their records need no more than the
// name and the attributes other than read-only.
constexpr uint8_t kOnlySubdirectories = 0x80;
// The tree walk's search for the subdirectories it enters.
constexpr uint8_t kTreeWalkMask = kAttrDirectory | kOnlySubdirectories;
// Not an attribute either: the caller means to open the files a search
// with this bit returns for reading, so the host may open each as it
// returns it and take its status from the open file.
constexpr uint8_t kToBeRead = 0x40;
// Nor this one (the bit of a volume label, which no entry here is): the
// caller needs no size, time or read-only bit of the regular files a
// search returns, so the host may leave them out of the records
// (FindRecord::described) and save looking at each file; the searching
// thread that opens a file learns its size then.
constexpr uint8_t kStatusLater = 0x08;

// Handles are small integers; the host owns what stands behind them.
using FileHandle = int;
constexpr FileHandle kNoHandle = -1;
// Those of opened files follow the five of the standard devices; at most
// kFileHandleCount files are open at once.
constexpr FileHandle kFirstFileHandle = 5;
constexpr int kFileHandleCount = 15;

// The major version a host reports.
constexpr uint8_t kHostMajorVersion = 5;

// The longest path a host keeps, with its NUL (PATH_MAX on Linux): a
// directory whose drive-and-directory text (X:\DIR\SUB\) or real path
// would be longer is not entered (kErrPathTooLong).
constexpr size_t kMaxPathText = 4095;
constexpr size_t kMaxDirText = kMaxPathText;
constexpr size_t kDirTextSize = kMaxDirText + 1;

// A real name of the host's file system (at most 255 bytes) with its NUL.
constexpr size_t kRealNameSize = 256;
// A real directory path, each directory with its closing "/".
constexpr size_t kRealDirectorySize = kMaxPathText + 1;

// The answer of find-first / find-next. The host keeps its enumeration
// state itself; the record only carries the entry.
struct FindRecord {
    uint8_t attributes = 0;
    uint16_t time = 0;   // hours << 11 | minutes << 5 | seconds / 2
    uint16_t date = 0;   // (year - 1980) << 9 | month << 5 | day
    uint64_t size = 0;   // full size, never capped
    char name[13] = {};  // upper-case 8.3 name, NUL-terminated
    // The name the entry has on the host (what the 8.3 name stands for),
    // NUL-terminated; only for showing it.
    char realName[kRealNameSize] = {};
    // False when a search with kStatusLater left the size, time, date and
    // read-only bit out (all zero then).
    bool described = true;
};

}  // namespace qfx
