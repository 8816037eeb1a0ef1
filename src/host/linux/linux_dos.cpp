// The file and system services on Linux.
#include "host/linux/linux_dos.h"

#include <fcntl.h>
#include <langinfo.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <cstring>
#include <ctime>

#include "host/dos_path.h"

namespace qfx {

namespace {

constexpr FileHandle kFirstHandle = 5;  // 0 to 4 belong to the standard devices
constexpr const char* kNullDevice = "/dev/null";
constexpr DosError kErrSeek = DosError(25);

bool isDirectoryKind(EntryKind kind) { return kind == EntryKind::Directory || kind == EntryKind::DirectoryLink; }

DosError openErrorOf(int error) {
    switch (error) {
        case ENOENT: return kErrFileNotFound;
        case ENOTDIR: return kErrPathNotFound;
        case EMFILE:
        case ENFILE: return kErrTooManyOpenFiles;
        case EROFS: return kErrWriteProtected;
        case EEXIST: return kErrFileExists;
        default: return kErrAccessDenied;
    }
}

// A full disk (or a full quota, or the file size limit of `ulimit -f`) is a
// short write, which the caller tells from an error.
bool diskIsFull(int error) { return error == ENOSPC || error == EDQUOT || error == EFBIG; }

void dropTrailingSlashes(std::string& path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
}

void localNow(struct tm& local, long& nanoseconds) {
    timespec now {};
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

LinuxDos::LinuxDos(BreakLine& breakLine, std::string startDirectory, int argc, char** argv)
    : DosServices(breakLine) {
    for (int i = 1; i < argc; ++i) {
        if (i > 1) commandTail_ += ' ';
        commandTail_ += argv[i];
    }
    std::string root = startDirectory.empty() ? std::string(1, '.') : std::move(startDirectory);
    dropTrailingSlashes(root);
    drives_[0] = Drive{'C', root, "C:\\", root};
    drives_[1] = Drive{'Z', "/", "Z:\\", "/"};
    fds_.fill(-1);
}

LinuxDos::~LinuxDos() {
    for (int fd : fds_) {
        if (fd >= 0) ::close(fd);
    }
}

void LinuxDos::pollBreak() {
    if (breakLine_.checking()) breakLine_.poll();
}

DosError LinuxDos::fail(DosError error) {
    lastError_ = error;
    return error;
}

// --- Process and clock ------------------------------------------------------

uint8_t LinuxDos::majorVersion() {
    pollBreak();
    return 5;
}

const char* LinuxDos::commandTail() {
    pollBreak();
    return commandTail_.c_str();
}

const char* LinuxDos::environmentValue(const char* name) {
    pollBreak();
    if (const char* exact = std::getenv(name)) return exact;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const char* equals = std::strchr(*entry, '=');
        if (equals == nullptr) continue;
        if (sameDosName(std::string_view(*entry, static_cast<size_t>(equals - *entry)), name)) return equals + 1;
    }
    return nullptr;
}

bool LinuxDos::programPathKnown() {
    pollBreak();
    return true;
}

TimeOfDay LinuxDos::timeOfDay() {
    pollBreak();
    struct tm local {};
    long nanoseconds = 0;
    localNow(local, nanoseconds);
    return TimeOfDay{static_cast<uint8_t>(local.tm_hour), static_cast<uint8_t>(local.tm_min),
                     static_cast<uint8_t>(local.tm_sec > 59 ? 59 : local.tm_sec),
                     static_cast<uint8_t>(nanoseconds / 10'000'000)};
}

CalendarDate LinuxDos::today() {
    pollBreak();
    struct tm local {};
    long nanoseconds = 0;
    localNow(local, nanoseconds);
    return CalendarDate{static_cast<uint16_t>(local.tm_year + 1900), static_cast<uint8_t>(local.tm_mon + 1),
                        static_cast<uint8_t>(local.tm_mday)};
}

bool LinuxDos::countryDateOrder(DateOrder& order) {
    pollBreak();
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

char LinuxDos::currentDrive() {
    pollBreak();
    return drives_[currentDrive_].letter;
}

void LinuxDos::selectDrive(char letter) {
    pollBreak();
    Drive* selected = drive(letter);
    if (selected != nullptr) currentDrive_ = static_cast<size_t>(selected - drives_.data());
}

bool LinuxDos::currentDirectory(char letter, char* out) {
    pollBreak();
    Drive* d = letter == 0 ? &drives_[currentDrive_] : drive(letter);
    if (d == nullptr || d->dosText.size() > kMaxDirText) return false;
    std::memcpy(out, d->dosText.c_str(), d->dosText.size() + 1);
    return true;
}

DosError LinuxDos::changeDirectory(const char* path) {
    pollBreak();
    Walked at;
    if (walk(path, true, at) != kNoError) return fail(kErrPathNotFound);
    if (workDos_.size() > kMaxDirText) return fail(kErrPathNotFound);
    at.drive->dosText = workDos_;
    at.drive->real = workReal_;
    return kNoError;
}

const DirectoryListing* LinuxDos::listingOf(const std::string& directory) {
    return listings_.get(directory, drives_[currentDrive_].real);
}

void LinuxDos::joinReal(std::string& into, std::string_view directory, std::string_view name) const {
    into.assign(directory);
    if (into != "/") into += '/';
    into.append(name);
}

void LinuxDos::enter(const DirectoryListing& listing, const ListedEntry& entry) {
    workDos_ += entry.shortName.text;
    workDos_ += '\\';
    if (workReal_ != "/") workReal_ += '/';
    workReal_ += listing.realName(entry);
}

// Follows a path from its drive's root or current directory, component by
// component through the 8.3 names; ".." goes back by name and never above
// the drive's root. workDos_ and workReal_ are left at the directory
// reached.
DosError LinuxDos::walk(std::string_view path, bool lastIsDirectory, Walked& out) {
    DosPath parts = splitDosPath(path);
    out = Walked{};
    out.drive = parts.drive != 0 ? drive(parts.drive) : &drives_[currentDrive_];
    if (out.drive == nullptr) return kErrPathNotFound;
    if (parts.fromRoot) {
        workDos_.assign(1, out.drive->letter);
        workDos_ += ":\\";
        workReal_ = out.drive->root;
    } else {
        workDos_ = out.drive->dosText;
        workReal_ = out.drive->real;
    }
    std::string_view rest = parts.rest;
    std::string_view component;
    while (takeComponent(rest, component)) {
        if (component == ".") continue;
        if (component == "..") {
            if (workDos_.size() <= 3) return kErrPathNotFound;
            workDos_.pop_back();
            workDos_.erase(workDos_.rfind('\\') + 1);
            size_t slash = workReal_.rfind('/');
            workReal_.erase(slash == 0 ? 1 : slash);
            continue;
        }
        const DirectoryListing* listing = listingOf(workReal_);
        if (listing == nullptr) return kErrPathNotFound;
        const ListedEntry* entry = listing->find(component);
        if (!lastIsDirectory && noComponentLeft(rest)) {
            out.last = component;
            out.entry = entry;
            out.listing = listing;
            return kNoError;
        }
        if (entry == nullptr || !isDirectoryKind(entry->kind)) return kErrPathNotFound;
        enter(*listing, *entry);
    }
    return kNoError;
}

// --- Directory search -------------------------------------------------------

DosError LinuxDos::findFirst(const char* pattern, uint8_t mask, FindRecord& out) {
    pollBreak();
    finding_ = false;
    std::string_view directoryPart;
    std::string_view namePart;
    splitFindPattern(pattern, directoryPart, namePart);
    Walked at;
    if (walk(directoryPart, true, at) != kNoError) return fail(kErrPathNotFound);
    findDirectory_ = workReal_;
    findListing_ = listingOf(findDirectory_);
    if (findListing_ == nullptr) return fail(errno == EACCES ? kErrAccessDenied : kErrPathNotFound);
    findGeneration_ = findListing_->generation();
    findPattern_.set(namePart);
    findMask_ = mask;
    findPosition_ = 0;
    finding_ = true;
    return findFrom(out);
}

DosError LinuxDos::findNext(FindRecord& out) {
    pollBreak();
    return findFrom(out);
}

DosError LinuxDos::findFrom(FindRecord& out) {
    if (!finding_) return fail(kErrNoMoreFiles);
    if (findListing_->generation() != findGeneration_) {
        findListing_ = listingOf(findDirectory_);
        if (findListing_ == nullptr) {
            finding_ = false;
            return fail(kErrNoMoreFiles);
        }
        findGeneration_ = findListing_->generation();
        findPosition_ = findListing_->positionAfter(findLast_);
    }
    auto entries = findListing_->entries();
    for (; findPosition_ < entries.size(); ++findPosition_) {
        const ListedEntry& entry = entries[findPosition_];
        if (!maskAdmits(entry.attributes, findMask_) || !findPattern_.matches(entry.shortName.text)) continue;
        ++findPosition_;
        findLast_ = entry.shortName;
        out.attributes = entry.attributes;
        out.date = entry.date;
        out.time = entry.time;
        out.size = entry.size;
        std::memcpy(out.name, entry.shortName.text, sizeof out.name);
        return kNoError;
    }
    finding_ = false;
    return fail(kErrNoMoreFiles);
}

// --- Files ------------------------------------------------------------------

bool LinuxDos::pathExists(const char* path) {
    pollBreak();
    Walked at;
    if (walk(path, false, at) != kNoError) return false;
    return at.last.empty() || isNullDeviceName(at.last) || at.entry != nullptr;
}

DosError LinuxDos::keepHandle(int fd, FileHandle& out) {
    for (int i = 0; i < kHandleCount; ++i) {
        if (fds_[i] >= 0) continue;
        fds_[i] = fd;
        out = kFirstHandle + i;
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
    int index = handle - kFirstHandle;
    if (index < 0 || index >= kHandleCount) return -1;
    return fds_[index];
}

// Opens a listed entry safely: no controlling terminal, and no wait on a
// FIFO or device that changed into one after it was listed, which fstat
// then refuses.
DosError LinuxDos::openEntry(const Walked& at, int flags, FileHandle& out) {
    joinReal(openPath_, workReal_, at.listing->realName(*at.entry));
    int fd = ::open(openPath_.c_str(), flags | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return fail(openErrorOf(errno));
    struct stat opened {};
    bool forWriting = (flags & O_ACCMODE) == O_RDWR;
    bool allowed = fstat(fd, &opened) == 0 && (S_ISREG(opened.st_mode) || (forWriting && S_ISCHR(opened.st_mode)));
    if (!allowed) {
        ::close(fd);
        return fail(kErrAccessDenied);
    }
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return keepHandle(fd, out);
}

DosError LinuxDos::createFile(const char* path, FileHandle& out) {
    pollBreak();
    Walked at;
    if (walk(path, false, at) != kNoError) return fail(kErrPathNotFound);
    if (isNullDeviceName(at.last)) return openNullDevice(O_RDWR, out);
    if (at.last.empty() || at.entry != nullptr) return fail(kErrFileExists);
    if (at.last.find('/') != std::string_view::npos) return fail(kErrPathNotFound);
    std::string& created = openPath_;
    joinReal(created, workReal_, at.last);
    for (size_t i = created.size() - at.last.size(); i < created.size(); ++i) created[i] = lowerAscii(created[i]);
    int fd = ::open(created.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOCTTY | O_CLOEXEC, 0666);
    if (fd < 0) return fail(openErrorOf(errno));
    listings_.forget(workReal_);
    return keepHandle(fd, out);
}

// Opens an entry that exists: for reading a regular file only; for
// reading and writing a regular file that is not read-only, or a character
// device (so that an output file can be a device such as Z:\DEV\NULL).
DosError LinuxDos::openExisting(const char* path, int flags, FileHandle& out) {
    Walked at;
    if (walk(path, false, at) != kNoError) return fail(kErrPathNotFound);
    if (isNullDeviceName(at.last)) return openNullDevice(flags, out);
    if (at.last.empty()) return fail(kErrAccessDenied);
    if (at.entry == nullptr) return fail(kErrFileNotFound);
    bool writable = (at.entry->kind == EntryKind::Regular && (at.entry->attributes & kAttrReadOnly) == 0) ||
                    at.entry->kind == EntryKind::CharacterDevice;
    bool openable = flags == O_RDONLY ? at.entry->kind == EntryKind::Regular : writable;
    if (!openable) return fail(kErrAccessDenied);
    return openEntry(at, flags, out);
}

DosError LinuxDos::openForReading(const char* path, FileHandle& out) {
    pollBreak();
    return openExisting(path, O_RDONLY, out);
}

DosError LinuxDos::openForReadWrite(const char* path, FileHandle& out) {
    pollBreak();
    return openExisting(path, O_RDWR | O_APPEND, out);
}

DosError LinuxDos::read(FileHandle handle, void* into, size_t count, size_t& got) {
    pollBreak();
    got = 0;
    int fd = fdOf(handle);
    if (fd < 0) return fail(kErrInvalidHandle);
    auto* bytes = static_cast<char*>(into);
    while (got < count) {
        ssize_t n = ::read(fd, bytes + got, count - got);
        if (n > 0) {
            got += static_cast<size_t>(n);
        } else if (n == 0) {
            break;
        } else if (errno == EINTR) {
            pollBreak();  // a read that blocked gives way to the break
        } else {
            return fail(kErrReadFault);
        }
    }
    return kNoError;
}

DosError LinuxDos::write(FileHandle handle, const void* from, size_t count, size_t& written) {
    pollBreak();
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

DosError LinuxDos::seekToEnd(FileHandle handle) {
    pollBreak();
    int fd = fdOf(handle);
    if (fd < 0) return fail(kErrInvalidHandle);
    // A device or pipe has no end to move to; its output is appended anyway.
    if (lseek(fd, 0, SEEK_END) < 0 && errno != ESPIPE) return fail(kErrSeek);
    return kNoError;
}

DosError LinuxDos::close(FileHandle handle) {
    pollBreak();
    int fd = fdOf(handle);
    if (fd < 0) return fail(kErrInvalidHandle);
    fds_[handle - kFirstHandle] = -1;
    // A late write-back failure shows only here.
    if (::close(fd) != 0 && errno != EINTR) return fail(kErrWriteFault);
    return kNoError;
}

uint16_t LinuxDos::lastError() {
    pollBreak();
    return lastError_;
}

bool LinuxDos::isStandardOutput(const char* name) {
    pollBreak();
    Walked at;
    if (walk(name, false, at) != kNoError || at.entry == nullptr) return false;
    struct stat output {};
    if (fstat(STDOUT_FILENO, &output) != 0) return false;
    return output.st_dev == at.entry->device && output.st_ino == at.entry->inode;
}

bool LinuxDos::isSameFile(FileHandle handle, const char* name) {
    pollBreak();
    int fd = fdOf(handle);
    struct stat opened {};
    if (fd < 0 || fstat(fd, &opened) != 0) return false;
    Walked at;
    if (walk(name, false, at) != kNoError || at.entry == nullptr) return false;
    return opened.st_dev == at.entry->device && opened.st_ino == at.entry->inode;
}

}  // namespace qfx
