// The file and system services on Linux: drive C: is the start directory,
// Z: the root of the file system, every entry shown under an 8.3 name;
// files, clock, environment and command line of the process.
#pragma once

#include <sys/stat.h>

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "host/dos_pattern.h"
#include "host/dos_services.h"
#include "host/linux/directory_listing.h"
#include "host/linux/directory_prefetcher.h"
#include "host/linux/file_read_buffer.h"
#include "host/linux/found_file_reader.h"

namespace qfx {

// The order of day, month and year in a date format of the nl_langinfo
// kind ("%m/%d/%y", "%d.%m.%Y", "%F" ...): whichever comes first decides.
// False when the format names none of them.
bool dateOrderOfFormat(const char* format, DateOrder& order);

class LinuxDos : public DosServices {
public:
    // `startDirectory` (empty: the working directory) becomes C:\ and is
    // held open, so it serves whatever its path becomes; argv[1..] joined
    // by single blanks is the command tail.
    LinuxDos(BreakLine& breakLine, const std::string& startDirectory, int argc, char** argv);
    ~LinuxDos() override;

    // Why the start directory cannot serve as C:\ (removed, or not to be
    // entered), or null when it can. Nothing else may be asked then.
    const char* startProblem() const { return startProblem_; }

    FoundFiles* foundFiles() override { return threadsMayOpen_ ? &foundReader_ : nullptr; }
    void releaseFound(FoundFile& file) override { heldDirectories_.release(file); }
    unsigned threadsThatFit(size_t bytesEach) override { return threadsInMemory(bytesEach); }
    void shieldNewThreads(bool on) override { shieldThreads(on, threadSignals_); }
    void prefetchDirectories(unsigned threads) override;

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

    // One directory of a path, held open (O_PATH) so that nothing done to
    // the tree meanwhile can make the same text lead elsewhere.
    struct Level {
        int fd = -1;
        DirectoryIdentity identity;
        bool readable = false;  // open for reading its entries, not only to be held
    };

    struct Drive {
        char letter = 'C';
        std::vector<Level> levels;  // the root first, the current directory last
        std::string dosText;        // its current directory, as X:\DIR\SUB\ (closing backslash)
        const char* realRoot = "";  // the root as a real path: "" (C:) or "/"
        std::string realText;       // the current directory as a real path
    };

    // How a path's directories are opened: through a link to a directory
    // (a change of directory the user asked for) or never (the tree walk).
    enum class Links : uint8_t { Follow, Refuse };

    // Where a path led: the directory reached (the last of work_, its texts
    // in workDos_ and workReal_) and the final component, empty when the
    // path names that directory.
    struct Walked {
        Drive* drive = nullptr;
        std::string_view last;
        const ListedEntry* entry = nullptr;   // the final component's entry, if any
        DirectoryListing* listing = nullptr;  // the listing it is in; null when looked up directly
        std::string_view realName;            // its real name, NUL-terminated
    };

    DosError fail(DosError error);
    Drive* drive(char letter);
    int workFd() const { return work_.back().fd; }
    DirectoryListing* listingOf(const Level& level);
    DirectoryListing* listingOfVisit(const Level& level, uint8_t mask);
    void visit(DirectoryListing* listing);
    bool describedEntry(const Walked& at);
    void releaseLevel(int fd);
    void closeLevelFd(int fd);
    static void closeHeldFd(void* self, int fd);
    void resetWork();
    void popWork();
    void commitWork(Drive& drive);
    DosError openLevel(const ListedEntry& entry, std::string_view realName, Links links);
    // A component of a Linux path (`realNameOnly`) names its entry by the
    // real name exactly; a DOS component by 8.3 or real name in any case.
    const ListedEntry* lookUp(std::string_view component, bool realNameOnly, NameOrder order,
                              std::string_view& realName, DirectoryListing*& listing);
    const ListedEntry* lookUpDirectly(std::string_view component, std::string_view& realName);
    DosError walk(std::string_view path, bool lastIsDirectory, Links links, Walked& out,
                  NameOrder order = NameOrder::Typed);
    DosError makeCurrent(const char* path, Links links, NameOrder order);
    void requestPrefetch(DirectoryListing& listing, const Level& level, size_t position, bool list);
    DosError startFind(const char* pattern, uint8_t mask, const char* after, const NameTest* test, FindRecord& out);
    bool admitted(const ListedEntry& entry, std::string_view realName) const;
    DosError openExisting(const char* path, int flags, FileHandle& out);
    DosError openEntry(const Walked& at, int flags, FileHandle& out);
    bool openDuringFind(const ListedEntry& entry);
    bool takeOpenedDuringFind(const Walked& at, int& fd, struct stat& status);
    void dropOpenedDuringFind();
    DosError keepHandle(int fd, FileHandle& out, bool endsAtShortRead = false);
    DosError readBuffered(int fd, char* into, size_t count, size_t& got);
    DosError openNullDevice(int flags, FileHandle& out);
    int fdOf(FileHandle handle) const;
    DosError findFrom(FindRecord& out);
    void closeFind();

    const char* startProblem_ = nullptr;
    std::string commandTail_;
    std::array<Drive, 2> drives_;
    size_t currentDrive_ = 0;
    std::array<int, kFileHandleCount> fds_;
    // A regular file of some size ends where a read comes back short.
    std::array<bool, kFileHandleCount> endsAtShortRead_{};
    // One such file at a time is buffered: a system call fills the buffer,
    // and reads take from it.
    static constexpr size_t kReadBufferSize = size_t{64} * 1024;
    FileHandle bufferedHandle_ = kNoHandle;
    FileReadBuffer readBuffer_;
    alignas(64) std::array<uint8_t, kReadBufferSize> readBufferArea_;
    uint16_t lastError_ = 0;
    ListingCache listings_;
    std::vector<DirectoryIdentity> keep_;

    // The path being followed: levels of the drive it started from (the
    // first workShared_, not to be closed) and levels opened for it.
    std::vector<Level> work_;
    size_t workShared_ = 0;
    std::string workDos_;
    std::string workReal_;
    // The status of the level opened last, just taken, until a listing
    // uses it.
    int freshFd_ = -1;
    struct stat freshStatus_ {};
    // The listing the walk's visit of a directory last checked, and whether
    // the visit just began.
    DirectoryListing* visited_ = nullptr;
    uint64_t visitedGeneration_ = 0;
    bool visitEntered_ = false;
    // Standard output, looked at once.
    bool outputKnown_ = false;
    bool outputHasStatus_ = false;
    struct stat outputStatus_ {};
    ListedEntry directEntry_;  // an entry looked up without its listing
    std::string directName_;
    std::string createdName_;

    // The enumeration in progress; it goes on after the name last returned,
    // so a listing read again meanwhile does not make it repeat or skip.
    // Its descriptor is a level's as long as that level is held, and its
    // own once the level is let go.
    bool finding_ = false;
    Level findLevel_;
    bool findOwnsFd_ = false;
    FindPattern findPattern_;
    const NameTest* findTest_ = nullptr;
    uint8_t findMask_ = 0;
    DirectoryListing* findListing_ = nullptr;
    // The file a search for files to be read opened as it returned it,
    // until it is opened for reading or the search goes on.
    int openedFd_ = -1;
    const ListedEntry* openedEntry_ = nullptr;
    struct stat openedStatus_ {};
    uint64_t findGeneration_ = 0;
    size_t findPosition_ = 0;
    ShortName findLast_;

    FoundFileReader foundReader_;
    bool threadsMayOpen_ = descriptorsForThreads();
    // What the directories held, prefetched or waiting to be closed may
    // take together.
    DescriptorBudget descriptorBudget_{descriptorBudget()};
    HeldDirectories heldDirectories_{descriptorBudget_};
    // The directories of the walk prefetched, once asked for;
    // the one taken last, until its listing takes its entries.
    std::unique_ptr<DirectoryPrefetcher> prefetcher_;
    std::vector<std::string_view> prefetchNames_;
    PrefetchedDirectory prefetched_;
    int prefetchedFd_ = -1;
    DirectoryIdentity askedFor_;  // whose subdirectories were asked for last
    sigset_t threadSignals_{};
};

}  // namespace qfx
