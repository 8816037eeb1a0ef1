// The file and system services the program asks of its host: process,
// environment, clock, drives and directories, directory search and files.
// While break checking is on, every operation polls the break line first,
// so a Ctrl-Break pressed during the work enters the abort path at the
// next host call.
#pragma once

#include <cstddef>
#include <cstdint>

#include "host/break_line.h"
#include "host/found_files.h"
#include "host/types.h"

namespace qfx {

class DosServices {
public:
    explicit DosServices(BreakLine& breakLine) : breakLine_(breakLine) {}
    virtual ~DosServices() = default;
    DosServices(const DosServices&) = delete;
    DosServices& operator=(const DosServices&) = delete;

    // --- Process --------------------------------------------------------
    // Major version of the host (the program requires 2 or later).
    virtual uint8_t majorVersion() = 0;
    // The raw command-line tail: the arguments joined by single spaces,
    // NUL-terminated, without a closing carriage return.
    virtual const char* commandTail() = 0;
    // Looks a variable up by name, exactly first and then in any case.
    // Returns null when it is absent. The text stays valid for the run.
    virtual const char* environmentValue(const char* name) = 0;
    // Whether the program's own file path can be had.
    virtual bool programPathKnown() = 0;

    // --- Ctrl-Break -----------------------------------------------------
    bool breakChecking() const { return breakLine_.checking(); }
    void setBreakChecking(bool on) { breakLine_.setChecking(on); }
    void setBreakHandler(BreakLine::Handler handler, void* context) {
        if (handler)
            breakLine_.install(handler, context);
        else
            breakLine_.remove();
    }
    BreakLine& breakLine() { return breakLine_; }

    // --- Clock ----------------------------------------------------------
    virtual TimeOfDay timeOfDay() = 0;
    virtual CalendarDate today() = 0;
    // False when the country's date order cannot be told.
    virtual bool countryDateOrder(DateOrder& order) = 0;

    // --- Drives and directories ------------------------------------------
    // Current drive letter, upper case.
    virtual char currentDrive() = 0;
    // Selects a drive by letter (either case). Gives no result: the caller
    // compares currentDrive() afterwards.
    virtual void selectDrive(char letter) = 0;
    // The current directory of `drive` (0 = the current drive) in the form
    // X:\DIR\SUB\ (X:\ for a root), into `out` of kDirTextSize bytes.
    virtual bool currentDirectory(char drive, char* out) = 0;
    // The real path of the current directory of the current drive, as a
    // shell in the start directory takes it, into `out` of `size` bytes:
    // relative on C: ("" for C:\ itself, "kernel/trace/" below it),
    // absolute on every other drive ("/", "/etc/"), each directory with a
    // closing "/". False when it does not fit.
    virtual bool currentRealDirectory(char* out, size_t size) = 0;
    // Changes the current directory of the current drive. `path` is
    // absolute ("\", "\A\B") or relative ("SUB", "..", "A\B"), without a
    // drive part and without a trailing backslash except for the root.
    virtual DosError changeDirectory(const char* path) = 0;
    // Makes the subdirectory `name` of the current directory current, as
    // the tree walk descends: never through a link to a directory, even one
    // that took the directory's place after it was listed.
    virtual DosError enterSubdirectory(const char* name) = 0;

    // --- Directory search -----------------------------------------------
    // Entries of the current directory of the current drive (or of the
    // directory the pattern names) matching the 8.3 wildcard pattern and the
    // attribute mask, in ascending order of their 8.3 names. Returns
    // kErrNoMoreFiles (or another error) when there is no (further) entry.
    virtual DosError findFirst(const char* pattern, uint8_t mask, FindRecord& out) = 0;
    // The same from the first entry whose name sorts after `after`, which
    // need not exist any more (the tree walk goes on after the directory it
    // left, even one removed or renamed meanwhile).
    virtual DosError findAfter(const char* pattern, uint8_t mask, const char* after, FindRecord& out) = 0;
    virtual DosError findNext(FindRecord& out) = 0;

    // --- Files ------------------------------------------------------------
    // Paths may carry a drive and a directory part; a bare name is looked up
    // in the current directory. "NUL" is the null device.
    virtual bool pathExists(const char* path) = 0;
    virtual DosError createFile(const char* path, FileHandle& out) = 0;
    virtual DosError openForReading(const char* path, FileHandle& out) = 0;
    // Every write to a file opened so goes to its end as it then stands,
    // whatever another writer has done to it meanwhile.
    virtual DosError openForReadWrite(const char* path, FileHandle& out) = 0;
    // Reads up to `count` bytes; fewer only at the end of the file.
    virtual DosError read(FileHandle handle, void* into, size_t count, size_t& got) = 0;
    // Writes `count` bytes; fewer with no error means the disk is full.
    virtual DosError write(FileHandle handle, const void* from, size_t count, size_t& written) = 0;
    virtual DosError seekToEnd(FileHandle handle) = 0;
    // The file's last byte (0 to 255) in `byte`, or -1 when it is empty or
    // has no end (a device, a pipe); the position stays where it is.
    virtual DosError lastByte(FileHandle handle, int& byte) = 0;
    virtual DosError close(FileHandle handle) = 0;
    // The code of the last failed operation; 0 when none failed.
    virtual uint16_t lastError() = 0;

    // Whether the entry `name` of the current directory is the program's own
    // standard output (the same file), which must never be searched.
    virtual bool isStandardOutput(const char* name) = 0;
    // Whether the entry `name` of the current directory is the file open
    // under `handle` (the output file behind an 8.3 alias, say).
    virtual bool isSameFile(FileHandle handle, const char* name) = 0;

    // --- Searching threads ------------------------------------------------
    // The reader of found files, for any thread; null when the host has
    // none, and the search then stays on the main thread.
    virtual FoundFiles* foundFiles() { return nullptr; }
    // Looks the entry `name` of the current directory up for foundFiles(),
    // with the errors openForReading gives for it, and holds what opening
    // it takes until releaseFound, wherever the walk goes meanwhile.
    virtual DosError holdFound(const char* name, FoundFile& out) {
        (void)name;
        (void)out;
        return kErrAccessDenied;
    }
    // Never polls the break line: the abort path releases what it holds.
    virtual void releaseFound(FoundFile& file) { (void)file; }
    // Fills in the size, time, date and read-only bit of the entry `name`
    // of the current directory, as they stand now (what a search with
    // kStatusLater left out, or what changed since); false when the entry
    // is gone.
    virtual bool describeFound(const char* name, FindRecord& out) {
        (void)name;
        (void)out;
        return true;
    }
    // The processors this process may run on.
    virtual unsigned processorCount() { return 1; }
    // While on, threads that this thread starts take no break signals, so
    // a break always interrupts the main thread's waits.
    virtual void shieldNewThreads(bool on) { (void)on; }
    // The directories a tree walk enters may be opened and read ahead on
    // `threads` threads of the host's own, as the walk would find them.
    virtual void listAhead(unsigned threads) { (void)threads; }

protected:
    BreakLine& breakLine_;
};

}  // namespace qfx
