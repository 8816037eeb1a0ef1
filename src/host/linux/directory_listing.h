// A real directory as the DOS side sees it: its entries with 8.3 names,
// attributes, packed times and full sizes, in ascending order of the 8.3
// name; and the cache that keeps listings while their directories are
// unchanged, since the tree walk restarts enumerations often.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <ctime>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "host/linux/dos_names.h"

namespace qfx {

// Packs a modification time, in local time, as directory entries hold it:
// odd seconds round down; before 1980 gives 1980-01-01 00:00:00, after
// 2107 gives 2107-12-31 23:59:58.
void packFileTime(time_t when, uint16_t& date, uint16_t& time);

enum class EntryKind : uint8_t { Regular, Directory, DirectoryLink, CharacterDevice, Other };

struct ListedEntry {
    ShortName shortName;
    uint32_t nameOffset = 0;  // the real name, in the listing's name store
    uint32_t nameLength = 0;
    EntryKind kind = EntryKind::Other;
    uint8_t attributes = 0;
    uint16_t date = 0;
    uint16_t time = 0;
    uint64_t size = 0;
    dev_t device = 0;
    ino_t inode = 0;
};

class DirectoryListing {
public:
    // Reads, names and sorts the directory at `path`. False (with errno
    // set) when it cannot be read. Dangling links are left out; a link
    // stands for what it points to, a link to a directory being shown as a
    // system directory.
    bool read(const std::string& path);

    std::span<const ListedEntry> entries() const { return entries_; }
    std::string_view realName(const ListedEntry& entry) const {
        return std::string_view(names_).substr(entry.nameOffset, entry.nameLength);
    }
    // The entry shown under `dosName` (compared without regard to a-z
    // case); failing that, the entry of that real name (exactly, then in
    // any case), so that a long name typed by the user is found too; or null.
    const ListedEntry* find(std::string_view dosName) const;
    // The position of the first entry whose 8.3 name sorts after `name`.
    size_t positionAfter(const ShortName& name) const;

    const std::string& path() const { return path_; }
    // Counts the readings, so a reader can tell that the listing changed.
    uint64_t generation() const { return generation_; }
    // Whether the directory on disk may differ from this listing.
    bool stale() const;

private:
    void addEntry(int directoryFd, const char* name);
    void nameAndSort();
    const ListedEntry* findRealName(std::string_view name) const;

    std::string path_;
    uint64_t generation_ = 0;
    dev_t device_ = 0;
    ino_t inode_ = 0;
    timespec modified_{};
    timespec readAt_{};
    std::string names_;  // every real name, each followed by a NUL
    std::vector<ListedEntry> entries_;
    std::vector<std::string_view> sortedNames_;
    std::vector<ShortName> shortNames_;
    std::vector<char> readBuffer_;
    ShortNamer namer_;
};

// A fixed set of listings, reused: one for each directory of the deepest
// path a drive can hold, and some more for the siblings around it.
class ListingCache {
public:
    ListingCache();
    // The listing of the directory `path`, read again when the directory
    // changed since; null (errno set) when it cannot be read. Listings of
    // `keep` and of its parents are kept in preference to others.
    const DirectoryListing* get(const std::string& path, std::string_view keep);
    // Drops the listing of `path` (after the host itself changed it).
    void forget(const std::string& path);

private:
    struct Slot {
        DirectoryListing listing;
        bool used = false;
        uint64_t lastUse = 0;
    };
    Slot* victim(std::string_view keep);
    std::vector<Slot> slots_;
    uint64_t clock_ = 0;
};

}  // namespace qfx
