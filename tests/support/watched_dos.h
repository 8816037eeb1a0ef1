// A DosServices that passes every call on to another one, counts the
// directory searches and lets a test act between calls: change the tree
// after an entry was found or a directory entered, as another process
// might while a walk goes on.
#pragma once

#include <functional>
#include <string>

#include "host/dos_services.h"

namespace qfx::test {

class WatchedDos : public DosServices {
public:
    explicit WatchedDos(DosServices& inner) : DosServices(inner.breakLine()), inner_(inner) {}

    // Called with the name after a search returned an entry, and with the
    // new current directory after a change of directory succeeded.
    std::function<void(const std::string& name)> afterFound;
    std::function<void(const std::string& directory)> afterEntered;
    // Calls of findFirst, findAfter and findNext.
    long searches = 0;

    uint8_t majorVersion() override { return inner_.majorVersion(); }
    const char* commandTail() override { return inner_.commandTail(); }
    const char* environmentValue(const char* name) override { return inner_.environmentValue(name); }
    bool programPathKnown() override { return inner_.programPathKnown(); }
    TimeOfDay timeOfDay() override { return inner_.timeOfDay(); }
    CalendarDate today() override { return inner_.today(); }
    bool countryDateOrder(DateOrder& order) override { return inner_.countryDateOrder(order); }
    char currentDrive() override { return inner_.currentDrive(); }
    void selectDrive(char letter) override { inner_.selectDrive(letter); }
    bool currentDirectory(char drive, char* out) override { return inner_.currentDirectory(drive, out); }
    bool currentRealDirectory(char* out, size_t size) override { return inner_.currentRealDirectory(out, size); }
    DosError changeDirectory(const char* path) override { return entered(inner_.changeDirectory(path)); }
    DosError enterSubdirectory(const char* name) override { return entered(inner_.enterSubdirectory(name)); }
    DosError findFirst(const char* pattern, uint8_t mask, FindRecord& out) override {
        return found(inner_.findFirst(pattern, mask, out), out);
    }
    DosError findAfter(const char* pattern, uint8_t mask, const char* after, FindRecord& out) override {
        return found(inner_.findAfter(pattern, mask, after, out), out);
    }
    DosError findNext(FindRecord& out) override { return found(inner_.findNext(out), out); }
    bool pathExists(const char* path) override { return inner_.pathExists(path); }
    DosError createFile(const char* path, FileHandle& out) override { return inner_.createFile(path, out); }
    DosError openForReading(const char* path, FileHandle& out) override { return inner_.openForReading(path, out); }
    DosError openForReadWrite(const char* path, FileHandle& out) override { return inner_.openForReadWrite(path, out); }
    DosError read(FileHandle handle, void* into, size_t count, size_t& got) override {
        return inner_.read(handle, into, count, got);
    }
    DosError write(FileHandle handle, const void* from, size_t count, size_t& written) override {
        return inner_.write(handle, from, count, written);
    }
    DosError seekToEnd(FileHandle handle) override { return inner_.seekToEnd(handle); }
    DosError lastByte(FileHandle handle, int& byte) override { return inner_.lastByte(handle, byte); }
    DosError close(FileHandle handle) override { return inner_.close(handle); }
    uint16_t lastError() override { return inner_.lastError(); }
    bool isStandardOutput(const char* name) override { return inner_.isStandardOutput(name); }
    bool isSameFile(FileHandle handle, const char* name) override { return inner_.isSameFile(handle, name); }

private:
    DosError found(DosError error, const FindRecord& out) {
        ++searches;
        if (error == kNoError && afterFound) afterFound(out.name);
        return error;
    }
    DosError entered(DosError error) {
        char directory[kDirTextSize] = {};
        if (error == kNoError && afterEntered && inner_.currentDirectory(0, directory)) afterEntered(directory);
        return error;
    }

    DosServices& inner_;
};

}  // namespace qfx::test
