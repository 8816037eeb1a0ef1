// The file and system services on Linux: drive C: is the start directory,
// Z: the root of the file system, every entry shown under an 8.3 name;
// files, clock, environment and command line of the process.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "host/linux/directory_listing.h"
#include "host/dos_pattern.h"
#include "host/dos_services.h"

namespace qfx {

// The order of day, month and year in a date format of the nl_langinfo
// kind ("%m/%d/%y", "%d.%m.%Y", "%F" ...): whichever comes first decides.
// False when the format names none of them.
bool dateOrderOfFormat(const char* format, DateOrder& order);

class LinuxDos : public DosServices {
public:
    // `startDirectory` becomes C:\; argv[1..] joined by single blanks is
    // the command tail.
    LinuxDos(BreakLine& breakLine, std::string startDirectory, int argc, char** argv);
    ~LinuxDos() override;

    uint8_t majorVersion() override;
    const char* commandTail() override;
    const char* environmentValue(const char* name) override;
    bool programPathKnown() override;
    TimeOfDay timeOfDay() override;
    CalendarDate today() override;
    bool countryDateOrder(DateOrder& order) override;
    char currentDrive() override;
    void selectDrive(char letter) override;
    bool currentDirectory(char drive, char* out) override;
    DosError changeDirectory(const char* path) override;
    DosError findFirst(const char* pattern, uint8_t mask, FindRecord& out) override;
    DosError findNext(FindRecord& out) override;
    bool pathExists(const char* path) override;
    DosError createFile(const char* path, FileHandle& out) override;
    DosError openForReading(const char* path, FileHandle& out) override;
    DosError openForReadWrite(const char* path, FileHandle& out) override;
    DosError read(FileHandle handle, void* into, size_t count, size_t& got) override;
    DosError write(FileHandle handle, const void* from, size_t count, size_t& written) override;
    DosError seekToEnd(FileHandle handle) override;
    DosError close(FileHandle handle) override;
    uint16_t lastError() override;
    bool isStandardOutput(const char* name) override;
    bool isSameFile(FileHandle handle, const char* name) override;

private:
    static constexpr int kHandleCount = 15;

    struct Drive {
        char letter = 'C';
        std::string root;     // the real directory behind X:\ (no closing "/")
        std::string dosText;  // its current directory, as X:\DIR\SUB\ (closing backslash)
        std::string real;     // the real directory it stands for
    };

    // Where a path led: the directory reached (in workDos_ and workReal_)
    // and the final component, empty when the path names that directory.
    struct Walked {
        Drive* drive = nullptr;
        std::string_view last;
        const ListedEntry* entry = nullptr;  // the final component's entry, if any
        const DirectoryListing* listing = nullptr;
    };

    void pollBreak();
    DosError fail(DosError error);
    Drive* drive(char letter);
    const DirectoryListing* listingOf(const std::string& directory);
    DosError walk(std::string_view path, bool lastIsDirectory, Walked& out);
    void enter(const DirectoryListing& listing, const ListedEntry& entry);
    void joinReal(std::string& into, std::string_view directory, std::string_view name) const;
    DosError openExisting(const char* path, int flags, FileHandle& out);
    DosError openEntry(const Walked& at, int flags, FileHandle& out);
    DosError keepHandle(int fd, FileHandle& out);
    DosError openNullDevice(int flags, FileHandle& out);
    int fdOf(FileHandle handle) const;
    DosError findFrom(FindRecord& out);

    std::string commandTail_;
    std::array<Drive, 2> drives_;
    size_t currentDrive_ = 0;
    std::array<int, kHandleCount> fds_;
    uint16_t lastError_ = 0;
    ListingCache listings_;
    std::string workDos_;
    std::string workReal_;
    std::string openPath_;

    // The enumeration in progress; it goes on after the name last returned,
    // so a listing read again meanwhile does not make it repeat or skip.
    bool finding_ = false;
    std::string findDirectory_;
    FindPattern findPattern_;
    uint8_t findMask_ = 0;
    const DirectoryListing* findListing_ = nullptr;
    uint64_t findGeneration_ = 0;
    size_t findPosition_ = 0;
    ShortName findLast_;
};

}  // namespace qfx
