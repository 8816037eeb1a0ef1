// A real directory as the DOS side sees it: its entries with 8.3 names,
// attributes, packed times and full sizes, in ascending order of the 8.3
// name; the names given during the run, so that an entry keeps its name
// while its directory changes; and the cache that keeps listings while
// their directories are unchanged, since the tree walk restarts
// enumerations often and walks the same tree once per group of the file
// list. Directories are known by descriptor, never by path.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <cstdint>
#include <ctime>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "host/linux/dos_names.h"

namespace qfx {

// Packs a modification time, in local time, as directory entries hold it:
// odd seconds round down; before 1980 gives 1980-01-01 00:00:00, after
// 2107 gives 2107-12-31 23:59:58.
void packFileTime(time_t when, uint16_t& date, uint16_t& time);

// Which directory a descriptor stands for, whatever its path is now.
struct DirectoryIdentity {
    dev_t device = 0;
    ino_t inode = 0;
    bool operator==(const DirectoryIdentity&) const = default;
};

inline DirectoryIdentity identityOf(const struct stat& status) { return {status.st_dev, status.st_ino}; }

struct IdentityHash {
    size_t operator()(const DirectoryIdentity& id) const {
        return std::hash<uint64_t>()(static_cast<uint64_t>(id.inode) * 1000003u ^ static_cast<uint64_t>(id.device));
    }
};

enum class EntryKind : uint8_t { Regular, Directory, DirectoryLink, CharacterDevice, Other };

// An entry is listed from its directory alone where the directory tells
// its type: the kind and the attributes but read-only follow from the type
// and the name. Its status (size, time, read-only, identity) is taken when
// the entry is first used (`described`); one gone by then stays `gone`.
// Links and entries of unknown type are described when listed.
struct ListedEntry {
    ShortName shortName;
    uint32_t nameOffset = 0;  // the real name, in the listing's name store
    uint32_t nameLength = 0;
    EntryKind kind = EntryKind::Other;
    uint8_t attributes = 0;
    bool described = false;
    bool gone = false;
    uint16_t date = 0;
    uint16_t time = 0;
    uint64_t size = 0;
    dev_t device = 0;
    ino_t inode = 0;
};

// Describes an entry from its status (as fstatat gives it, through a link
// when `throughLink`), leaving its names alone.
void describeEntry(const struct stat& target, bool throughLink, std::string_view realName, ListedEntry& out);

// The 8.3 names that depended on other entries (aliases, and 8.3 forms
// that more than one real name had), per directory, as last given. Names
// that stand on their own need no memory: they come out the same again.
class NameMemory {
public:
    // The name last given to `realName` in `directory`, or null.
    const ShortName* find(const DirectoryIdentity& directory, std::string_view realName) const;

    // Starts the record of `directory` afresh; `remember` adds to it (a
    // name twice does no harm), `finish` closes it.
    void begin(const DirectoryIdentity& directory);
    void remember(std::string_view realName, const ShortName& name);
    void finish();

    // Whether any name of `directory` is remembered.
    bool knows(const DirectoryIdentity& directory) const { return directories_.contains(directory); }
    // Takes over what `other` remembers of `directory`.
    void takeFrom(NameMemory& other, const DirectoryIdentity& directory);
    void clear() { directories_.clear(); }

private:
    struct Kept {
        uint32_t nameOffset = 0;
        uint32_t nameLength = 0;
        ShortName name;
    };
    struct Directory {
        std::string names;
        std::vector<Kept> kept;  // ascending byte order of the real names, once finished
        std::string_view nameOf(const Kept& k) const {
            return std::string_view(names).substr(k.nameOffset, k.nameLength);
        }
    };
    std::unordered_map<DirectoryIdentity, Directory, IdentityHash> directories_;
    DirectoryIdentity recordingIdentity_;
    Directory* recording_ = nullptr;
};

// The tables a reading works in, shared by every listing.
struct ListingScratch {
    std::vector<char> readBuffer;
    std::vector<std::string_view> sortedNames;
    std::vector<ShortName> shortNames;
    std::vector<const ShortName*> keptNames;
    ShortNamer namer;
    NameMemory memory;
};

class DirectoryListing;

// A directory to be listed: its descriptor (of any kind; O_PATH will do),
// its status when just taken, and whether the descriptor itself reads the
// entries (opened for reading), from their start when it was never read.
struct ListingSource {
    int fd = -1;
    const struct stat* status = nullptr;
    bool readable = false;
    bool atStart = false;
    // Its entries as prefetched with it, if they were.
    DirectoryListing* prefetched = nullptr;
    NameMemory* prefetchedMemory = nullptr;
};

class DirectoryListing {
public:
    // Reads, names and sorts the directory of `source`, whose status is
    // `status`. False (with errno set) when it cannot be read. Dangling links are
    // left out; a link stands for what it points to, a link to a directory
    // being shown as a system directory. Names given before in the run are
    // kept, and the names that depended on others are remembered.
    bool read(const ListingSource& source, const struct stat& status, ListingScratch& scratch);
    // The reading's first half, which needs no scratch of the cache and so
    // may run on any thread: the entries read, neither named nor sorted.
    bool readEntries(const ListingSource& source, const struct stat& status, std::vector<char>& buffer);
    // Names and sorts a reading of `readEntries` where no name of the
    // directory was given before, on any thread: what a later reading must
    // remember goes to `memory`.
    void namePrefetched(ListingScratch& scratch, NameMemory& memory);
    // Becomes the directory `prefetched` read: as it was named there when
    // it was named as prefetched (with what `prefetchedMemory` holds of it)
    // and no name of it was given before; otherwise named and sorted here.
    void takeRead(DirectoryListing& prefetched, NameMemory* prefetchedMemory, ListingScratch& scratch);

    // Takes the status of an entry of this listing that has none yet,
    // relative to `directoryFd` (the listed directory); false when the
    // entry is gone.
    bool describe(int directoryFd, const ListedEntry& entry);
    // The same, taken again even when it was taken before.
    bool describeAgain(int directoryFd, const ListedEntry& entry);
    // Describes an entry by the status of the regular file it was opened
    // as.
    void describeAs(const ListedEntry& entry, const struct stat& status);

    std::span<const ListedEntry> entries() const { return entries_; }
    std::string_view realName(const ListedEntry& entry) const {
        return std::string_view(names_).substr(entry.nameOffset, entry.nameLength);
    }
    // The entry shown under `dosName` (compared without regard to a-z
    // case); failing that, the entry of that real name (exactly, then in
    // any case), so that a long name typed by the user is found too; or null.
    const ListedEntry* find(std::string_view dosName) const;
    // The entry a name typed by the user names: the entry of exactly that
    // real name, or the first whose real name equals it but for a-z case,
    // or the one shown under it; or null.
    const ListedEntry* findTyped(std::string_view name) const;
    // The entry of exactly this real name (a component of a Linux path), or
    // null.
    const ListedEntry* findExact(std::string_view realName) const;
    // The position of the first entry whose 8.3 name sorts after `name`.
    size_t positionAfter(const char* name) const;
    // The real names of the subdirectories a tree walk enters (neither
    // hidden nor links), from position `from` on, in its order.
    void walkedSubdirectories(size_t from, std::vector<std::string_view>& names) const;

    const DirectoryIdentity& identity() const { return identity_; }
    // Counts the readings, so a reader can tell that the listing changed.
    uint64_t generation() const { return generation_; }
    // Whether the directory, whose status is now `status`, may differ from
    // this listing.
    bool stale(const struct stat& status) const;
    // The memory the listing holds, and giving it back (the listing then
    // reads as changed).
    size_t footprint() const;
    void release();
    // Makes the listing read as changed, so that readers read it again.
    void invalidate();

private:
    void addEntry(int directoryFd, const char* name, uint8_t type);
    void nameAndSort(ListingScratch& scratch, NameMemory& memory);
    const ListedEntry* findRealName(std::string_view name) const;
    const ListedEntry* findShown(std::string_view dosName) const;

    DirectoryIdentity identity_;
    uint64_t generation_ = 0;
    bool namedWhenPrefetched_ = false;
    timespec modified_{};
    timespec readAt_{};
    std::string names_;  // every real name, each followed by a NUL
    std::vector<ListedEntry> entries_;
};

// The listings of a run, kept while their directories are unchanged, up to
// a memory budget beyond which the least recently used ones go (never one
// of the directories in `keep`, the current path). The tree walk thus
// lists each directory once, whichever group of the file list walks it.
class ListingCache {
public:
    // The listing of the directory of `source`, read again when the
    // directory changed since; null (errno set) when it cannot be read. The
    // listing stays where it is until it is read again.
    DirectoryListing* get(const ListingSource& source, std::span<const DirectoryIdentity> keep);
    // Drops the listing of a directory (after the host itself changed it).
    void forget(const DirectoryIdentity& directory);
    // Whether the last listing got was one kept from before.
    bool lastWasKept() const { return lastWasKept_; }

private:
    struct Slot {
        DirectoryListing listing;
        bool used = false;
        uint64_t lastUse = 0;
    };
    Slot& slotFor(const DirectoryIdentity& identity, std::span<const DirectoryIdentity> keep);
    void makeRoom(std::span<const DirectoryIdentity> keep);
    std::vector<std::unique_ptr<Slot>> slots_;
    std::unordered_map<DirectoryIdentity, Slot*, IdentityHash> byIdentity_;
    std::vector<Slot*> free_;
    size_t footprint_ = 0;
    uint64_t clock_ = 0;
    bool lastWasKept_ = false;
    ListingScratch scratch_;
};

}  // namespace qfx
