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
#include "host/dos_pattern.h"
#include "host/packed_time.h"
#include "host/types.h"

namespace qfx {

namespace {

// A directory's time comes from a coarse clock (a timer tick), so a change
// made in the same tick as the reading would leave the time as it was. A
// listing is trusted only when its directory had been still for longer
// than a tick when it was read.
constexpr int64_t kSettleNanoseconds = 50'000'000;
constexpr size_t kReadBufferSize = size_t{32} * 1024;
// What the kept listings may hold: every listing of a tree of some 300,000
// entries.
constexpr size_t kListingBudget = size_t{24} * 1024 * 1024;

bool sameTime(const timespec& a, const timespec& b) { return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec; }

int64_t nanoseconds(const timespec& t) { return static_cast<int64_t>(t.tv_sec) * 1'000'000'000 + t.tv_nsec; }

bool isDotOrDotDot(const char* name) {
    return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}

// `target` is the status after following a link, so a link to a file counts as the file itself;
// `throughLink` matters for directories alone.
EntryKind kindOf(const struct stat& target, bool throughLink) {
    if (S_ISDIR(target.st_mode)) return throughLink ? EntryKind::DirectoryLink : EntryKind::Directory;
    if (S_ISREG(target.st_mode)) return EntryKind::Regular;
    if (S_ISCHR(target.st_mode)) return EntryKind::CharacterDevice;
    return EntryKind::Other;
}

// The kind a directory's own record of the type tells; false for a link
// and for a type it does not know, whose entries need their status.
bool kindOfType(uint8_t type, EntryKind& kind) {
    switch (type) {
        case DT_REG: kind = EntryKind::Regular; return true;
        case DT_DIR: kind = EntryKind::Directory; return true;
        case DT_CHR: kind = EntryKind::CharacterDevice; return true;
        case DT_BLK:
        case DT_FIFO:
        case DT_SOCK: kind = EntryKind::Other; return true;
        default: return false;
    }
}

// The status of an entry, through a link; false when it is gone or a
// dangling link.
bool statusOf(int directoryFd, const char* name, struct stat& target, bool& throughLink) {
    // The first look does not follow links, since a followed status cannot tell that a link was
    // there. For a link the second look replaces the link's own status with that of what it points
    // to.
    if (fstatat(directoryFd, name, &target, AT_SYMLINK_NOFOLLOW) != 0) return false;
    throughLink = S_ISLNK(target.st_mode);
    return !throughLink || fstatat(directoryFd, name, &target, 0) == 0;
}

// Every attribute but read-only, which takes the status.
uint8_t attributesOf(EntryKind kind, std::string_view name) {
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
    if (!name.empty() && name[0] == '.') attributes |= kAttrHidden;
    return attributes;
}

// The position of the first entry whose 8.3 name is not below `name`
// (`after`: above it).
size_t searchShortName(std::span<const ListedEntry> entries, const char* name, bool after) {
    // Bisects, so the entries must already be in strcmp order of their 8.3 names. With A, C, E:
    // "C" gives 1, or 2 with `after`; "D" gives 2 either way; "F" gives 3, the size, which callers
    // must check before indexing.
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

}  // namespace

void packFileTime(time_t when, uint16_t& date, uint16_t& time) {
    struct tm local {};
    if (localtime_r(&when, &local) == nullptr || local.tm_year + 1900 < kFirstPackedYear) {
        date = packDate(kFirstPackedYear, 1, 1);
        time = 0;
        return;
    }
    if (local.tm_year + 1900 > kLastPackedYear) {
        date = packDate(kLastPackedYear, 12, 31);
        time = packTime(23, 59, 58);
        return;
    }
    date = packDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
    time = packTime(local.tm_hour, local.tm_min, std::min(local.tm_sec, 59));
}

// --- Names given during the run --------------------------------------------

const ShortName* NameMemory::find(const DirectoryIdentity& directory, std::string_view realName) const {
    // The binary search needs the order `finish` leaves, so a directory still being recorded
    // cannot be looked up. The pointer returned points into the record and dies when `begin` or
    // `takeFrom` replaces it.
    auto found = directories_.find(directory);
    if (found == directories_.end()) return nullptr;
    const Directory& d = found->second;
    auto at = std::lower_bound(d.kept.begin(), d.kept.end(), realName,
                               [&d](const Kept& kept, std::string_view name) { return d.nameOf(kept) < name; });
    if (at == d.kept.end() || d.nameOf(*at) != realName) return nullptr;
    return &at->name;
}

// A directory whose names all stand on their own takes no room.
void NameMemory::begin(const DirectoryIdentity& directory) {
    // Every pointer `find` gave for this directory ends here. The new record is created by the
    // first `remember`, so `knows` stays false for a directory that needs none.
    directories_.erase(directory);
    recordingIdentity_ = directory;
    recording_ = nullptr;
}

void NameMemory::remember(std::string_view realName, const ShortName& name) {
    // The pointer may be held across calls because an unordered_map does not move its elements
    // when it rehashes.
    if (recording_ == nullptr) recording_ = &directories_[recordingIdentity_];
    Kept kept;
    // Names are kept as offsets, not views, because appending to the store may move its bytes.
    kept.nameOffset = static_cast<uint32_t>(recording_->names.size());
    kept.nameLength = static_cast<uint32_t>(realName.size());
    kept.name = name;
    recording_->names.append(realName);
    recording_->kept.push_back(kept);
}

void NameMemory::takeFrom(NameMemory& other, const DirectoryIdentity& directory) {
    auto found = other.directories_.find(directory);
    // Nothing remembered there means that every name stood on its own, so a record held here is
    // dropped as well.
    if (found == other.directories_.end()) {
        directories_.erase(directory);
        return;
    }
    directories_[directory] = std::move(found->second);
    other.directories_.erase(found);
}

void NameMemory::finish() {
    if (recording_ == nullptr) return;
    Directory& d = *recording_;
    auto byName = [&d](const Kept& a, const Kept& b) { return d.nameOf(a) < d.nameOf(b); };
    std::sort(d.kept.begin(), d.kept.end(), byName);
    auto same = [&d](const Kept& a, const Kept& b) { return d.nameOf(a) == d.nameOf(b); };
    // `nameAndSort` may record a name twice, but both times with the 8.3 name it was given, so it
    // does not matter which copy stays. The duplicate's bytes remain in the name store, unused.
    d.kept.erase(std::unique(d.kept.begin(), d.kept.end(), same), d.kept.end());
    recording_ = nullptr;
}

// --- One listing --------------------------------------------------------------

void describeEntry(const struct stat& target, bool throughLink, std::string_view realName, ListedEntry& out) {
    // The kind comes first because the attributes are derived from it. They are set afresh, so
    // read-only has to be added afterwards or it would be lost.
    out.kind = kindOf(target, throughLink);
    out.attributes = attributesOf(out.kind, realName);
    // The owner's write bit alone decides, whoever runs the program.
    if ((target.st_mode & S_IWUSR) == 0) out.attributes |= kAttrReadOnly;
    out.described = true;
    out.size = out.kind == EntryKind::Regular ? static_cast<uint64_t>(target.st_size) : 0;
    packFileTime(target.st_mtim.tv_sec, out.date, out.time);
    out.device = target.st_dev;
    out.inode = target.st_ino;
}

bool DirectoryListing::read(const ListingSource& source, const struct stat& status, ListingScratch& scratch) {
    // On failure the old entries are already gone and the generation has moved on, so the caller
    // must not use the listing; `ListingCache::get` marks its slot unused.
    if (!readEntries(source, status, scratch.readBuffer)) return false;
    nameAndSort(scratch, scratch.memory);
    // Kept for the run, so without room to grow.
    names_.shrink_to_fit();
    entries_.shrink_to_fit();
    return true;
}

// The reading's own generation stays its own: readers of this listing
// must see it change.
void DirectoryListing::takeRead(DirectoryListing& prefetched, NameMemory* prefetchedMemory, ListingScratch& scratch) {
    ++generation_;
    std::swap(names_, prefetched.names_);
    std::swap(entries_, prefetched.entries_);
    identity_ = prefetched.identity_;
    modified_ = prefetched.modified_;
    readAt_ = prefetched.readAt_;
    if (prefetched.namedWhenPrefetched_ && prefetchedMemory != nullptr && !scratch.memory.knows(identity_)) {
        scratch.memory.takeFrom(*prefetchedMemory, identity_);
    } else {
        nameAndSort(scratch, scratch.memory);
    }
    names_.shrink_to_fit();
    entries_.shrink_to_fit();
}

// Left without room to grow here, on the thread that read it, so that
// the walk taking it copies nothing.
void DirectoryListing::namePrefetched(ListingScratch& scratch, NameMemory& memory) {
    nameAndSort(scratch, memory);
    names_.shrink_to_fit();
    entries_.shrink_to_fit();
    namedWhenPrefetched_ = true;
}

bool DirectoryListing::readEntries(const ListingSource& source, const struct stat& status, std::vector<char>& buffer) {
    ++generation_;
    namedWhenPrefetched_ = false;
    identity_ = identityOf(status);
    names_.clear();
    entries_.clear();
    modified_ = status.st_mtim;
    clock_gettime(CLOCK_REALTIME, &readAt_);
    int fd = source.fd;
    if (!source.readable) {
        fd = openat(source.fd, ".", O_RDONLY | O_DIRECTORY | O_NOCTTY | O_CLOEXEC);
        if (fd < 0) return false;
    } else if (!source.atStart && lseek(fd, 0, SEEK_SET) != 0) {
        return false;
    }
    const auto done = [&] {
        if (fd != source.fd) close(fd);
    };
    buffer.resize(kReadBufferSize);
    for (;;) {
        ssize_t got = getdents64(fd, buffer.data(), buffer.size());
        if (got == 0) break;
        if (got < 0) {
            if (errno == EINTR) continue;
            int error = errno;
            done();
            errno = error;
            return false;
        }
        for (ssize_t at = 0; at < got;) {
            const auto* record = reinterpret_cast<const struct dirent64*>(buffer.data() + at);
            at += record->d_reclen;
            if (!isDotOrDotDot(record->d_name)) addEntry(fd, record->d_name, record->d_type);
        }
    }
    done();
    return true;
}

void DirectoryListing::addEntry(int directoryFd, const char* name, uint8_t type) {
    ListedEntry entry;
    entry.nameOffset = static_cast<uint32_t>(names_.size());
    entry.nameLength = static_cast<uint32_t>(std::strlen(name));
    const std::string_view realName(name, entry.nameLength);
    // The common case costs no system call per entry: size, time and read-only wait for
    // `describe`.
    if (kindOfType(type, entry.kind)) {
        entry.attributes = attributesOf(entry.kind, realName);
    } else {
        struct stat target {};
        bool throughLink = false;
        // Leaves before anything is stored, so no name without an entry remains in the store.
        if (!statusOf(directoryFd, name, target, throughLink)) return;  // gone meanwhile, or dangling
        describeEntry(target, throughLink, realName, entry);
    }
    // One more byte copies the NUL, which lets `describe` pass the stored name straight to
    // fstatat.
    names_.append(name, entry.nameLength + 1);
    entries_.push_back(entry);
}

bool DirectoryListing::describe(int directoryFd, const ListedEntry& entry) {
    // The position comes from the address, so `entry` must be a reference into this listing's own
    // entries; a copy, or a reference from before a new reading, would give a meaningless index.
    ListedEntry& described = entries_[static_cast<size_t>(&entry - entries_.data())];
    if (described.described) return !described.gone;
    struct stat target {};
    bool throughLink = false;
    if (!statusOf(directoryFd, names_.data() + described.nameOffset, target, throughLink)) {
        // Marked as described too, so later calls answer false without asking the system again.
        described.described = true;
        described.gone = true;
        return false;
    }
    describeEntry(target, throughLink, realName(described), described);
    return true;
}

bool DirectoryListing::describeAgain(int directoryFd, const ListedEntry& entry) {
    ListedEntry& again = entries_[static_cast<size_t>(&entry - entries_.data())];
    // Both flags are cleared, or `describe` would return its earlier answer. An entry that was
    // gone can come back this way.
    again.described = false;
    again.gone = false;
    return describe(directoryFd, again);
}

// The entries stay in place and readable; only the changed generation tells readers to fetch the
// listing again.
void DirectoryListing::invalidate() { ++generation_; }

void DirectoryListing::release() {
    ++generation_;
    identity_ = DirectoryIdentity{};
    // Assigning new objects gives the memory back, where `clear` would keep the capacity and
    // `makeRoom` would gain nothing.
    names_ = std::string();
    entries_ = std::vector<ListedEntry>();
}

void DirectoryListing::describeAs(const ListedEntry& entry, const struct stat& status) {
    ListedEntry& described = entries_[static_cast<size_t>(&entry - entries_.data())];
    describeEntry(status, false, realName(described), described);
}

size_t DirectoryListing::footprint() const {
    // Counts capacity, not size, since that is what is allocated. Any call that changes it must be
    // bracketed by the cache's subtraction and addition.
    return sizeof *this + names_.capacity() + entries_.capacity() * sizeof(ListedEntry);
}

// Names the entries in real-name order, keeping the names given before,
// sorts them by 8.3 name and remembers the names that another entry
// decided: every alias, and the 8.3 form whose other claimants got one.
void DirectoryListing::nameAndSort(ListingScratch& scratch, NameMemory& memory) {
    // The system returns entries in no useful order; sorting by real name first makes the names
    // given independent of it.
    std::sort(entries_.begin(), entries_.end(),
              [this](const ListedEntry& a, const ListedEntry& b) { return realName(a) < realName(b); });
    scratch.sortedNames.clear();
    scratch.keptNames.clear();
    for (const ListedEntry& entry : entries_) {
        scratch.sortedNames.push_back(realName(entry));
        // These pointers lead into `memory` and must be used up before `begin` below erases this
        // directory's record.
        scratch.keptNames.push_back(memory.find(identity_, realName(entry)));
    }
    scratch.shortNames.resize(entries_.size());
    scratch.namer.assign(scratch.sortedNames, scratch.shortNames.data(), scratch.keptNames.data());
    // The namer's results match the entries by position, so the entries must not be reordered
    // before this copy.
    for (size_t i = 0; i < entries_.size(); ++i) entries_[i].shortName = scratch.shortNames[i];
    // `searchShortName` depends on this order, already for the claimant search below.
    std::sort(entries_.begin(), entries_.end(), [](const ListedEntry& a, const ListedEntry& b) {
        return std::strcmp(a.shortName.text, b.shortName.text) < 0;
    });

    memory.begin(identity_);
    for (const ListedEntry& entry : entries_) {
        ShortName natural;
        bool valid = shortFormOf(realName(entry), natural);
        // The entry has the form its own name yields, so it needs no record unless another entry
        // wanted the same form.
        if (valid && std::strcmp(natural.text, entry.shortName.text) == 0) continue;
        memory.remember(realName(entry), entry.shortName);
        if (!valid) continue;
        // Say a and b both yield X, a got X and b an alias. At b's turn the alias is recorded, and
        // this search finds a and records X for it, so the next reading offers both their old
        // names.
        size_t claimant = searchShortName(entries_, natural.text, false);
        if (claimant < entries_.size() && std::strcmp(entries_[claimant].shortName.text, natural.text) == 0) {
            memory.remember(realName(entries_[claimant]), natural);
        }
    }
    memory.finish();
}

const ListedEntry* DirectoryListing::find(std::string_view dosName) const {
    if (const ListedEntry* shown = findShown(dosName)) return shown;
    return findRealName(dosName);
}

// Real names are unique, so an entry shown under the name that has it as
// its real name too is the one, found without reading the whole listing;
// only a name that differs goes through the real names.
const ListedEntry* DirectoryListing::findTyped(std::string_view name) const {
    const ListedEntry* shown = findShown(name);
    if (shown != nullptr && realName(*shown) == name) return shown;
    if (const ListedEntry* real = findRealName(name)) return real;
    return shown;
}

const ListedEntry* DirectoryListing::findShown(std::string_view dosName) const {
    ShortName key;
    if (dosName.empty() || dosName.size() >= sizeof key.text) return nullptr;
    for (size_t i = 0; i < dosName.size(); ++i) key.text[i] = upperAscii(dosName[i]);
    size_t at = searchShortName(entries_, key.text, false);
    if (at < entries_.size() && std::strcmp(entries_[at].shortName.text, key.text) == 0) return &entries_[at];
    return nullptr;
}

const ListedEntry* DirectoryListing::findExact(std::string_view name) const {
    for (const ListedEntry& entry : entries_) {
        if (realName(entry) == name) return &entry;
    }
    return nullptr;
}

const ListedEntry* DirectoryListing::findRealName(std::string_view name) const {
    if (const ListedEntry* exact = findExact(name)) return exact;
    for (const ListedEntry& entry : entries_) {
        if (sameDosName(realName(entry), name)) return &entry;
    }
    return nullptr;
}

// `name` need not be listed any more, so an enumeration can go on after an entry that has since
// vanished.
size_t DirectoryListing::positionAfter(const char* name) const { return searchShortName(entries_, name, true); }

void DirectoryListing::walkedSubdirectories(size_t from, std::vector<std::string_view>& names) const {
    // The views filled in point into this listing's name store and end with its next reading or
    // release.
    names.clear();
    for (size_t i = from; i < entries_.size(); ++i) {
        const ListedEntry& entry = entries_[i];
        if (entry.kind == EntryKind::Directory && !entry.gone && maskAdmits(entry.attributes, kTreeWalkMask)) {
            names.push_back(realName(entry));
        }
    }
}

bool DirectoryListing::stale(const struct stat& status) const {
    if (!(identityOf(status) == identity_)) return true;
    if (!sameTime(status.st_mtim, modified_)) return true;
    // A directory modified at 10.000 s and read at 10.030 s stays stale, as 10.050 is not below
    // 10.030; read at 10.060 s it is trusted. The same times always give the same answer, so an
    // unsettled listing is read again at the next `get`.
    return nanoseconds(modified_) + kSettleNanoseconds >= nanoseconds(readAt_);
}

// --- The cache ----------------------------------------------------------------

DirectoryListing* ListingCache::get(const ListingSource& source, std::span<const DirectoryIdentity> keep) {
    ++clock_;
    struct stat taken {};
    const struct stat* status = source.status;
    if (status == nullptr) {
        if (fstat(source.fd, &taken) != 0) return nullptr;
        status = &taken;
    }
    const DirectoryIdentity identity = identityOf(*status);
    auto found = byIdentity_.find(identity);
    Slot* slot = found != byIdentity_.end() ? found->second : nullptr;
    if (slot != nullptr && slot->used && !slot->listing.stale(*status)) {
        slot->lastUse = clock_;
        lastWasKept_ = true;
        return &slot->listing;
    }
    lastWasKept_ = false;
    if (slot == nullptr) slot = &slotFor(identity, keep);
    footprint_ -= slot->listing.footprint();
    if (source.prefetched != nullptr && source.prefetched->identity() == identity) {
        slot->listing.takeRead(*source.prefetched, source.prefetchedMemory, scratch_);
        slot->used = true;
    } else {
        slot->used = slot->listing.read(source, *status, scratch_);
    }
    footprint_ += slot->listing.footprint();
    slot->lastUse = clock_;
    return slot->used ? &slot->listing : nullptr;
}

void ListingCache::forget(const DirectoryIdentity& directory) {
    auto found = byIdentity_.find(directory);
    if (found == byIdentity_.end()) return;
    // The slot stays mapped to its directory for the next reading. The name memory is not touched,
    // so entries keep their 8.3 names across the change.
    found->second->used = false;
    found->second->listing.invalidate();
}

// A slot of its own for a directory not listed before.
ListingCache::Slot& ListingCache::slotFor(const DirectoryIdentity& identity, std::span<const DirectoryIdentity> keep) {
    if (footprint_ > kListingBudget) makeRoom(keep);
    Slot* slot = nullptr;
    if (!free_.empty()) {
        slot = free_.back();
        free_.pop_back();
    } else {
        slots_.push_back(std::make_unique<Slot>());
        slot = slots_.back().get();
        // Even an empty slot is counted, because `get` subtracts its footprint before filling it.
        // A slot from `free_` was already counted when it was released.
        footprint_ += slot->listing.footprint();
    }
    byIdentity_[identity] = slot;
    return *slot;
}

// Gives up the least recently used listings, half the budget's worth, so
// that a walk beyond the budget does not search for a victim every time.
void ListingCache::makeRoom(std::span<const DirectoryIdentity> keep) {
    std::vector<Slot*> candidates;
    for (auto& [identity, slot] : byIdentity_) {
        // Directories in `keep` are passed over even when they are the oldest, so the footprint
        // can stay above the target if they hold most of it.
        if (std::find(keep.begin(), keep.end(), identity) == keep.end()) candidates.push_back(slot);
    }
    std::sort(candidates.begin(), candidates.end(),
              [](const Slot* a, const Slot* b) { return a->lastUse < b->lastUse; });
    for (Slot* slot : candidates) {
        if (footprint_ <= kListingBudget / 2) break;
        // Must come before `release`, which resets the identity that serves as the key here.
        byIdentity_.erase(slot->listing.identity());
        footprint_ -= slot->listing.footprint();
        slot->listing.release();
        slot->used = false;
        footprint_ += slot->listing.footprint();
        // The emptied slot is reused by `slotFor`, never freed, so a pointer to its listing stays
        // valid but may later show another directory; the generation reveals the change.
        free_.push_back(slot);
    }
}

}  // namespace qfx
