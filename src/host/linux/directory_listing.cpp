// A real directory as the DOS side sees it, and the cache of listings.
#include "host/linux/directory_listing.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "host/dos_path.h"
#include "host/types.h"

namespace qfx {

namespace {

// A directory's time comes from a coarse clock (a timer tick), so a change
// made in the same tick as the reading would leave the time as it was. A
// listing is trusted only when its directory had been still for longer
// than a tick when it was read.
constexpr int64_t kSettleNanoseconds = 50'000'000;
constexpr size_t kReadBufferSize = size_t{32} * 1024;
// The deepest directory text, C:\A\B\...\ within 67 characters, has 33
// directories on its way; the rest serve the siblings around it.
constexpr size_t kListingSlots = 40;

uint16_t packedDate(int year, int month, int day) {
    return static_cast<uint16_t>(((year - 1980) << 9) | (month << 5) | day);
}
uint16_t packedTime(int hours, int minutes, int seconds) {
    return static_cast<uint16_t>((hours << 11) | (minutes << 5) | (seconds / 2));
}

bool sameTime(const timespec& a, const timespec& b) { return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec; }

int64_t nanoseconds(const timespec& t) { return static_cast<int64_t>(t.tv_sec) * 1'000'000'000 + t.tv_nsec; }

bool isDotOrDotDot(const char* name) {
    return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}

EntryKind kindOf(const struct stat& target, bool throughLink) {
    if (S_ISDIR(target.st_mode)) return throughLink ? EntryKind::DirectoryLink : EntryKind::Directory;
    if (S_ISREG(target.st_mode)) return EntryKind::Regular;
    if (S_ISCHR(target.st_mode)) return EntryKind::CharacterDevice;
    return EntryKind::Other;
}

uint8_t attributesOf(EntryKind kind, const struct stat& target, const char* name) {
    uint8_t attributes = 0;
    switch (kind) {
        case EntryKind::Regular: attributes = kAttrArchive; break;
        case EntryKind::Directory: attributes = kAttrDirectory; break;
        // A link to a directory is left to an explicit change of directory:
        // neither the file search nor the tree walk asks for system
        // directories, so the walk can never loop through one.
        case EntryKind::DirectoryLink: attributes = kAttrDirectory | kAttrSystem; break;
        case EntryKind::CharacterDevice:
        case EntryKind::Other: attributes = kAttrSystem; break;
    }
    if (name[0] == '.') attributes |= kAttrHidden;
    if ((target.st_mode & S_IWUSR) == 0) attributes |= kAttrReadOnly;
    return attributes;
}

// The position of the first entry whose 8.3 name is not below `name`
// (`after`: above it).
size_t searchShortName(std::span<const ListedEntry> entries, const char* name, bool after) {
    size_t low = 0;
    size_t high = entries.size();
    while (low < high) {
        size_t middle = (low + high) / 2;
        int order = std::strcmp(entries[middle].shortName.text, name);
        if (order < 0 || (after && order == 0)) {
            low = middle + 1;
        } else {
            high = middle;
        }
    }
    return low;
}

bool isSelfOrParentOf(std::string_view directory, std::string_view path) {
    if (!path.starts_with(directory)) return false;
    return path.size() == directory.size() || directory == "/" || path[directory.size()] == '/';
}

}  // namespace

void packFileTime(time_t when, uint16_t& date, uint16_t& time) {
    struct tm local {};
    if (localtime_r(&when, &local) == nullptr || local.tm_year + 1900 < 1980) {
        date = packedDate(1980, 1, 1);
        time = 0;
        return;
    }
    if (local.tm_year + 1900 > 2107) {
        date = packedDate(2107, 12, 31);
        time = packedTime(23, 59, 58);
        return;
    }
    date = packedDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
    time = packedTime(local.tm_hour, local.tm_min, std::min(local.tm_sec, 59));
}

// --- One listing --------------------------------------------------------------

bool DirectoryListing::read(const std::string& path) {
    ++generation_;
    path_ = path;
    names_.clear();
    entries_.clear();
    int fd = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat directory {};
    if (fstat(fd, &directory) != 0) {
        int error = errno;
        close(fd);
        errno = error;
        return false;
    }
    device_ = directory.st_dev;
    inode_ = directory.st_ino;
    modified_ = directory.st_mtim;
    clock_gettime(CLOCK_REALTIME, &readAt_);
    readBuffer_.resize(kReadBufferSize);
    for (;;) {
        ssize_t got = getdents64(fd, readBuffer_.data(), readBuffer_.size());
        if (got == 0) break;
        if (got < 0) {
            if (errno == EINTR) continue;
            int error = errno;
            close(fd);
            errno = error;
            return false;
        }
        for (ssize_t at = 0; at < got;) {
            const auto* record = reinterpret_cast<const struct dirent64*>(readBuffer_.data() + at);
            at += record->d_reclen;
            if (!isDotOrDotDot(record->d_name)) addEntry(fd, record->d_name);
        }
    }
    close(fd);
    nameAndSort();
    return true;
}

void DirectoryListing::addEntry(int directoryFd, const char* name) {
    struct stat target {};
    if (fstatat(directoryFd, name, &target, AT_SYMLINK_NOFOLLOW) != 0) return;  // gone meanwhile
    bool throughLink = S_ISLNK(target.st_mode);
    if (throughLink && fstatat(directoryFd, name, &target, 0) != 0) return;  // dangling
    ListedEntry entry;
    entry.nameOffset = static_cast<uint32_t>(names_.size());
    entry.nameLength = static_cast<uint32_t>(std::strlen(name));
    names_.append(name, entry.nameLength + 1);
    entry.kind = kindOf(target, throughLink);
    entry.attributes = attributesOf(entry.kind, target, name);
    entry.size = entry.kind == EntryKind::Regular ? static_cast<uint64_t>(target.st_size) : 0;
    packFileTime(target.st_mtim.tv_sec, entry.date, entry.time);
    entry.device = target.st_dev;
    entry.inode = target.st_ino;
    entries_.push_back(entry);
}

void DirectoryListing::nameAndSort() {
    std::sort(entries_.begin(), entries_.end(),
              [this](const ListedEntry& a, const ListedEntry& b) { return realName(a) < realName(b); });
    sortedNames_.clear();
    for (const ListedEntry& entry : entries_) sortedNames_.push_back(realName(entry));
    shortNames_.resize(entries_.size());
    namer_.assign(sortedNames_, shortNames_.data());
    for (size_t i = 0; i < entries_.size(); ++i) entries_[i].shortName = shortNames_[i];
    std::sort(entries_.begin(), entries_.end(), [](const ListedEntry& a, const ListedEntry& b) {
        return std::strcmp(a.shortName.text, b.shortName.text) < 0;
    });
}

const ListedEntry* DirectoryListing::find(std::string_view dosName) const {
    ShortName key;
    if (dosName.empty()) return nullptr;
    if (dosName.size() >= sizeof key.text) return findRealName(dosName);
    for (size_t i = 0; i < dosName.size(); ++i) key.text[i] = upperAscii(dosName[i]);
    size_t at = searchShortName(entries_, key.text, false);
    if (at < entries_.size() && std::strcmp(entries_[at].shortName.text, key.text) == 0) return &entries_[at];
    return findRealName(dosName);
}

const ListedEntry* DirectoryListing::findRealName(std::string_view name) const {
    for (const ListedEntry& entry : entries_) {
        if (realName(entry) == name) return &entry;
    }
    for (const ListedEntry& entry : entries_) {
        if (sameDosName(realName(entry), name)) return &entry;
    }
    return nullptr;
}

size_t DirectoryListing::positionAfter(const ShortName& name) const { return searchShortName(entries_, name.text, true); }

bool DirectoryListing::stale() const {
    struct stat directory {};
    if (stat(path_.c_str(), &directory) != 0) return true;
    if (directory.st_dev != device_ || directory.st_ino != inode_) return true;
    if (!sameTime(directory.st_mtim, modified_)) return true;
    return nanoseconds(modified_) + kSettleNanoseconds >= nanoseconds(readAt_);
}

// --- The cache ----------------------------------------------------------------

ListingCache::ListingCache() : slots_(kListingSlots) {}

const DirectoryListing* ListingCache::get(const std::string& path, std::string_view keep) {
    ++clock_;
    Slot* slot = nullptr;
    for (Slot& each : slots_) {
        if (each.used && each.listing.path() == path) slot = &each;
    }
    if (slot != nullptr && !slot->listing.stale()) {
        slot->lastUse = clock_;
        return &slot->listing;
    }
    if (slot == nullptr) slot = victim(keep);
    slot->used = slot->listing.read(path);
    slot->lastUse = clock_;
    return slot->used ? &slot->listing : nullptr;
}

void ListingCache::forget(const std::string& path) {
    for (Slot& each : slots_) {
        if (each.used && each.listing.path() == path) each.used = false;
    }
}

ListingCache::Slot* ListingCache::victim(std::string_view keep) {
    Slot* oldest = nullptr;
    for (Slot& each : slots_) {
        if (!each.used) return &each;
        if (isSelfOrParentOf(each.listing.path(), keep)) continue;
        if (oldest == nullptr || each.lastUse < oldest->lastUse) oldest = &each;
    }
    if (oldest != nullptr) return oldest;
    return &*std::min_element(slots_.begin(), slots_.end(),
                              [](const Slot& a, const Slot& b) { return a.lastUse < b.lastUse; });
}

}  // namespace qfx
