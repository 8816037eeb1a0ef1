// A DosServices that passes every call on to another one, counts the
// directory searches and lets a test act between calls: change the tree
// after an entry was found or a directory entered, as another process
// might while a walk goes on.
#pragma once

#include <functional>
#include <string>

#include "host/dos_services.h"

namespace qfx::test {

// Each override hands its arguments to the public method of `inner_` and returns that result
// unchanged. The four searches go through found() and the two directory changes through entered(),
// which run the hooks before the caller gets its result. A test can therefore change the tree at
// an exact point of a walk.
class WatchedDos : public DosServices {
public:
    // The base gets the inner object's break line, so a break raised there is seen through both.
    explicit WatchedDos(DosServices& inner) : DosServices(inner.breakLine()), inner_(inner) {}

    // Called with the name after a search returned an entry, and with the
    // new current directory after a change of directory succeeded.
    std::function<void(const std::string& name)> afterFound;
    // Gets the directory as the inner services report it after the change, not the path or name
    // the caller passed. An unset hook is skipped.
    std::function<void(const std::string& directory)> afterEntered;
    // Calls of findFirst, findAfter, findAdmitted and findNext.
    long searches = 0;

private:
    // --- DosServices ---
    uint8_t majorVersionImpl() override { return inner_.majorVersion(); }
    const char* commandTailImpl() override { return inner_.commandTail(); }
    const char* environmentValueImpl(const char* name) override { return inner_.environmentValue(name); }
    bool programPathKnownImpl() override { return inner_.programPathKnown(); }
    TimeOfDay timeOfDayImpl() override { return inner_.timeOfDay(); }
    CalendarDate todayImpl() override { return inner_.today(); }
    bool countryDateOrderImpl(DateOrder& order) override { return inner_.countryDateOrder(order); }
    char currentDriveImpl() override { return inner_.currentDrive(); }
    // Selecting a drive runs no hook, even though the current directory may be another one
    // afterwards.
    void selectDriveImpl(char letter) override { inner_.selectDrive(letter); }
    bool currentDirectoryImpl(char drive, char* out) override { return inner_.currentDirectory(drive, out); }
    bool currentRealDirectoryImpl(char* out, size_t size) override { return inner_.currentRealDirectory(out, size); }
    DosError changeDirectoryImpl(const char* path, NameOrder order) override {
        return entered(inner_.changeDirectory(path, order));
    }
    DosError enterSubdirectoryImpl(const char* name) override { return entered(inner_.enterSubdirectory(name)); }
    // `out` goes to found() by reference, so the hook sees the record as the search filled it.
    DosError findFirstImpl(const char* pattern, uint8_t mask, FindRecord& out) override {
        return found(inner_.findFirst(pattern, mask, out), out);
    }
    DosError findAfterImpl(const char* pattern, uint8_t mask, const char* after, FindRecord& out) override {
        return found(inner_.findAfter(pattern, mask, after, out), out);
    }
    DosError findAdmittedImpl(const char* pattern, uint8_t mask, const NameTest& test, FindRecord& out) override {
        return found(inner_.findAdmitted(pattern, mask, test, out), out);
    }
    DosError findNextImpl(FindRecord& out) override { return found(inner_.findNext(out), out); }
    // Not counted in `searches`, like every call outside the four find methods.
    bool pathExistsImpl(const char* path) override { return inner_.pathExists(path); }
    // The handle comes from the inner services and is passed back to them as it is in later calls.
    DosError createFileImpl(const char* path, FileHandle& out) override { return inner_.createFile(path, out); }
    DosError openForReadingImpl(const char* path, FileHandle& out) override { return inner_.openForReading(path, out); }
    DosError openForReadWriteImpl(const char* path, FileHandle& out) override {
        return inner_.openForReadWrite(path, out);
    }
    DosError readImpl(FileHandle handle, void* into, size_t count, size_t& got) override {
        return inner_.read(handle, into, count, got);
    }
    DosError writeImpl(FileHandle handle, const void* from, size_t count, size_t& written) override {
        return inner_.write(handle, from, count, written);
    }
    DosError seekToEndImpl(FileHandle handle) override { return inner_.seekToEnd(handle); }
    DosError lastByteImpl(FileHandle handle, int& byte) override { return inner_.lastByte(handle, byte); }
    DosError closeImpl(FileHandle handle) override { return inner_.close(handle); }
    uint16_t lastErrorImpl() override { return inner_.lastError(); }
    bool isStandardOutputImpl(const char* name) override { return inner_.isStandardOutput(name); }
    bool isSameFileImpl(FileHandle handle, const char* name) override { return inner_.isSameFile(handle, name); }

    // The count goes up before the result is looked at, so a search that finds nothing counts too.
    // A walk over two files with findFirst and two findNext calls, the last one failing, makes 3
    // searches and 2 calls of the hook.
    DosError found(DosError error, const FindRecord& out) {
        ++searches;
        if (error == kNoError && afterFound) afterFound(out.name);
        return error;
    }
    // The hook needs both a successful change and a readable current directory; if the second
    // fails, it is skipped and the caller still gets the success. The question goes straight to
    // `inner_`, and only when a hook is set.
    DosError entered(DosError error) {
        char directory[kDirTextSize] = {};
        if (error == kNoError && afterEntered && inner_.currentDirectory(0, directory)) afterEntered(directory);
        return error;
    }

    // Not owned, so it must outlive this object. Calls made directly on it, from a hook for
    // instance, are neither counted nor watched.
    DosServices& inner_;
};

}  // namespace qfx::test
