// The file and system services the program asks of its host: process,
// environment, clock, drives and directories, directory search and files.
// While break checking is on, every operation polls the break line first,
// so a Ctrl-Break pressed during the work enters the abort path at the
// next host call.
#pragma once

#include <climits>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "host/break_line.h"
#include "host/found_files.h"
#include "host/types.h"

namespace qfx {

// The program's own test of an entry's two names, which the host asks
// before it describes or opens the entry.
class NameTest {
public:
    // `dosName` is the 8.3 name, `realName` the name the entry has on the
    // host.
    virtual bool admits(const char* dosName, std::string_view realName) const = 0;

protected:
    NameTest() = default;
    ~NameTest() = default;
    NameTest(const NameTest&) = default;
    NameTest& operator=(const NameTest&) = default;
};

// How the names of a path's directories are looked up: as the user typed
// them (the real name exactly, then the first real name equal but for case,
// then the 8.3 name), or as the host showed them, for the program's own
// texts of where it stood (the 8.3 name first, which no other entry can
// take from it).
enum class NameOrder : uint8_t { Typed, Shown };

class DosServices {
public:
    explicit DosServices(BreakLine& breakLine) : breakLine_(breakLine) {}
    virtual ~DosServices() = default;
    DosServices(const DosServices&) = delete;
    DosServices& operator=(const DosServices&) = delete;

    // --- Process --------------------------------------------------------
    // Major version of the host (the program requires 2 or later).
    uint8_t majorVersion() {
        pollBreak();
        return majorVersionImpl();
    }
    // The raw command-line tail: the arguments joined by single spaces,
    // NUL-terminated, without a closing carriage return.
    const char* commandTail() {
        pollBreak();
        return commandTailImpl();
    }
    // Looks a variable up by name, exactly first and then in any case.
    // Returns null when it is absent. The text stays valid for the run.
    const char* environmentValue(const char* name) {
        pollBreak();
        return environmentValueImpl(name);
    }
    // Whether the program's own file path can be had.
    bool programPathKnown() {
        pollBreak();
        return programPathKnownImpl();
    }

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
    TimeOfDay timeOfDay() {
        pollBreak();
        return timeOfDayImpl();
    }
    CalendarDate today() {
        pollBreak();
        return todayImpl();
    }
    // False when the country's date order cannot be told.
    bool countryDateOrder(DateOrder& order) {
        pollBreak();
        return countryDateOrderImpl(order);
    }

    // --- Drives and directories ------------------------------------------
    // Current drive letter, upper case.
    char currentDrive() {
        pollBreak();
        return currentDriveImpl();
    }
    // Selects a drive by letter (either case). Gives no result: the caller
    // compares currentDrive() afterwards.
    void selectDrive(char letter) {
        pollBreak();
        selectDriveImpl(letter);
    }
    // The current directory of `drive` (0 = the current drive) in the form
    // X:\DIR\SUB\ (X:\ for a root), into `out` of kDirTextSize bytes.
    bool currentDirectory(char drive, char* out) {
        pollBreak();
        return currentDirectoryImpl(drive, out);
    }
    // The real path of the current directory of the current drive, as a
    // shell in the start directory takes it, into `out` of `size` bytes:
    // relative on C: ("" for C:\ itself, "kernel/trace/" below it),
    // absolute on every other drive ("/", "/etc/"), each directory with a
    // closing "/". False when it does not fit.
    bool currentRealDirectory(char* out, size_t size) {
        pollBreak();
        return currentRealDirectoryImpl(out, size);
    }
    // Changes the current directory of the current drive (kErrPathTooLong
    // when the directory's text or real path would pass kMaxPathText
    // characters). `path` is
    // absolute ("\", "\A\B") or relative ("SUB", "..", "A\B"), without a
    // drive part and without a trailing backslash except for the root.
    // Its names are looked up as typed unless `order` says they are texts
    // the host gave.
    DosError changeDirectory(const char* path, NameOrder order = NameOrder::Typed) {
        pollBreak();
        return changeDirectoryImpl(path, order);
    }
    // Makes the subdirectory `name` of the current directory current, as
    // the tree walk descends: never through a link to a directory, even one
    // that took the directory's place after it was listed. `name` is the
    // 8.3 name the search gave.
    DosError enterSubdirectory(const char* name) {
        pollBreak();
        return enterSubdirectoryImpl(name);
    }

    // --- Directory search -----------------------------------------------
    // Entries of the current directory of the current drive (or of the
    // directory the pattern names) matching the 8.3 wildcard pattern and the
    // attribute mask, in ascending order of their 8.3 names; the pattern
    // matches an entry whose 8.3 name or real name it matches. Returns
    // kErrNoMoreFiles (or another error) when there is no (further) entry.
    DosError findFirst(const char* pattern, uint8_t mask, FindRecord& out) {
        pollBreak();
        return findFirstImpl(pattern, mask, out);
    }
    // The same from the first entry whose name sorts after `after`, which
    // need not exist any more (the tree walk goes on after the directory it
    // left, even one removed or renamed meanwhile).
    DosError findAfter(const char* pattern, uint8_t mask, const char* after, FindRecord& out) {
        pollBreak();
        return findAfterImpl(pattern, mask, after, out);
    }
    // As findFirst, of the entries that `test` admits as well; findNext
    // goes on with the same test, which must last as long as the search.
    DosError findAdmitted(const char* pattern, uint8_t mask, const NameTest& test, FindRecord& out) {
        pollBreak();
        return findAdmittedImpl(pattern, mask, test, out);
    }
    DosError findNext(FindRecord& out) {
        pollBreak();
        return findNextImpl(out);
    }

    // --- Files ------------------------------------------------------------
    // Paths may carry a drive and a directory part, whose names are looked
    // up as typed; a bare name is looked up in the current directory, by
    // its 8.3 name first. "NUL" is the null device.
    bool pathExists(const char* path) {
        pollBreak();
        return pathExistsImpl(path);
    }
    DosError createFile(const char* path, FileHandle& out) {
        pollBreak();
        return createFileImpl(path, out);
    }
    DosError openForReading(const char* path, FileHandle& out) {
        pollBreak();
        return openForReadingImpl(path, out);
    }
    // Every write to a file opened so goes to its end as it then stands,
    // whatever another writer has done to it meanwhile.
    DosError openForReadWrite(const char* path, FileHandle& out) {
        pollBreak();
        return openForReadWriteImpl(path, out);
    }
    // Reads up to `count` bytes; fewer only at the end of the file.
    DosError read(FileHandle handle, void* into, size_t count, size_t& got) {
        pollBreak();
        return readImpl(handle, into, count, got);
    }
    // Writes `count` bytes; fewer with no error means the disk is full.
    DosError write(FileHandle handle, const void* from, size_t count, size_t& written) {
        pollBreak();
        return writeImpl(handle, from, count, written);
    }
    DosError seekToEnd(FileHandle handle) {
        pollBreak();
        return seekToEndImpl(handle);
    }
    // The file's last byte (0 to 255) in `byte`, or -1 when it is empty or
    // has no end (a device, a pipe); the position stays where it is.
    DosError lastByte(FileHandle handle, int& byte) {
        pollBreak();
        return lastByteImpl(handle, byte);
    }
    DosError close(FileHandle handle) {
        pollBreak();
        return closeImpl(handle);
    }
    // The code of the last failed operation; 0 when none failed.
    uint16_t lastError() {
        pollBreak();
        return lastErrorImpl();
    }

    // Whether the entry `name` of the current directory is the program's own
    // standard output (the same file), which must never be searched.
    bool isStandardOutput(const char* name) {
        pollBreak();
        return isStandardOutputImpl(name);
    }
    // Whether the entry `name` of the current directory is the file open
    // under `handle` (the output file behind an 8.3 alias, say).
    bool isSameFile(FileHandle handle, const char* name) {
        pollBreak();
        return isSameFileImpl(handle, name);
    }

    // --- Searching threads ------------------------------------------------
    // The reader of found files, for any thread; null when the host has
    // none, and the search then stays on the main thread.
    virtual FoundFiles* foundFiles() { return nullptr; }
    // Looks the entry `name` of the current directory up for foundFiles(),
    // with the errors openForReading gives for it, and holds what opening
    // it takes until releaseFound, wherever the walk goes meanwhile.
    DosError holdFound(const char* name, FoundFile& out) {
        pollBreak();
        return holdFoundImpl(name, out);
    }
    // Never polls the break line: the abort path releases what it holds.
    virtual void releaseFound(FoundFile& file) { (void)file; }
    // Fills in the size, time, date and read-only bit of the entry `name`
    // of the current directory, as they stand now (what a search with
    // kStatusLater left out, or what changed since); false when the entry
    // is gone.
    bool describeFound(const char* name, FindRecord& out) {
        pollBreak();
        return describeFoundImpl(name, out);
    }
    // The processors this process may run on.
    unsigned processorCount() {
        pollBreak();
        return processorCountImpl();
    }
    // How many threads besides this one the process has the memory for,
    // each with `bytesEach` of its own besides its stack, while this one
    // keeps what a walk needs; UINT_MAX where memory is not limited.
    virtual unsigned threadsThatFit(size_t bytesEach) {
        (void)bytesEach;
        return UINT_MAX;
    }
    // While on, threads that this thread starts take no break signals, so
    // a break always interrupts the main thread's waits.
    virtual void shieldNewThreads(bool on) { (void)on; }
    // The directories a tree walk enters may be prefetched (opened and
    // read ahead of it) on `threads` threads of the host's own, as the
    // walk would find them.
    virtual void prefetchDirectories(unsigned threads) { (void)threads; }

protected:
    // The poll every entry makes first; a host's own waits make it too.
    void pollBreak() {
        if (breakLine_.checking()) breakLine_.poll();
    }

    BreakLine& breakLine_;

private:
    // Each host's own operation behind the entry of the same name, which
    // has polled the break line.
    virtual uint8_t majorVersionImpl() = 0;
    virtual const char* commandTailImpl() = 0;
    virtual const char* environmentValueImpl(const char* name) = 0;
    virtual bool programPathKnownImpl() = 0;
    virtual TimeOfDay timeOfDayImpl() = 0;
    virtual CalendarDate todayImpl() = 0;
    virtual bool countryDateOrderImpl(DateOrder& order) = 0;
    virtual char currentDriveImpl() = 0;
    virtual void selectDriveImpl(char letter) = 0;
    virtual bool currentDirectoryImpl(char drive, char* out) = 0;
    virtual bool currentRealDirectoryImpl(char* out, size_t size) = 0;
    virtual DosError changeDirectoryImpl(const char* path, NameOrder order) = 0;
    virtual DosError enterSubdirectoryImpl(const char* name) = 0;
    virtual DosError findFirstImpl(const char* pattern, uint8_t mask, FindRecord& out) = 0;
    virtual DosError findAfterImpl(const char* pattern, uint8_t mask, const char* after, FindRecord& out) = 0;
    virtual DosError findAdmittedImpl(const char* pattern, uint8_t mask, const NameTest& test, FindRecord& out) = 0;
    virtual DosError findNextImpl(FindRecord& out) = 0;
    virtual bool pathExistsImpl(const char* path) = 0;
    virtual DosError createFileImpl(const char* path, FileHandle& out) = 0;
    virtual DosError openForReadingImpl(const char* path, FileHandle& out) = 0;
    virtual DosError openForReadWriteImpl(const char* path, FileHandle& out) = 0;
    virtual DosError readImpl(FileHandle handle, void* into, size_t count, size_t& got) = 0;
    virtual DosError writeImpl(FileHandle handle, const void* from, size_t count, size_t& written) = 0;
    virtual DosError seekToEndImpl(FileHandle handle) = 0;
    virtual DosError lastByteImpl(FileHandle handle, int& byte) = 0;
    virtual DosError closeImpl(FileHandle handle) = 0;
    virtual uint16_t lastErrorImpl() = 0;
    virtual bool isStandardOutputImpl(const char* name) = 0;
    virtual bool isSameFileImpl(FileHandle handle, const char* name) = 0;
    virtual DosError holdFoundImpl(const char* name, FoundFile& out) {
        (void)name;
        (void)out;
        return kErrAccessDenied;
    }
    virtual bool describeFoundImpl(const char* name, FindRecord& out) {
        (void)name;
        (void)out;
        return true;
    }
    virtual unsigned processorCountImpl() { return 1; }
};

}  // namespace qfx
