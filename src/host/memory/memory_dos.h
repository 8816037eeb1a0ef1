// An in-memory host for in-process tests: a small file system with drives,
// attributes and dates, a settable clock, environment and command line.
// Names are kept exactly as added (no aliasing), so a test can also add
// names the program must reject; lookups ignore case. An entry may be
// given a real name of its own, as an 8.3 alias stands for a long name;
// paths and patterns find it by that name too.
#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "host/dos_services.h"
#include "host/packed_time.h"

namespace qfx {

class MemoryDos : public DosServices {
public:
    explicit MemoryDos(BreakLine& breakLine);
    ~MemoryDos() override;

    // --- Building the world (paths in DOS form, such as C:\DIR\A.TXT) ---
    // Drive C: exists from the start; others are added.
    void addDrive(char letter);
    // Creates the directory and any missing parents.
    void addDirectory(const std::string& path, uint8_t attributes = 0);
    // Creates (or replaces) a file; missing parent directories are created.
    void addFile(const std::string& path, std::string_view content, uint8_t attributes = kAttrArchive,
                 uint16_t date = packDate(1996, 1, 1), uint16_t time = packTime(12, 0, 0));
    // A file whose reported size differs from its content (a huge file whose
    // bytes are never read in full: reads past the content return zeros).
    void setReportedSize(const std::string& path, uint64_t size);
    // The entry's real name, which real paths show (by default its name).
    void setRealName(const std::string& path, const std::string& realName);
    // A FIFO, socket or device: listed with the system attribute; opening it
    // for reading fails with "Access denied".
    void addSpecial(const std::string& path);
    // A directory that may be listed but not entered, or entered (and its
    // entries opened by name) but not listed, as permissions make them.
    void setDirectoryAccess(const std::string& path, bool listable, bool enterable);
    std::string fileContent(const std::string& path) const;
    // The bytes of each write made to the file, in order.
    std::vector<std::string> writesTo(const std::string& path) const;
    bool exists(const std::string& path) const;

    void setCommandTail(std::string tail);
    void setEnvironment(const std::string& name, const std::string& value);
    // Successive timeOfDay() calls return these, the last one repeating.
    void setTimes(std::vector<TimeOfDay> times);
    void setToday(CalendarDate date);
    // An unknown order makes countryDateOrder() fail.
    void setDateOrder(DateOrder order, bool known = true);
    void setMajorVersion(uint8_t version);
    void setProgramPathKnown(bool known);
    // Writes succeed until this many bytes in all were written, then
    // come back short with no error (a full disk).
    void setDiskSpace(uint64_t bytes);
    // Reads of this file fail with "Read fault".
    void failReads(const std::string& path);
    // Reads of the file `slow` past its first wait until the file `awaited`
    // is opened for a search, for `patience` at most: a big file still
    // being searched while another waits for a thread. Whether it was
    // opened so: awaitedInTime().
    void slowUntilOpened(const std::string& slow, const std::string& awaited, std::chrono::milliseconds patience);
    bool awaitedInTime() const;
    // Listing this directory takes `delay`: a walk that pauses there.
    void delayListing(const std::string& path, std::chrono::milliseconds delay);
    // Opening this file for reading fails with the given error.
    void failOpen(const std::string& path, DosError error);
    // Creating files fails with the given error (0 again allows it).
    void failCreate(DosError error);
    // Current directory of a drive, as a DOS path (C:\SUB).
    void setCurrentDirectoryOf(char drive, const std::string& path);
    // The entry that stands for the program's standard output.
    void setStandardOutput(const std::string& path);
    // Handles still open (tests check that nothing leaks), those of the
    // found-file reader included.
    int openHandles() const;
    // Files held for the searching threads and not yet released.
    int heldFiles() const;
    // Opens of found files for a search, in all: a file searched twice
    // counts twice.
    int foundFileOpens() const;
    // What processorCount() says (1 unless set).
    void setProcessorCount(unsigned count);

    // --- DosServices ---
    // A found file is held as a copy of its content taken by holdFound, so
    // that a test may change the tree while a thread reads it.
    FoundFiles* foundFiles() override;
    void releaseFound(FoundFile& file) override;

private:
    // --- DosServices ---
    uint8_t majorVersionImpl() override;
    const char* commandTailImpl() override;
    const char* environmentValueImpl(const char* name) override;
    bool programPathKnownImpl() override;
    TimeOfDay timeOfDayImpl() override;
    CalendarDate todayImpl() override;
    bool countryDateOrderImpl(DateOrder& order) override;
    char currentDriveImpl() override;
    void selectDriveImpl(char letter) override;
    bool currentDirectoryImpl(char drive, char* out) override;
    bool currentRealDirectoryImpl(char* out, size_t size) override;
    DosError changeDirectoryImpl(const char* path, NameOrder order) override;
    DosError enterSubdirectoryImpl(const char* name) override;
    DosError findFirstImpl(const char* pattern, uint8_t mask, FindRecord& out) override;
    DosError findAfterImpl(const char* pattern, uint8_t mask, const char* after, FindRecord& out) override;
    DosError findAdmittedImpl(const char* pattern, uint8_t mask, const NameTest& test, FindRecord& out) override;
    DosError findNextImpl(FindRecord& out) override;
    bool pathExistsImpl(const char* path) override;
    DosError createFileImpl(const char* path, FileHandle& out) override;
    DosError openForReadingImpl(const char* path, FileHandle& out) override;
    DosError openForReadWriteImpl(const char* path, FileHandle& out) override;
    DosError readImpl(FileHandle handle, void* into, size_t count, size_t& got) override;
    DosError writeImpl(FileHandle handle, const void* from, size_t count, size_t& written) override;
    DosError seekToEndImpl(FileHandle handle) override;
    DosError lastByteImpl(FileHandle handle, int& byte) override;
    DosError closeImpl(FileHandle handle) override;
    uint16_t lastErrorImpl() override;
    bool isStandardOutputImpl(const char* name) override;
    bool isSameFileImpl(FileHandle handle, const char* name) override;
    DosError holdFoundImpl(const char* name, FoundFile& out) override;
    bool describeFoundImpl(const char* name, FindRecord& out) override;
    unsigned processorCountImpl() override;

    DosError startFind(const char* pattern, uint8_t mask, const char* after, const NameTest* test, FindRecord& out);

    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace qfx
