// The file and system services on Linux.
#include "host/linux/linux_dos.h"

#include <fcntl.h>
#include <langinfo.h>
#include <linux/magic.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <cstring>
#include <ctime>
#include <new>

#include "host/dos_path.h"
#include "host/linux/dos_errors.h"

namespace qfx {

namespace {

constexpr const char* kNullDevice = "/dev/null";
constexpr DosError kErrSeek = DosError(25);

// A full disk (or a full quota, or the file size limit of `ulimit -f`) is a
// short write, which the caller tells from an error.
bool diskIsFull(int error) { return error == ENOSPC || error == EDQUOT || error == EFBIG; }

// Opens a directory to be held as a level; 0, or the errno that tells why
// it cannot be entered. Its status is left in `status`.
template <typename Level>
int openHeldDirectory(int parentFd, const char* name, bool followLink, Level& level, struct stat& status) {
    int fd = -1;
    const int error = openDirectoryToHold(parentFd, name, followLink, fd, level.readable, status);
    if (error != 0) return error;
    level.fd = fd;
    level.identity = identityOf(status);
    return 0;
}

void fillRecord(const ListedEntry& entry, std::string_view realName, FindRecord& out) {
    out.attributes = entry.attributes;
    out.date = entry.date;
    out.time = entry.time;
    out.size = entry.size;
    out.described = true;
    std::memcpy(out.name, entry.shortName.text, sizeof out.name);
    const size_t kept = std::min(realName.size(), sizeof out.realName - 1);
    std::memcpy(out.realName, realName.data(), kept);
    out.realName[kept] = '\0';
}

constexpr const char* kAbsoluteRoot = "/";

bool isLinuxPath(const char* path) { return path[0] == '/'; }

// "NUL" is the DOS null device; a Linux path names only what is there.
bool namesNullDevice(const char* path, std::string_view last) { return !isLinuxPath(path) && isNullDeviceName(last); }

// The real path one level up, as ".." leaves it: "kernel/trace/" gives
// "kernel/", "kernel/" gives "", "/etc/" gives "/".
void dropLastRealLevel(std::string& realText) {
    if (realText.empty() || realText == kAbsoluteRoot) return;
    realText.pop_back();
    const size_t slash = realText.rfind('/');
    realText.erase(slash == std::string::npos ? 0 : slash + 1);
}

// A pipe or socket made without a name (as for `| less`) is in no
// directory.
bool isUnnamed(int fd, const struct stat& status) {
    if (!S_ISFIFO(status.st_mode) && !S_ISSOCK(status.st_mode)) return false;
    struct statfs system {};
    return fstatfs(fd, &system) == 0 && (system.f_type == PIPEFS_MAGIC || system.f_type == SOCKFS_MAGIC);
}

bool outOfDescriptors(int error) { return error == EMFILE || error == ENFILE; }

bool hasWildcard(std::string_view name) { return name.find_first_of("*?") != std::string_view::npos; }

void localNow(struct tm& local, long& nanoseconds) {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    localtime_r(&now.tv_sec, &local);
    nanoseconds = now.tv_nsec;
}

}  // namespace

bool dateOrderOfFormat(const char* format, DateOrder& order) {
    for (const char* p = format; *p != '\0'; ++p) {
        if (*p != '%') continue;
        ++p;
        // Flags, a width and the E and O modifiers do not change what is named.
        while (*p != '\0' && std::strchr("-_0^#EO123456789", *p) != nullptr) ++p;
        switch (*p) {
            case 'd':
            case 'e': order = DateOrder::DayMonthYear; return true;
            case 'm':
            case 'b':
            case 'B':
            case 'h':
            case 'D': order = DateOrder::MonthDayYear; return true;
            case 'y':
            case 'Y':
            case 'G':
            case 'g':
            case 'F': order = DateOrder::YearMonthDay; return true;
            case '\0': return false;
            default: break;
        }
    }
    return false;
}

LinuxDos::LinuxDos(BreakLine& breakLine, const std::string& startDirectory, int argc, char** argv)
    : DosServices(breakLine) {
    for (int i = 1; i < argc; ++i) {
        if (i > 1) commandTail_ += ' ';
        commandTail_ += argv[i];
    }
    fds_.fill(-1);
    drives_[0].letter = 'C';
    drives_[1].letter = kLinuxRootDrive;
    const char* roots[] = {startDirectory.empty() ? "." : startDirectory.c_str(), "/"};
    for (size_t d = 0; d < drives_.size(); ++d) {
        Drive& each = drives_[d];
        each.dosText = std::string(1, each.letter) + ":\\";
        // Paths on C: are relative to the start directory, as a shell
        // started there takes them.
        each.realRoot = d == 0 ? "" : kAbsoluteRoot;
        each.realText.append(each.realRoot);
        Level root;
        struct stat status {};
        const int error = openHeldDirectory(AT_FDCWD, roots[d], true, root, status);
        if (error != 0) {
            if (d == 0) startProblem_ = std::strerror(error);
            continue;
        }
        each.levels.push_back(root);
    }
}

LinuxDos::~LinuxDos() {
    resetWork();
    closeFind();
    for (Drive& each : drives_) {
        for (const Level& level : each.levels) releaseLevel(level.fd);
    }
    for (int fd : fds_) {
        if (fd >= 0) ::close(fd);
    }
}

DosError LinuxDos::fail(DosError error) {
    lastError_ = error;
    return error;
}

// --- Process and clock ------------------------------------------------------

uint8_t LinuxDos::majorVersionImpl() { return kHostMajorVersion; }

const char* LinuxDos::commandTailImpl() { return commandTail_.c_str(); }

const char* LinuxDos::environmentValueImpl(const char* name) {
    if (const char* exact = std::getenv(name)) return exact;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const char* equals = std::strchr(*entry, '=');
        if (equals == nullptr) continue;
        if (sameDosName(std::string_view(*entry, static_cast<size_t>(equals - *entry)), name)) return equals + 1;
    }
    return nullptr;
}

bool LinuxDos::programPathKnownImpl() { return true; }

TimeOfDay LinuxDos::timeOfDayImpl() {
    struct tm local {};
    long nanoseconds = 0;
    localNow(local, nanoseconds);
    return TimeOfDay{static_cast<uint8_t>(local.tm_hour), static_cast<uint8_t>(local.tm_min),
                     static_cast<uint8_t>(local.tm_sec > 59 ? 59 : local.tm_sec),
                     static_cast<uint8_t>(nanoseconds / 10'000'000)};
}

CalendarDate LinuxDos::todayImpl() {
    struct tm local {};
    long nanoseconds = 0;
    localNow(local, nanoseconds);
    return CalendarDate{static_cast<uint16_t>(local.tm_year + 1900), static_cast<uint8_t>(local.tm_mon + 1),
                        static_cast<uint8_t>(local.tm_mday)};
}

bool LinuxDos::countryDateOrderImpl(DateOrder& order) {
    // The user's LC_TIME is consulted and the process's own setting put back.
    const char* previous = std::setlocale(LC_TIME, nullptr);
    std::string saved = previous != nullptr ? previous : "C";
    std::setlocale(LC_TIME, "");
    bool known = dateOrderOfFormat(nl_langinfo(D_FMT), order);
    std::setlocale(LC_TIME, saved.c_str());
    return known;
}

// --- Drives and directories -------------------------------------------------

LinuxDos::Drive* LinuxDos::drive(char letter) {
    for (Drive& each : drives_) {
        if (each.letter == upperAscii(letter)) return &each;
    }
    return nullptr;
}

char LinuxDos::currentDriveImpl() { return drives_[currentDrive_].letter; }

void LinuxDos::selectDriveImpl(char letter) {
    Drive* selected = drive(letter);
    if (selected != nullptr) currentDrive_ = static_cast<size_t>(selected - drives_.data());
}

bool LinuxDos::currentDirectoryImpl(char letter, char* out) {
    Drive* d = letter == 0 ? &drives_[currentDrive_] : drive(letter);
    if (d == nullptr || d->dosText.size() > kMaxDirText) return false;
    std::memcpy(out, d->dosText.c_str(), d->dosText.size() + 1);
    return true;
}

bool LinuxDos::currentRealDirectoryImpl(char* out, size_t size) {
    const std::string& text = drives_[currentDrive_].realText;
    if (text.size() >= size) return false;
    std::memcpy(out, text.c_str(), text.size() + 1);
    return true;
}

DosError LinuxDos::changeDirectoryImpl(const char* path, NameOrder order) {
    return makeCurrent(path, Links::Follow, order);
}

// The listing taken on entering serves the walk's first search there.
DosError LinuxDos::enterSubdirectoryImpl(const char* name) {
    const DosError error = makeCurrent(name, Links::Refuse, NameOrder::Shown);
    visitEntered_ = error == kNoError && visited_ != nullptr;
    return error;
}

// A directory that cannot be entered, or whose listing cannot be had for
// want of descriptors (which would make it look empty), is not made
// current, nor one whose DOS text or real path would pass the longest
// path kept. One that may be entered but not listed is. A directory
// already held (one above, as after "..") was listed when it was entered.
DosError LinuxDos::makeCurrent(const char* path, Links links, NameOrder order) {
    visitEntered_ = false;
    Walked at;
    if (walk(path, true, links, at, order) != kNoError) {
        resetWork();
        return fail(kErrPathNotFound);
    }
    if (workDos_.size() > kMaxDirText || workReal_.size() > kMaxPathText) {
        resetWork();
        return fail(kErrPathTooLong);
    }
    if (work_.size() > workShared_) {
        DirectoryListing* listing = listingOf(work_.back());
        if (listing == nullptr && outOfDescriptors(errno)) {
            resetWork();
            return fail(kErrPathNotFound);
        }
        visit(listing);
        // Where this listing was kept from an earlier walk, those below it
        // most likely were too: they need only be opened.
        if (links == Links::Refuse && listing != nullptr) {
            requestPrefetch(*listing, work_.back(), 0, !listings_.lastWasKept());
        }
    }
    commitWork(*at.drive);
    return kNoError;
}

// The subdirectories the walk will enter from `level` (whose listing is
// `listing`), from `position` on, are prefetched; the walk
// enters the directories of a search for subdirectories that are neither
// hidden nor links.
void LinuxDos::requestPrefetch(DirectoryListing& listing, const Level& level, size_t position, bool list) {
    if (prefetcher_ == nullptr) return;
    askedFor_ = level.identity;
    listing.walkedSubdirectories(position, prefetchNames_);
    prefetcher_->request(level.fd, level.identity, prefetchNames_, list);
}

void LinuxDos::prefetchDirectories(unsigned threads) {
    if (threads == 0 || prefetcher_ != nullptr || !threadsMayOpen_) return;
    sigset_t saved;
    shieldThreads(true, saved);
    // Without the memory for it the walk reads every directory itself.
    try {
        prefetcher_ = std::make_unique<DirectoryPrefetcher>(threads, prefetchMost(), descriptorBudget_);
        heldDirectories_.setCloser(closeHeldFd, this);
    } catch (const std::bad_alloc&) {
        prefetcher_.reset();
    }
    shieldThreads(false, saved);
}

void LinuxDos::visit(DirectoryListing* listing) {
    visited_ = listing;
    if (listing != nullptr) visitedGeneration_ = listing->generation();
}

// The walk's search for subdirectories of a directory whose files it just
// searched, and its first search of a directory it just entered, take the
// listing checked then, as long as nothing else was looked at since: one
// check serves the whole visit.
DirectoryListing* LinuxDos::listingOfVisit(const Level& level, uint8_t mask) {
    const bool walkSearch = (mask & kOnlySubdirectories) != 0 || visitEntered_;
    visitEntered_ = false;
    if (walkSearch && visited_ != nullptr && visited_->generation() == visitedGeneration_ &&
        visited_->identity() == level.identity) {
        return visited_;
    }
    return listingOf(level);
}

// The listing of the directory held as `level`. The directory of the
// enumeration under way is not looked at again while it goes on: one check
// serves the whole pass, whose entries are then opened one by one. The
// listings of the current drive's directories are the ones kept.
DirectoryListing* LinuxDos::listingOf(const Level& level) {
    if (finding_ && findListing_->generation() == findGeneration_ && findListing_->identity() == level.identity) {
        return findListing_;
    }
    // A level just opened comes with its status, and reads from its start.
    const bool fresh = level.fd == freshFd_;
    freshFd_ = -1;
    DirectoryListing* prefetched =
        fresh && level.fd == prefetchedFd_ && prefetched_.listed ? &prefetched_.listing : nullptr;
    prefetchedFd_ = -1;
    visited_ = nullptr;
    keep_.clear();
    for (const Level& each : drives_[currentDrive_].levels) keep_.push_back(each.identity);
    const ListingSource source{level.fd,           fresh ? &freshStatus_ : nullptr, level.readable, fresh, prefetched,
                               &prefetched_.memory};
    return listings_.get(source, keep_);
}

// Whether the entry a walk reached is there, with its status taken.
bool LinuxDos::describedEntry(const Walked& at) {
    if (at.entry == nullptr) return false;
    if (at.listing == nullptr || at.entry->described) return !at.entry->gone;
    return at.listing->describe(workFd(), *at.entry);
}

// A level let go while the enumeration goes on in it becomes the
// enumeration's own.
void LinuxDos::releaseLevel(int fd) {
    if (fd == freshFd_) freshFd_ = -1;
    if (fd == prefetchedFd_) prefetchedFd_ = -1;
    if (finding_ && fd == findLevel_.fd && !findOwnsFd_) {
        findOwnsFd_ = true;
        return;
    }
    closeLevelFd(fd);
}

// Files held for the threads may still need a level's descriptor: they
// close it when they are done. While threads search, another closes the
// walk's directories.
void LinuxDos::closeLevelFd(int fd) {
    if (heldDirectories_.letGo(fd)) return;
    if (prefetcher_ != nullptr) {
        prefetcher_->closeLater(fd, false);
    } else {
        ::close(fd);
    }
}

// A directory handed over to the files held, which counted it.
void LinuxDos::closeHeldFd(void* self, int fd) { static_cast<LinuxDos*>(self)->prefetcher_->closeLater(fd, true); }

void LinuxDos::resetWork() {
    for (size_t i = workShared_; i < work_.size(); ++i) releaseLevel(work_[i].fd);
    work_.clear();
    workShared_ = 0;
}

void LinuxDos::popWork() {
    if (work_.size() > workShared_) releaseLevel(work_.back().fd);
    work_.pop_back();
    workShared_ = std::min(workShared_, work_.size());
}

// The path followed becomes the drive's current directory: the drive's
// levels it left are closed and the ones opened for it are the drive's now.
void LinuxDos::commitWork(Drive& target) {
    for (size_t i = workShared_; i < target.levels.size(); ++i) releaseLevel(target.levels[i].fd);
    target.levels = work_;
    workShared_ = work_.size();
    target.dosText = workDos_;
    target.realText = workReal_;
}

// Opens the directory of an entry of the last level, relative to that
// level's descriptor: through a link only when the entry is listed as a
// link to a directory and links may be followed.
DosError LinuxDos::openLevel(const ListedEntry& entry, std::string_view realName, Links links) {
    const bool isLink = entry.kind == EntryKind::DirectoryLink;
    if (entry.kind != EntryKind::Directory && !isLink) return kErrPathNotFound;
    if (isLink && links == Links::Refuse) return kErrPathNotFound;
    Level level;
    if (!isLink && prefetcher_ != nullptr && prefetcher_->take(work_.back().identity, realName, prefetched_)) {
        level.fd = prefetched_.fd;
        level.readable = prefetched_.readable;
        level.identity = identityOf(prefetched_.status);
        freshStatus_ = prefetched_.status;
        prefetched_.fd = -1;
        prefetchedFd_ = level.fd;
    } else if (openHeldDirectory(workFd(), realName.data(), isLink, level, freshStatus_) != 0) {
        return kErrPathNotFound;
    }
    freshFd_ = level.fd;
    work_.push_back(level);
    workDos_ += entry.shortName.text;
    workDos_ += '\\';
    workReal_ += realName;
    workReal_ += '/';
    return kNoError;
}

// The entry a component names in the last level: through its listing, or,
// in a directory that may be entered but not listed, directly by the name
// as typed and then in lower case. Null when there is none.
const ListedEntry* LinuxDos::lookUp(std::string_view component, bool realNameOnly, NameOrder order,
                                    std::string_view& realName, DirectoryListing*& listing) {
    listing = listingOf(work_.back());
    if (listing == nullptr) return errno == EACCES ? lookUpDirectly(component, realName) : nullptr;
    const ListedEntry* entry = realNameOnly                ? listing->findExact(component)
                               : order == NameOrder::Typed ? listing->findTyped(component)
                                                           : listing->find(component);
    if (entry == nullptr || entry->gone) return nullptr;
    realName = listing->realName(*entry);
    return entry;
}

const ListedEntry* LinuxDos::lookUpDirectly(std::string_view component, std::string_view& realName) {
    if (component.find('/') != std::string_view::npos) return nullptr;
    for (int attempt = 0; attempt < 2; ++attempt) {
        directName_.assign(component);
        if (attempt == 1) {
            for (char& c : directName_) c = lowerAscii(c);
            if (directName_ == component) break;
        }
        struct stat target {};
        if (fstatat(workFd(), directName_.c_str(), &target, AT_SYMLINK_NOFOLLOW) != 0) continue;
        const bool throughLink = S_ISLNK(target.st_mode);
        if (throughLink && fstatat(workFd(), directName_.c_str(), &target, 0) != 0) continue;
        directEntry_ = ListedEntry{};
        describeEntry(target, throughLink, directName_, directEntry_);
        if (!shortFormOf(directName_, directEntry_.shortName)) {
            const size_t shown = std::min(directName_.size(), sizeof directEntry_.shortName.text - 1);
            for (size_t i = 0; i < shown; ++i) directEntry_.shortName.text[i] = upperAscii(directName_[i]);
        }
        realName = directName_;
        return &directEntry_;
    }
    return nullptr;
}

// Follows a path from its drive's root or current directory, component by
// component, holding every directory on the way open; ".." goes back by
// name and never above the drive's root. Directories are looked up in
// `order`; a last component that need not be a directory (the bare name of
// a found file, on the path of every file searched) by its 8.3 name first.
// work_ and workDos_ are left at the directory reached.
DosError LinuxDos::walk(std::string_view path, bool lastIsDirectory, Links links, Walked& out, NameOrder order) {
    resetWork();
    DosPath parts = splitDosPath(path);
    out = Walked{};
    out.drive = parts.drive != 0 ? drive(parts.drive) : &drives_[currentDrive_];
    if (out.drive == nullptr || out.drive->levels.empty()) return kErrPathNotFound;
    if (parts.fromRoot) {
        work_.push_back(out.drive->levels.front());
        workDos_.assign(1, out.drive->letter);
        workDos_ += ":\\";
        workReal_ = out.drive->realRoot;
    } else {
        work_ = out.drive->levels;
        workDos_ = out.drive->dosText;
        workReal_ = out.drive->realText;
    }
    workShared_ = work_.size();
    std::string_view rest = parts.rest;
    std::string_view component;
    while (takeComponent(rest, component, parts.separator)) {
        if (component == ".") continue;
        if (component == "..") {
            if (work_.size() <= 1) return kErrPathNotFound;
            workDos_.pop_back();
            workDos_.erase(workDos_.rfind('\\') + 1);
            dropLastRealLevel(workReal_);
            popWork();
            continue;
        }
        std::string_view realName;
        DirectoryListing* listing = nullptr;
        const bool last = !lastIsDirectory && noComponentLeft(rest, parts.separator);
        const ListedEntry* entry = lookUp(component, parts.linux, last ? NameOrder::Shown : order, realName, listing);
        if (last) {
            out.last = component;
            out.entry = entry;
            out.listing = entry != nullptr ? listing : nullptr;
            out.realName = realName;
            return kNoError;
        }
        if (entry == nullptr || openLevel(*entry, realName, links) != kNoError) return kErrPathNotFound;
    }
    return kNoError;
}

// --- Directory search -------------------------------------------------------

void LinuxDos::closeFind() {
    dropOpenedDuringFind();
    finding_ = false;
    if (findLevel_.fd >= 0 && findOwnsFd_) closeLevelFd(findLevel_.fd);
    findLevel_.fd = -1;
    findOwnsFd_ = false;
}

DosError LinuxDos::findFirstImpl(const char* pattern, uint8_t mask, FindRecord& out) {
    return startFind(pattern, mask, nullptr, nullptr, out);
}

DosError LinuxDos::findAfterImpl(const char* pattern, uint8_t mask, const char* after, FindRecord& out) {
    return startFind(pattern, mask, after, nullptr, out);
}

DosError LinuxDos::findAdmittedImpl(const char* pattern, uint8_t mask, const NameTest& test, FindRecord& out) {
    return startFind(pattern, mask, nullptr, &test, out);
}

// The pattern by either name, then the program's own test.
bool LinuxDos::admitted(const ListedEntry& entry, std::string_view realName) const {
    if (!findPattern_.matches(entry.shortName.text) && !findPattern_.matches(realName)) return false;
    return findTest_ == nullptr || findTest_->admits(entry.shortName.text, realName);
}

// The enumeration keeps a descriptor of its own for its directory, so it
// can read the listing again whatever the walk does meanwhile. A
// directory that may be entered but not listed shows the one entry that a
// name without wildcards names.
DosError LinuxDos::startFind(const char* pattern, uint8_t mask, const char* after, const NameTest* test,
                             FindRecord& out) {
    closeFind();
    findTest_ = test;
    std::string_view directoryPart;
    std::string_view namePart;
    splitFindPattern(pattern, directoryPart, namePart);
    Walked at;
    if (walk(directoryPart, true, Links::Follow, at) != kNoError) {
        resetWork();
        return fail(kErrPathNotFound);
    }
    findListing_ = listingOfVisit(work_.back(), mask);
    visit(findListing_);
    if (findListing_ == nullptr) {
        const int error = errno;
        std::string_view realName;
        const ListedEntry* single = error == EACCES && !hasWildcard(namePart) && after == nullptr
                                        ? lookUpDirectly(namePart, realName)
                                        : nullptr;
        resetWork();
        if (single != nullptr && maskAdmits(single->attributes, mask) &&
            (test == nullptr || test->admits(single->shortName.text, realName))) {
            fillRecord(*single, realName, out);
            return kNoError;
        }
        return fail(single != nullptr ? kErrNoMoreFiles : error == EACCES ? kErrAccessDenied : kErrPathNotFound);
    }
    // The level of a directory reached for this search alone is let go at
    // once, and so becomes the enumeration's.
    finding_ = true;
    findLevel_ = work_.back();
    findOwnsFd_ = false;
    resetWork();
    findGeneration_ = findListing_->generation();
    findPattern_.set(namePart);
    findMask_ = mask;
    findLast_ = ShortName{};
    if (after != nullptr) std::strncpy(findLast_.text, after, sizeof findLast_.text - 1);
    findPosition_ = findListing_->positionAfter(findLast_.text);
    // The walk's first search in a directory it did not enter (where it
    // starts) asks for its subdirectories too.
    if (mask == kTreeWalkMask && after == nullptr && !(askedFor_ == findLevel_.identity)) {
        requestPrefetch(*findListing_, findLevel_, findPosition_, true);
    }
    return findFrom(out);
}

DosError LinuxDos::findNextImpl(FindRecord& out) { return findFrom(out); }

DosError LinuxDos::findFrom(FindRecord& out) {
    if (!finding_) return fail(kErrNoMoreFiles);
    if (findListing_->generation() != findGeneration_) {
        findListing_ = listingOf(findLevel_);
        if (findListing_ == nullptr) {
            closeFind();
            return fail(kErrNoMoreFiles);
        }
        findGeneration_ = findListing_->generation();
        findPosition_ = findListing_->positionAfter(findLast_.text);
    }
    dropOpenedDuringFind();
    // Only the entries returned take their status, and those of a search
    // for subdirectories do without it, as do the regular files of a
    // search that takes their status later. The files of a search for
    // files to be read are opened at once, which gives their status too.
    const bool describe = (findMask_ & kOnlySubdirectories) == 0;
    const bool statusLater = (findMask_ & kStatusLater) != 0;
    const bool toBeRead = (findMask_ & kToBeRead) != 0;
    auto entries = findListing_->entries();
    for (; findPosition_ < entries.size(); ++findPosition_) {
        const ListedEntry& entry = entries[findPosition_];
        if (entry.gone || !maskAdmits(entry.attributes, findMask_) || !admitted(entry, findListing_->realName(entry))) {
            continue;
        }
        if (statusLater && !entry.described && entry.kind == EntryKind::Regular) {
            ++findPosition_;
            findLast_ = entry.shortName;
            fillRecord(entry, findListing_->realName(entry), out);
            out.described = false;
            return kNoError;
        }
        if (describe) {
            const bool opened =
                toBeRead && !entry.described && entry.kind == EntryKind::Regular && openDuringFind(entry);
            if (!opened && !findListing_->describe(findLevel_.fd, entry)) continue;
            // The status may tell another kind than the listing did.
            if (!maskAdmits(entry.attributes, findMask_)) {
                dropOpenedDuringFind();
                continue;
            }
        }
        ++findPosition_;
        findLast_ = entry.shortName;
        fillRecord(entry, findListing_->realName(entry), out);
        return kNoError;
    }
    closeFind();
    return fail(kErrNoMoreFiles);
}

// --- Files ------------------------------------------------------------------

bool LinuxDos::pathExistsImpl(const char* path) {
    Walked at;
    bool exists = walk(path, false, Links::Follow, at) == kNoError &&
                  (at.last.empty() || namesNullDevice(path, at.last) || at.entry != nullptr);
    resetWork();
    return exists;
}

DosError LinuxDos::keepHandle(int fd, FileHandle& out, bool endsAtShortRead) {
    for (int i = 0; i < kFileHandleCount; ++i) {
        if (fds_[i] >= 0) continue;
        fds_[i] = fd;
        endsAtShortRead_[i] = endsAtShortRead;
        out = kFirstFileHandle + i;
        return kNoError;
    }
    ::close(fd);
    return fail(kErrTooManyOpenFiles);
}

DosError LinuxDos::openNullDevice(int flags, FileHandle& out) {
    int fd = ::open(kNullDevice, flags | O_CLOEXEC);
    if (fd < 0) return fail(openErrorOf(errno));
    return keepHandle(fd, out);
}

int LinuxDos::fdOf(FileHandle handle) const {
    int index = handle - kFirstFileHandle;
    if (index < 0 || index >= kFileHandleCount) return -1;
    return fds_[index];
}

// Opens an entry of the enumeration's directory for reading, as the entry
// is returned: a regular file gives its status.
bool LinuxDos::openDuringFind(const ListedEntry& entry) {
    const int fd =
        openat(findLevel_.fd, findListing_->realName(entry).data(), O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    if (fstat(fd, &openedStatus_) != 0 || !S_ISREG(openedStatus_.st_mode)) {
        ::close(fd);
        return false;
    }
    findListing_->describeAs(entry, openedStatus_);
    openedFd_ = fd;
    openedEntry_ = &entry;
    return true;
}

// The descriptor opened during the find for the entry a walk reached, if
// any.
bool LinuxDos::takeOpenedDuringFind(const Walked& at, int& fd, struct stat& status) {
    if (openedFd_ < 0 || at.entry != openedEntry_ || at.listing != findListing_ ||
        findListing_->generation() != findGeneration_) {
        return false;
    }
    fd = openedFd_;
    status = openedStatus_;
    openedFd_ = -1;
    openedEntry_ = nullptr;
    return true;
}

void LinuxDos::dropOpenedDuringFind() {
    if (openedFd_ >= 0) ::close(openedFd_);
    openedFd_ = -1;
    openedEntry_ = nullptr;
}

// Opens an entry of the directory reached, relative to its descriptor,
// safely: no controlling terminal, and no wait on a FIFO or device that
// changed into one after it was listed, which fstat then refuses. A file
// for reading stays non-blocking, so one whose reads would wait (such as
// Z:\PROC\KMSG, which shows no size) is refused too, or ends where its
// data ends. A file with a size has its data at hand, and its first short
// read is its end.
DosError LinuxDos::openEntry(const Walked& at, int flags, FileHandle& out) {
    const bool forWriting = (flags & O_ACCMODE) == O_RDWR;
    int fd = -1;
    struct stat opened {};
    bool known = !forWriting && takeOpenedDuringFind(at, fd, opened);
    if (!known) {
        fd = openat(workFd(), at.realName.data(), flags | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) return fail(openErrorOf(errno));
        known = fstat(fd, &opened) == 0;
    }
    bool allowed = known && (S_ISREG(opened.st_mode) || (forWriting && S_ISCHR(opened.st_mode)));
    const bool sized = allowed && S_ISREG(opened.st_mode) && opened.st_size > 0;
    if (allowed && !forWriting && !sized) {
        pollfd ready{fd, POLLIN, 0};
        allowed = poll(&ready, 1, 0) == 1 && (ready.revents & POLLIN) != 0;
    }
    if (!allowed) {
        ::close(fd);
        return fail(kErrAccessDenied);
    }
    if (forWriting) fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return keepHandle(fd, out, sized && !forWriting);
}

DosError LinuxDos::createFileImpl(const char* path, FileHandle& out) {
    Walked at;
    DosError error = walk(path, false, Links::Follow, at);
    if (error == kNoError) {
        if (namesNullDevice(path, at.last)) {
            error = openNullDevice(O_RDWR, out);
        } else if (at.last.empty() || at.entry != nullptr) {
            error = fail(kErrFileExists);
        } else if (at.last.find('/') != std::string_view::npos) {
            error = fail(kErrPathNotFound);
        } else {
            // A DOS name was upper-cased as it was typed; the name of a
            // Linux path is the one to create.
            createdName_.assign(at.last);
            if (!isLinuxPath(path)) {
                for (char& c : createdName_) c = lowerAscii(c);
            }
            int fd = openat(workFd(), createdName_.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOCTTY | O_CLOEXEC, 0666);
            if (fd < 0) {
                error = fail(openErrorOf(errno));
            } else {
                listings_.forget(work_.back().identity);
                error = keepHandle(fd, out);
            }
        }
    } else {
        error = fail(kErrPathNotFound);
    }
    resetWork();
    return error;
}

// Opens an entry that exists: for reading a regular file only; for
// reading and writing a regular file that is not read-only, or a character
// device (so that an output file can be a device such as Z:\DEV\NULL).
DosError LinuxDos::openExisting(const char* path, int flags, FileHandle& out) {
    Walked at;
    DosError error = walk(path, false, Links::Follow, at);
    if (error != kNoError) {
        error = fail(kErrPathNotFound);
    } else if (namesNullDevice(path, at.last)) {
        error = openNullDevice(flags, out);
    } else if (at.last.empty()) {
        error = fail(kErrAccessDenied);
    } else if (at.entry == nullptr || (flags != O_RDONLY && !describedEntry(at))) {
        // Writing takes the entry's read-only bit, and so its status.
        error = fail(kErrFileNotFound);
    } else {
        bool writable = (at.entry->kind == EntryKind::Regular && (at.entry->attributes & kAttrReadOnly) == 0) ||
                        at.entry->kind == EntryKind::CharacterDevice;
        bool openable = flags == O_RDONLY ? at.entry->kind == EntryKind::Regular : writable;
        error = openable ? openEntry(at, flags, out) : fail(kErrAccessDenied);
    }
    resetWork();
    return error;
}

DosError LinuxDos::openForReadingImpl(const char* path, FileHandle& out) { return openExisting(path, O_RDONLY, out); }

DosError LinuxDos::openForReadWriteImpl(const char* path, FileHandle& out) {
    return openExisting(path, O_RDWR | O_APPEND, out);
}

// The buffered file gives what the buffer holds and fills it again when
// it is empty, until a filling comes back short: that is the end.
DosError LinuxDos::readBuffered(int fd, char* into, size_t count, size_t& got) {
    auto* area = reinterpret_cast<char*>(readBufferArea_.data());
    for (;;) {
        const int error = readBuffer_.take(fd, area, readBufferArea_.size(), into, count, got);
        if (error == 0) return kNoError;
        if (error != EINTR) return fail(kErrReadFault);
        pollBreak();
    }
}

DosError LinuxDos::readImpl(FileHandle handle, void* into, size_t count, size_t& got) {
    got = 0;
    int fd = fdOf(handle);
    if (fd < 0) return fail(kErrInvalidHandle);
    const bool endsAtShortRead = endsAtShortRead_[handle - kFirstFileHandle];
    auto* bytes = static_cast<char*>(into);
    if (endsAtShortRead && (bufferedHandle_ == kNoHandle || bufferedHandle_ == handle)) {
        if (bufferedHandle_ == kNoHandle) {
            bufferedHandle_ = handle;
            readBuffer_.start();
        }
        return readBuffered(fd, bytes, count, got);
    }
    while (got < count) {
        ssize_t n = ::read(fd, bytes + got, count - got);
        if (n > 0) {
            got += static_cast<size_t>(n);
            if (endsAtShortRead) break;
        } else if (n == 0) {
            break;
        } else if (errno == EAGAIN) {
            // Nothing more until someone writes: what came is all there is.
            if (got == 0) return fail(kErrAccessDenied);
            break;
        } else if (errno == EINTR) {
            pollBreak();  // a read that blocked gives way to the break
        } else {
            return fail(kErrReadFault);
        }
    }
    return kNoError;
}

DosError LinuxDos::writeImpl(FileHandle handle, const void* from, size_t count, size_t& written) {
    written = 0;
    int fd = fdOf(handle);
    if (fd < 0) return fail(kErrInvalidHandle);
    const auto* bytes = static_cast<const char*>(from);
    while (written < count) {
        ssize_t n = ::write(fd, bytes + written, count - written);
        if (n > 0) {
            written += static_cast<size_t>(n);
        } else if (n == 0 || diskIsFull(errno)) {
            break;
        } else if (errno == EINTR) {
            pollBreak();  // a write that blocked gives way to the break
        } else {
            return fail(errno == EBADF ? kErrAccessDenied : kErrWriteFault);  // EBADF: opened for reading
        }
    }
    return kNoError;
}

DosError LinuxDos::seekToEndImpl(FileHandle handle) {
    int fd = fdOf(handle);
    if (fd < 0) return fail(kErrInvalidHandle);
    // A device or pipe has no end to move to; its output is appended anyway.
    if (lseek(fd, 0, SEEK_END) < 0 && errno != ESPIPE) return fail(kErrSeek);
    return kNoError;
}

DosError LinuxDos::lastByteImpl(FileHandle handle, int& byte) {
    byte = -1;
    int fd = fdOf(handle);
    if (fd < 0) return fail(kErrInvalidHandle);
    struct stat status {};
    if (::fstat(fd, &status) != 0) return fail(kErrReadFault);
    if (!S_ISREG(status.st_mode) || status.st_size == 0) return kNoError;
    unsigned char last = 0;
    ssize_t n = 0;
    while ((n = ::pread(fd, &last, 1, status.st_size - 1)) < 0 && errno == EINTR) pollBreak();
    if (n < 0) return fail(kErrReadFault);
    if (n == 1) byte = last;
    return kNoError;
}

DosError LinuxDos::closeImpl(FileHandle handle) {
    int fd = fdOf(handle);
    if (fd < 0) return fail(kErrInvalidHandle);
    fds_[handle - kFirstFileHandle] = -1;
    if (bufferedHandle_ == handle) bufferedHandle_ = kNoHandle;
    // A late write-back failure shows only here.
    if (::close(fd) != 0 && errno != EINTR) return fail(kErrWriteFault);
    return kNoError;
}

uint16_t LinuxDos::lastErrorImpl() { return lastError_; }

// Standard output stays the same file for the whole run.
bool LinuxDos::isStandardOutputImpl(const char* name) {
    if (!outputKnown_) {
        outputKnown_ = true;
        outputHasStatus_ = fstat(STDOUT_FILENO, &outputStatus_) == 0 && !isUnnamed(STDOUT_FILENO, outputStatus_);
    }
    // Only a regular file can be one that is searched: no entry needs its
    // status taken for a terminal or a pipe.
    if (!outputHasStatus_ || !S_ISREG(outputStatus_.st_mode)) return false;
    Walked at;
    bool same = walk(name, false, Links::Follow, at) == kNoError && describedEntry(at) &&
                outputStatus_.st_dev == at.entry->device && outputStatus_.st_ino == at.entry->inode;
    resetWork();
    return same;
}

bool LinuxDos::isSameFileImpl(FileHandle handle, const char* name) {
    int fd = fdOf(handle);
    struct stat opened {};
    if (fd < 0 || fstat(fd, &opened) != 0) return false;
    Walked at;
    bool same = walk(name, false, Links::Follow, at) == kNoError && describedEntry(at) &&
                opened.st_dev == at.entry->device && opened.st_ino == at.entry->inode;
    resetWork();
    return same;
}

// As openForReading looks the entry up; the directory it stands in is held
// for it. The entry the enumeration returned last, which the walk hands
// on at once, needs no lookup.
DosError LinuxDos::holdFoundImpl(const char* name, FoundFile& out) {
    if (finding_ && findPosition_ > 0 && findListing_->generation() == findGeneration_ &&
        std::strcmp(name, findLast_.text) == 0) {
        const ListedEntry& entry = findListing_->entries()[findPosition_ - 1];
        if (entry.kind != EntryKind::Regular) return fail(kErrAccessDenied);
        const DirectoryIdentity& directory = findListing_->identity();
        if (!heldDirectories_.hold(findLevel_.fd, directory.device, directory.inode, findListing_->realName(entry),
                                   out)) {
            return fail(kErrTooManyOpenFiles);
        }
        return kNoError;
    }
    Walked at;
    DosError error = walk(name, false, Links::Follow, at);
    if (error != kNoError) {
        error = fail(kErrPathNotFound);
    } else if (isNullDeviceName(at.last)) {
        heldDirectories_.holdPath(kNullDevice, out);
    } else if (at.last.empty() || (at.entry != nullptr && at.entry->kind != EntryKind::Regular)) {
        error = fail(kErrAccessDenied);
    } else if (at.entry == nullptr) {
        error = fail(kErrFileNotFound);
    } else {
        const DirectoryIdentity& directory = work_.back().identity;
        if (!heldDirectories_.hold(workFd(), directory.device, directory.inode, at.realName, out)) {
            error = fail(kErrTooManyOpenFiles);
        }
    }
    resetWork();
    return error;
}

// The status as it stands now: the file may have grown since it was
// listed (it may be the output file).
bool LinuxDos::describeFoundImpl(const char* name, FindRecord& out) {
    Walked at;
    const bool found = walk(name, false, Links::Follow, at) == kNoError && at.entry != nullptr;
    const bool there =
        found && (at.listing != nullptr ? at.listing->describeAgain(workFd(), *at.entry) : describedEntry(at));
    if (there) {
        out.attributes = at.entry->attributes;
        out.date = at.entry->date;
        out.time = at.entry->time;
        out.size = at.entry->size;
        out.described = true;
    }
    resetWork();
    return there;
}

unsigned LinuxDos::processorCountImpl() { return processorsAvailable(); }

}  // namespace qfx
