// The in-memory host of the in-process tests: a tree of directories and
// files per drive, open handles, a scripted clock and the process data.
#include "host/memory/memory_dos.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <map>
#include <mutex>
#include <thread>

#include "host/dos_path.h"
#include "host/dos_pattern.h"

namespace qfx {

namespace {

// Each node is owned by its parent's list and points back to that parent without owning it.
// Current directories, open handles and the search in progress keep plain Node pointers. These
// stay valid because inserting a child moves the owning pointers and not the nodes, and because a
// file made anew reuses its node. Code that removes a node would have to clear those pointers
// first.
struct Node {
    std::string name;
    std::string realName;  // what the name stands for on the host; empty: the name itself
    bool directory = false;
    bool special = false;
    uint8_t attributes = 0;
    uint16_t date = 0;
    uint16_t time = 0;
    std::string content;
    // While set, reportedSize replaces the content's length in size(), so a file can appear far
    // larger than the bytes stored for it.
    bool sizeReported = false;
    uint64_t reportedSize = 0;
    bool failReads = false;
    bool slow = false;     // its reads past the first wait for the awaited file
    bool awaited = false;  // the slow file waits for its open
    std::chrono::milliseconds listingDelay{0};
    DosError openError = kNoError;
    bool listable = true;
    bool enterable = true;
    std::vector<size_t> writeLengths;  // of every write, in order
    Node* parent = nullptr;
    std::vector<std::unique_ptr<Node>> children;  // ascending byte order of name

    // Records and reads both go by this size, so a listing and the end of file agree even where
    // the content is shorter or longer.
    uint64_t size() const { return sizeReported ? reportedSize : content.size(); }
    const std::string& shownRealName() const { return realName.empty() ? name : realName; }
};

// The root has no parent, and this null parent ends the walks that build directory texts and stops
// ".." from climbing further.
struct Drive {
    explicit Drive(char driveLetter) : letter(driveLetter) {
        root->directory = true;
        root->attributes = kAttrDirectory;
    }
    char letter;
    std::unique_ptr<Node> root = std::make_unique<Node>();
    // Must stay declared after root, as members are initialised in order and this one takes its
    // value from root.
    Node* current = root.get();
};

// The node is null for the null device, so nullDevice has to be tested before the node is used.
struct OpenFile {
    bool open = false;
    bool nullDevice = false;
    bool writable = false;
    Node* node = nullptr;
    uint64_t position = 0;
};

// Where a path leads: the directory it stands in and its last component
// (empty when the path names that directory itself).
struct Location {
    Drive* drive = nullptr;
    Node* directory = nullptr;
    // A view and not a copy: the path text it was cut from must outlive the Location.
    std::string_view name;
};

// Compares by DOS name rules, and the first match in child order wins. Returns null when nothing
// matches.
Node* shownAs(Node* directory, std::string_view name) {
    for (auto& child : directory->children) {
        if (sameDosName(child->name, name)) return child.get();
    }
    return nullptr;
}

// By the real name exactly, then in any case (the first such).
Node* realNamed(Node* directory, std::string_view name) {
    for (auto& child : directory->children) {
        if (child->shownRealName() == name) return child.get();
    }
    for (auto& child : directory->children) {
        if (sameDosName(child->shownRealName(), name)) return child.get();
    }
    return nullptr;
}

// Shown: by the name shown, then by the real name; typed: by the real name,
// then by the name shown.
Node* childNamed(Node* directory, std::string_view name, NameOrder order = NameOrder::Shown) {
    // The order matters when one entry's real name is another's shown name. Given one entry shown
    // as AB~1 with real name abc.long and a second shown as X with real name AB~1, looking up AB~1
    // gives the first in Shown order and the second in Typed order.
    if (order == NameOrder::Typed) {
        if (Node* real = realNamed(directory, name)) return real;
        return shownAs(directory, name);
    }
    if (Node* shown = shownAs(directory, name)) return shown;
    return realNamed(directory, name);
}

// Inserts at the sorted place, which the search relies on to go on after a name. It does not look
// for an entry of the same name, so callers do that first. The new node is a plain file with no
// attributes until the caller sets them.
Node* addChild(Node* directory, std::string_view name) {
    auto node = std::make_unique<Node>();
    node->name = std::string(name);
    node->parent = directory;
    // Taken before the move below, which leaves node empty.
    Node* added = node.get();
    auto& children = directory->children;
    auto at =
        std::lower_bound(children.begin(), children.end(), added->name,
                         [](const std::unique_ptr<Node>& child, const std::string& n) { return child->name < n; });
    children.insert(at, std::move(node));
    return added;
}

bool isDotName(std::string_view name) { return name == "."; }
bool isDotDotName(std::string_view name) { return name == ".."; }

// The directory text X:\DIR\SUB\ of a directory.
std::string directoryText(const Drive& drive, const Node* directory) {
    std::string path;
    for (const Node* node = directory; node->parent != nullptr; node = node->parent) {
        path.insert(0, node->name + "\\");
    }
    return std::string(1, drive.letter) + ":\\" + path;
}

// The real path of a directory: relative on C:, absolute elsewhere.
std::string realDirectoryText(const Drive& drive, const Node* directory) {
    std::string path;
    for (const Node* node = directory; node->parent != nullptr; node = node->parent) {
        path.insert(0, node->shownRealName() + "/");
    }
    return drive.letter == 'C' ? path : "/" + path;
}

// Of a regular file, a search with kStatusLater gives the name and the
// attributes but read-only; not of one whose name the record cuts short,
// as it could not be looked up by that name for its status.
void fillRecord(const Node& node, FindRecord& out, uint8_t mask = 0) {
    // Strictly less, since the array also has to hold the terminating zero.
    const bool nameWhole = node.name.size() < sizeof out.name;
    if ((mask & kStatusLater) != 0 && !node.directory && !node.special && nameWhole) {
        // Calls itself without a mask, so the full record is written first. The fields whose
        // status comes later are then blanked, and described tells the caller that they are still
        // to be asked for.
        fillRecord(node, out);
        out.attributes &= static_cast<uint8_t>(~kAttrReadOnly);
        out.date = 0;
        out.time = 0;
        out.size = 0;
        out.described = false;
        return;
    }
    out.described = true;
    out.attributes = node.attributes;
    out.date = node.date;
    out.time = node.time;
    out.size = node.size();
    // A name too long for the record is cut and still ends in a zero.
    size_t length = std::min(node.name.size(), sizeof out.name - 1);
    std::memcpy(out.name, node.name.data(), length);
    out.name[length] = '\0';
    const std::string& realName = node.shownRealName();
    length = std::min(realName.size(), sizeof out.realName - 1);
    std::memcpy(out.realName, realName.data(), length);
    out.realName[length] = '\0';
}

// Up to `count` bytes of a file of `size` bytes from `position`: its
// content, and zeros past it. Returns how many.
size_t readAt(const std::string& content, uint64_t size, uint64_t position, void* into, size_t count) {
    // Keeps the subtraction below from wrapping round, and gives zero bytes at or past the end.
    if (position >= size) return 0;
    const auto got = static_cast<size_t>(std::min<uint64_t>(count, size - position));
    auto* bytes = static_cast<char*>(into);
    size_t fromContent = 0;
    // A position past the content but within the size skips the copy, and the whole answer is then
    // zeros.
    if (position < content.size()) {
        fromContent = std::min<size_t>(got, content.size() - static_cast<size_t>(position));
        std::memcpy(bytes, content.data() + position, fromContent);
    }
    std::memset(bytes + fromContent, 0, got - fromContent);
    return got;
}

// A found file as holdFound saw it, for the threads that read it.
struct HeldFile {
    std::string content;
    uint64_t size = 0;
    bool failReads = false;
    bool slow = false;
    bool awaited = false;
};

// The reader of found files: the files held and handles of its own behind
// a lock, as threads open, read and close at once while the main thread
// holds and releases.
class MemoryFoundFiles : public FoundFiles {
public:
    // Numbers are counted up before use, so the first hold is 1 and 0 never stands for a held
    // file.
    uint64_t hold(std::shared_ptr<const HeldFile> file) {
        std::lock_guard<std::mutex> guard(lock_);
        held_.emplace(++lastHold_, std::move(file));
        return lastHold_;
    }

    // Drops the reader's own share of the file. A handle already open on it keeps its share and
    // can read on until closed. An unknown number does nothing.
    void release(uint64_t hold) {
        std::lock_guard<std::mutex> guard(lock_);
        held_.erase(hold);
    }

    // Takes the lowest free slot and gives it a share of the held file, starting at position 0.
    // Failures are returned and not recorded as the last error, which belongs to the unlocked
    // state of the main thread.
    DosError open(const FoundFile& file, FileHandle& out, uint64_t& size) override {
        std::lock_guard<std::mutex> guard(lock_);
        size = 0;
        const auto held = held_.find(file.hold);
        if (held == held_.end()) return kErrFileNotFound;
        size = held->second->size;
        // Comes before the search for a slot, so the attempt wakes the waiting readers even if no
        // handle is free.
        if (held->second->awaited) {
            awaitedOpened_ = true;
            opened_.notify_all();
        }
        for (size_t i = 0; i < handles_.size(); ++i) {
            // A null file marks a free slot, and close restores exactly that.
            if (handles_[i].file != nullptr) continue;
            handles_[i] = Open{held->second, 0};
            ++opens_;
            // The handle is the slot number plus the base, so slot 2 becomes handle 1002. The
            // private lookup subtracts the base again.
            out = kFirstFoundHandle + static_cast<FileHandle>(i);
            return kNoError;
        }
        return kErrTooManyOpenFiles;
    }

    // The first read of a slow file starts at position 0 and goes through at once. A later one
    // waits until the awaited file is opened or the patience runs out.
    DosError read(FileHandle handle, void* into, size_t count, size_t& got) override {
        std::unique_lock<std::mutex> guard(lock_);
        got = 0;
        if (opened(handle) == nullptr) return kErrInvalidHandle;
        // Once waited in vain, a slow file reads on at once.
        if (opened(handle)->file->slow && opened(handle)->position > 0 && !awaitedOpened_ && !awaitedLate_) {
            // Waiting gives up the lock, without which the awaited open could not get in to end
            // the wait. The condition is tested again on each wake, so a stray wake does not end
            // it early.
            if (!opened_.wait_for(guard, patience_, [this] { return awaitedOpened_; })) awaitedLate_ = true;
        }
        Open* open = opened(handle);
        const HeldFile& file = *open->file;
        // The set failure is reported after any wait and leaves the position where it was.
        if (file.failReads) return kErrReadFault;
        got = readAt(file.content, file.size, open->position, into, count);
        open->position += got;
        return kNoError;
    }

    void close(FileHandle handle) override {
        std::lock_guard<std::mutex> guard(lock_);
        // A handle that is not open is ignored. Resetting the slot also gives up its share of the
        // held file, which may be the last one.
        if (Open* open = opened(handle)) *open = Open{};
    }

    int openCount() const {
        std::lock_guard<std::mutex> guard(lock_);
        return static_cast<int>(
            std::count_if(handles_.begin(), handles_.end(), [](const Open& open) { return open.file != nullptr; }));
    }

    // Counts successful opens over the whole life of the reader, and closing does not lower it.
    int opens() const {
        std::lock_guard<std::mutex> guard(lock_);
        return opens_;
    }

    int heldCount() const {
        std::lock_guard<std::mutex> guard(lock_);
        return static_cast<int>(held_.size());
    }

    void setPatience(std::chrono::milliseconds patience) {
        std::lock_guard<std::mutex> guard(lock_);
        patience_ = patience;
    }

    // False until the awaited file is opened, and false for good once a read has waited in vain,
    // even if the open comes later.
    bool awaitedInTime() const {
        std::lock_guard<std::mutex> guard(lock_);
        return awaitedOpened_ && !awaitedLate_;
    }

private:
    static constexpr FileHandle kFirstFoundHandle = 1000;

    struct Open {
        std::shared_ptr<const HeldFile> file;
        uint64_t position = 0;
    };

    // Turns a handle into its slot, or null when it is out of range or not open. The caller must
    // hold the lock, and the function does not take it itself because the mutex is not recursive.
    Open* opened(FileHandle handle) {
        const FileHandle index = handle - kFirstFoundHandle;
        if (index < 0 || index >= static_cast<FileHandle>(handles_.size())) return nullptr;
        Open& open = handles_[static_cast<size_t>(index)];
        return open.file != nullptr ? &open : nullptr;
    }

    // Mutable so that the const counters can lock as well.
    mutable std::mutex lock_;
    std::condition_variable opened_;  // the awaited file was opened
    bool awaitedOpened_ = false;
    bool awaitedLate_ = false;
    std::chrono::milliseconds patience_{0};
    std::map<uint64_t, std::shared_ptr<const HeldFile>> held_;
    uint64_t lastHold_ = 0;
    int opens_ = 0;
    std::array<Open, 64> handles_{};
};

}  // namespace

struct MemoryDos::State {
    // Held by pointer so that references to a drive stay good when another is added and the vector
    // grows.
    std::vector<std::unique_ptr<Drive>> drives;
    char currentDrive = 'C';
    std::vector<std::pair<std::string, std::string>> environment;
    std::string commandTail;
    std::vector<TimeOfDay> times;
    size_t nextTime = 0;
    CalendarDate today;
    DateOrder dateOrder = DateOrder::MonthDayYear;
    bool dateOrderKnown = true;
    uint8_t majorVersion = kHostMajorVersion;
    bool programPathKnown = true;
    bool diskLimited = false;
    // One allowance shared by all drives and files. It counts only while diskLimited is set.
    uint64_t diskSpace = 0;
    DosError createError = kNoError;
    Node* standardOutput = nullptr;
    std::array<OpenFile, kFileHandleCount> handles;
    uint16_t lastError = 0;
    unsigned processors = 1;
    MemoryFoundFiles reader;

    // The enumeration in progress: it goes on after the name last returned,
    // so entries added meanwhile cannot make it repeat or skip.
    Node* findDirectory = nullptr;
    FindPattern findPattern;
    // Not owned: the test must live for as long as the search may be continued.
    const NameTest* findTest = nullptr;
    uint8_t findMask = 0;
    std::string findLast;

    Drive* drive(char letter) {
        for (auto& d : drives) {
            if (d->letter == upperAscii(letter)) return d.get();
        }
        return nullptr;
    }

    // Asking again for a drive that exists gives the same drive, with its tree and current
    // directory unchanged.
    Drive& addDrive(char letter) {
        if (Drive* existing = drive(letter)) return *existing;
        drives.push_back(std::make_unique<Drive>(upperAscii(letter)));
        return *drives.back();
    }

    // Records the error and passes it on, so callers can return the result directly. A later
    // success does not clear it.
    DosError fail(DosError error) {
        lastError = error;
        return error;
    }

    // Follows the directory components of a path; the last component is
    // left unresolved unless it is "." or "..". Directories are looked up
    // in `order`.
    DosError locate(std::string_view path, Location& out, NameOrder order = NameOrder::Typed) {
        DosPath parts = splitDosPath(path);
        out.drive = drive(parts.drive != 0 ? parts.drive : currentDrive);
        if (out.drive == nullptr) return kErrPathNotFound;
        Node* directory = parts.fromRoot ? out.drive->root.get() : out.drive->current;
        std::string_view rest = parts.rest;
        std::string_view component;
        while (takeComponent(rest, component, parts.separator)) {
            if (isDotName(component)) continue;
            if (isDotDotName(component)) {
                // Climbing above the root is an error, not a stay at the root.
                if (directory->parent == nullptr) return kErrPathNotFound;
                directory = directory->parent;
                continue;
            }
            // Tested before the lookup, so a missing last component is not an error here.
            if (noComponentLeft(rest, parts.separator)) {
                out.directory = directory;
                out.name = component;
                return kNoError;
            }
            directory = childNamed(directory, component, order);
            if (directory == nullptr || !directory->directory || !directory->enterable) return kErrPathNotFound;
        }
        out.directory = directory;
        // The path ended in "." or ".." or had no components, so the directory itself is meant.
        out.name = {};
        return kNoError;
    }

    // The last component is looked up by shown name first, whatever order the directories before
    // it were followed in. Null when nothing is there.
    Node* entry(const Location& at) { return at.name.empty() ? at.directory : childNamed(at.directory, at.name); }

    Node* find(std::string_view path) {
        Location at;
        if (locate(path, at, NameOrder::Shown) != kNoError) return nullptr;
        return entry(at);
    }

    // Creates the missing directories of a path (all of it, or all but the
    // last component) and returns the last one.
    Node* makeDirectories(std::string_view path, bool includingLast, std::string_view& last) {
        DosPath parts = splitDosPath(path);
        Drive& d = addDrive(parts.drive != 0 ? parts.drive : currentDrive);
        Node* directory = parts.fromRoot ? d.root.get() : d.current;
        std::string_view rest = parts.rest;
        std::string_view component;
        last = {};
        while (takeComponent(rest, component)) {
            if (!includingLast && noComponentLeft(rest)) {
                last = component;
                break;
            }
            Node* next = childNamed(directory, component);
            if (next == nullptr) {
                next = addChild(directory, component);
                next->directory = true;
                next->attributes = kAttrDirectory;
                next->date = packDate(1996, 1, 1);
                next->time = packTime(12, 0, 0);
            }
            directory = next;
        }
        return directory;
    }

    // A file at the path, created or emptied of everything it held before.
    Node* makeFile(const std::string& path) {
        std::string_view name;
        Node* directory = makeDirectories(path, false, name);
        Node* node = childNamed(directory, name);
        if (node == nullptr) node = addChild(directory, name);
        node->directory = false;
        node->special = false;
        node->content.clear();
        node->writeLengths.clear();
        node->sizeReported = false;
        node->reportedSize = 0;
        node->failReads = false;
        node->openError = kNoError;
        return node;
    }

    // Lets a caller learn that a handle is free before it changes the tree.
    bool handleFree() const {
        return std::any_of(handles.begin(), handles.end(), [](const OpenFile& file) { return !file.open; });
    }

    // Takes the lowest free slot and starts it at position 0. With no slot free, the error is
    // recorded here.
    DosError openHandle(Node* node, bool nullDevice, bool writable, FileHandle& out) {
        for (int i = 0; i < kFileHandleCount; ++i) {
            OpenFile& file = handles[i];
            if (file.open) continue;
            file = OpenFile{true, nullDevice, writable, node, 0};
            out = kFirstFileHandle + i;
            return kNoError;
        }
        return fail(kErrTooManyOpenFiles);
    }

    // Opens an entry that exists: never a directory or a special entry, for
    // writing never a read-only file; the set open failure hits reading.
    DosError openExisting(const char* path, bool writable, FileHandle& out) {
        // The checks run from the path to the entry, then to its kind and its rights, so the first
        // that fails decides the error. The null device is recognised once its directory has been
        // found, before any entry of that name is looked up.
        Location at;
        if (locate(path, at) != kNoError) return fail(kErrPathNotFound);
        if (isNullDeviceName(at.name)) return openHandle(nullptr, true, writable, out);
        Node* node = entry(at);
        if (node == nullptr) return fail(kErrFileNotFound);
        if (node->directory || node->special) return fail(kErrAccessDenied);
        if (writable && (node->attributes & kAttrReadOnly) != 0) return fail(kErrAccessDenied);
        if (!writable && node->openError != kNoError) return fail(node->openError);
        return openHandle(node, false, writable, out);
    }

    // Null for a number out of range as well as for a closed handle, so callers need a single
    // check.
    OpenFile* handle(FileHandle h) {
        int index = h - kFirstFileHandle;
        if (index < 0 || index >= kFileHandleCount || !handles[index].open) return nullptr;
        return &handles[index];
    }

    // The pattern by either name, then the program's own test.
    bool admitted(const Node& node) const {
        const std::string& realName = node.shownRealName();
        if (!findPattern.matches(node.name) && !findPattern.matches(realName)) return false;
        return findTest == nullptr || findTest->admits(node.name.c_str(), realName);
    }

    // The next entry of the enumeration after `findLast`.
    DosError findFrom(FindRecord& out) {
        if (findDirectory == nullptr) return fail(kErrNoMoreFiles);
        for (auto& child : findDirectory->children) {
            if (child->name <= findLast) continue;
            if (!maskAdmits(child->attributes, findMask) || !admitted(*child)) continue;
            // The shown name is stored whole, even where the record cuts it, so the next step goes
            // on from the right place.
            findLast = child->name;
            fillRecord(*child, out, findMask);
            return kNoError;
        }
        // Ends the search for good: further calls fail at once, even if entries are added later.
        findDirectory = nullptr;
        return fail(kErrNoMoreFiles);
    }
};

MemoryDos::MemoryDos(BreakLine& breakLine) : DosServices(breakLine), state_(std::make_unique<State>()) {
    // The current drive starts as C, so that drive must exist from the start.
    state_->addDrive('C');
}

MemoryDos::~MemoryDos() = default;

// --- Building the world ---------------------------------------------------

void MemoryDos::addDrive(char letter) { state_->addDrive(letter); }

void MemoryDos::addDirectory(const std::string& path, uint8_t attributes) {
    std::string_view unused;
    Node* directory = state_->makeDirectories(path, true, unused);
    // The directory bit is added whatever the caller passes. Directories created on the way keep
    // their default attributes.
    directory->attributes = static_cast<uint8_t>(attributes | kAttrDirectory);
}

void MemoryDos::addFile(const std::string& path, std::string_view content, uint8_t attributes, uint16_t date,
                        uint16_t time) {
    Node* node = state_->makeFile(path);
    node->content = std::string(content);
    node->attributes = attributes;
    node->date = date;
    node->time = time;
}

// To be called after addFile, which clears a reported size. Like the other settings made through
// find, it does nothing when the path is missing.
void MemoryDos::setReportedSize(const std::string& path, uint64_t size) {
    if (Node* node = state_->find(path)) {
        node->sizeReported = true;
        node->reportedSize = size;
    }
}

void MemoryDos::addSpecial(const std::string& path) {
    Node* node = state_->makeFile(path);
    node->special = true;
    node->attributes = kAttrSystem;
    node->date = packDate(1996, 1, 1);
    node->time = packTime(12, 0, 0);
}

void MemoryDos::setRealName(const std::string& path, const std::string& realName) {
    if (Node* node = state_->find(path)) node->realName = realName;
}

void MemoryDos::setDirectoryAccess(const std::string& path, bool listable, bool enterable) {
    if (Node* node = state_->find(path)) {
        node->listable = listable;
        node->enterable = enterable;
    }
}

std::string MemoryDos::fileContent(const std::string& path) const {
    Node* node = state_->find(path);
    return node != nullptr ? node->content : std::string();
}

// Recovers each write from the recorded lengths. With content "abcdef" and writes of 2 and 1
// bytes, the start is 6 - 3 = 3 and the pieces are "de" and "f", while "abc" was there before.
std::vector<std::string> MemoryDos::writesTo(const std::string& path) const {
    std::vector<std::string> writes;
    const Node* node = state_->find(path);
    if (node == nullptr) return writes;
    // Writes go to the end, so they make the content's tail.
    size_t at = node->content.size();
    for (const size_t length : node->writeLengths) at -= length;
    for (const size_t length : node->writeLengths) {
        writes.push_back(node->content.substr(at, length));
        at += length;
    }
    return writes;
}

bool MemoryDos::exists(const std::string& path) const { return state_->find(path) != nullptr; }

void MemoryDos::setCommandTail(std::string tail) { state_->commandTail = std::move(tail); }

void MemoryDos::setEnvironment(const std::string& name, const std::string& value) {
    for (auto& [n, v] : state_->environment) {
        // Matches the case exactly, so two names that differ in case alone can stand side by side.
        if (n == name) {
            v = value;
            return;
        }
    }
    state_->environment.emplace_back(name, value);
}

void MemoryDos::setTimes(std::vector<TimeOfDay> times) {
    state_->times = std::move(times);
    // A new script starts from its first time.
    state_->nextTime = 0;
}

void MemoryDos::setToday(CalendarDate date) { state_->today = date; }

void MemoryDos::setDateOrder(DateOrder order, bool known) {
    state_->dateOrder = order;
    state_->dateOrderKnown = known;
}

void MemoryDos::setMajorVersion(uint8_t version) { state_->majorVersion = version; }

void MemoryDos::setProgramPathKnown(bool known) { state_->programPathKnown = known; }

void MemoryDos::setDiskSpace(uint64_t bytes) {
    state_->diskLimited = true;
    state_->diskSpace = bytes;
}

// Strikes at reading, not at opening. A handle open on the tree is hit at its next read, while a
// found file already held keeps its old setting.
void MemoryDos::failReads(const std::string& path) {
    if (Node* node = state_->find(path)) node->failReads = true;
}

// Both files must exist, and both marks must be set before the files are held, as holding copies
// them.
void MemoryDos::slowUntilOpened(const std::string& slow, const std::string& awaited,
                                std::chrono::milliseconds patience) {
    if (Node* node = state_->find(slow)) node->slow = true;
    if (Node* node = state_->find(awaited)) node->awaited = true;
    state_->reader.setPatience(patience);
}

void MemoryDos::delayListing(const std::string& path, std::chrono::milliseconds delay) {
    if (Node* node = state_->find(path)) node->listingDelay = delay;
}

bool MemoryDos::awaitedInTime() const { return state_->reader.awaitedInTime(); }

// Hits opening for reading and holding, but not opening for reading and writing.
void MemoryDos::failOpen(const std::string& path, DosError error) {
    if (Node* node = state_->find(path)) node->openError = error;
}

// Stays in force for each later creation until it is set back to kNoError.
void MemoryDos::failCreate(DosError error) { state_->createError = error; }

void MemoryDos::setCurrentDirectoryOf(char drive, const std::string& path) {
    std::string_view unused;
    Drive& d = state_->addDrive(drive);
    DosPath parts = splitDosPath(path);
    // The drive argument replaces a drive named in the path, and a path not from the root is taken
    // as if it were. GAMES for drive D becomes D:\GAMES, whatever D's current directory was.
    std::string rooted = std::string(1, d.letter) + ":" + (parts.fromRoot ? "" : "\\") + std::string(parts.rest);
    d.current = state_->makeDirectories(rooted, true, unused);
}

// The file has to exist by now; a missing path leaves no standard output set.
void MemoryDos::setStandardOutput(const std::string& path) { state_->standardOutput = state_->find(path); }

// Adds the reader's handles to those of the main thread, so a leak on either side shows.
int MemoryDos::openHandles() const {
    return state_->reader.openCount() + static_cast<int>(std::count_if(state_->handles.begin(), state_->handles.end(),
                                                                       [](const OpenFile& file) { return file.open; }));
}

int MemoryDos::heldFiles() const { return state_->reader.heldCount(); }

int MemoryDos::foundFileOpens() const { return state_->reader.opens(); }

void MemoryDos::setProcessorCount(unsigned count) { state_->processors = count; }

// --- Process and clock ------------------------------------------------------

uint8_t MemoryDos::majorVersionImpl() { return state_->majorVersion; }

const char* MemoryDos::commandTailImpl() { return state_->commandTail.c_str(); }

// An exact match wins over one that differs in case. The pointer leads into the stored value and
// holds until the environment is next changed.
const char* MemoryDos::environmentValueImpl(const char* name) {
    for (auto& [n, v] : state_->environment) {
        if (n == name) return v.c_str();
    }
    for (auto& [n, v] : state_->environment) {
        if (sameDosName(n, name)) return v.c_str();
    }
    return nullptr;
}

bool MemoryDos::programPathKnownImpl() { return state_->programPathKnown; }

// Gives the scripted times in turn and then repeats the last. With three times, five calls give
// the first, second, third, third and third. Without a script it gives a default time.
TimeOfDay MemoryDos::timeOfDayImpl() {
    auto& times = state_->times;
    if (times.empty()) return TimeOfDay{};
    size_t index = std::min(state_->nextTime, times.size() - 1);
    if (state_->nextTime < times.size()) ++state_->nextTime;
    return times[index];
}

CalendarDate MemoryDos::todayImpl() { return state_->today; }

bool MemoryDos::countryDateOrderImpl(DateOrder& order) {
    // The caller's order is left untouched when the country is not known.
    if (!state_->dateOrderKnown) return false;
    order = state_->dateOrder;
    return true;
}

// --- Drives and directories -------------------------------------------------

char MemoryDos::currentDriveImpl() { return state_->currentDrive; }

void MemoryDos::selectDriveImpl(char letter) {
    // An unknown letter leaves the current drive as it was.
    if (Drive* d = state_->drive(letter)) state_->currentDrive = d->letter;
}

// Drive 0 means the current one. The buffer needs room for kMaxDirText characters and the
// terminating zero, and it is not written on failure.
bool MemoryDos::currentDirectoryImpl(char drive, char* out) {
    Drive* d = state_->drive(drive != 0 ? drive : state_->currentDrive);
    if (d == nullptr) return false;
    std::string text = directoryText(*d, d->current);
    if (text.size() > kMaxDirText) return false;
    std::memcpy(out, text.c_str(), text.size() + 1);
    return true;
}

bool MemoryDos::currentRealDirectoryImpl(char* out, size_t size) {
    Drive* d = state_->drive(state_->currentDrive);
    if (d == nullptr) return false;
    const std::string text = realDirectoryText(*d, d->current);
    // A text as long as the buffer is refused too, since its terminating zero would not fit.
    if (text.size() >= size) return false;
    std::memcpy(out, text.c_str(), text.size() + 1);
    return true;
}

// Changes the current directory of the drive in the path, but not which drive is current. Both
// texts are measured before the change, so a failure leaves the old directory in place.
DosError MemoryDos::changeDirectoryImpl(const char* path, NameOrder order) {
    Location at;
    if (state_->locate(path, at, order) != kNoError) return state_->fail(kErrPathNotFound);
    Node* target = at.name.empty() ? at.directory : childNamed(at.directory, at.name, order);
    if (target == nullptr || !target->directory || !target->enterable) return state_->fail(kErrPathNotFound);
    if (directoryText(*at.drive, target).size() > kMaxDirText ||
        realDirectoryText(*at.drive, target).size() > kMaxPathText) {
        return state_->fail(kErrPathTooLong);
    }
    at.drive->current = target;
    return kNoError;
}

// The in-memory tree holds no links, so entering is changing into it.
DosError MemoryDos::enterSubdirectoryImpl(const char* name) { return changeDirectoryImpl(name, NameOrder::Shown); }

// --- Directory search -------------------------------------------------------

DosError MemoryDos::findFirstImpl(const char* pattern, uint8_t mask, FindRecord& out) {
    return startFind(pattern, mask, "", nullptr, out);
}

DosError MemoryDos::findAfterImpl(const char* pattern, uint8_t mask, const char* after, FindRecord& out) {
    return startFind(pattern, mask, after, nullptr, out);
}

DosError MemoryDos::findAdmittedImpl(const char* pattern, uint8_t mask, const NameTest& test, FindRecord& out) {
    return startFind(pattern, mask, "", &test, out);
}

// The common start of the three searches. The directory part is followed by the rules for typed
// names, and the first match is then fetched by the same step that findNext uses.
DosError MemoryDos::startFind(const char* pattern, uint8_t mask, const char* after, const NameTest* test,
                              FindRecord& out) {
    std::string_view directoryPart;
    std::string_view namePart;
    splitFindPattern(pattern, directoryPart, namePart);
    // Cleared before any check, so after a failed start findNext reports no more files instead of
    // going on with the old search.
    state_->findDirectory = nullptr;
    Location at;
    if (state_->locate(directoryPart, at) != kNoError) return state_->fail(kErrPathNotFound);
    Node* directory = state_->entry(at);
    if (directory == nullptr || !directory->directory || !directory->enterable) return state_->fail(kErrPathNotFound);
    // A missing name gives access denied here, as the directory does not let itself be listed.
    // After a direct hit no search is in progress, so findNext finds nothing more.
    if (!directory->listable) {
        // Only a name without wildcards is found, looked up directly.
        Node* named =
            namePart.find_first_of("*?") == std::string_view::npos ? childNamed(directory, namePart) : nullptr;
        if (named == nullptr || !maskAdmits(named->attributes, mask) ||
            (test != nullptr && !test->admits(named->name.c_str(), named->shownRealName()))) {
            return state_->fail(kErrAccessDenied);
        }
        fillRecord(*named, out);
        return kNoError;
    }
    // Delays the start of a search, while the steps after it run without delay.
    if (directory->listingDelay.count() > 0) std::this_thread::sleep_for(directory->listingDelay);
    state_->findDirectory = directory;
    state_->findPattern.set(namePart);
    state_->findTest = test;
    state_->findMask = mask;
    // Copied, so the caller's text need not last. The name itself is not returned again, and no
    // entry of that name has to exist.
    state_->findLast = after;
    return state_->findFrom(out);
}

DosError MemoryDos::findNextImpl(FindRecord& out) { return state_->findFrom(out); }

// --- Files ------------------------------------------------------------------

bool MemoryDos::pathExistsImpl(const char* path) {
    Location at;
    if (state_->locate(path, at) != kNoError) return false;
    // The null device exists in any directory that can be reached.
    return isNullDeviceName(at.name) || state_->entry(at) != nullptr;
}

// Creates a new file and never empties an existing one.
DosError MemoryDos::createFileImpl(const char* path, FileHandle& out) {
    if (state_->createError != kNoError) return state_->fail(state_->createError);
    Location at;
    if (state_->locate(path, at) != kNoError) return state_->fail(kErrPathNotFound);
    if (isNullDeviceName(at.name)) return state_->openHandle(nullptr, true, true, out);
    if (state_->entry(at) != nullptr) return state_->fail(kErrFileExists);
    // Checked before the entry is added, so running out of handles does not leave an empty file
    // behind.
    if (!state_->handleFree()) return state_->fail(kErrTooManyOpenFiles);
    Node* node = addChild(at.directory, at.name);
    node->attributes = kAttrArchive;
    node->date = packDate(state_->today.year, state_->today.month, state_->today.day);
    return state_->openHandle(node, false, true, out);
}

DosError MemoryDos::openForReadingImpl(const char* path, FileHandle& out) {
    return state_->openExisting(path, false, out);
}

DosError MemoryDos::openForReadWriteImpl(const char* path, FileHandle& out) {
    return state_->openExisting(path, true, out);
}

DosError MemoryDos::readImpl(FileHandle handle, void* into, size_t count, size_t& got) {
    got = 0;
    OpenFile* file = state_->handle(handle);
    if (file == nullptr) return state_->fail(kErrInvalidHandle);
    // Success with zero bytes, which is the end of the file.
    if (file->nullDevice) return kNoError;
    Node& node = *file->node;
    if (node.failReads) return state_->fail(kErrReadFault);
    got = readAt(node.content, node.size(), file->position, into, count);
    file->position += got;
    return kNoError;
}

// A full disk is not an error here: the write is cut short and the caller must compare `written`
// with `count`. With 10 bytes left, a write of 16 stores 10 and succeeds, and the next one stores
// 0.
DosError MemoryDos::writeImpl(FileHandle handle, const void* from, size_t count, size_t& written) {
    written = 0;
    OpenFile* file = state_->handle(handle);
    if (file == nullptr) return state_->fail(kErrInvalidHandle);
    if (!file->writable) return state_->fail(kErrAccessDenied);
    if (file->nullDevice) {
        written = count;
        return kNoError;
    }
    size_t n = count;
    if (state_->diskLimited) n = static_cast<size_t>(std::min<uint64_t>(n, state_->diskSpace));
    std::string& content = file->node->content;
    // Writes go to the end, as to a file opened for appending.
    const size_t at = content.size();
    content.resize(at + n);
    std::memcpy(content.data() + at, from, n);
    // The shortened length is recorded, not the requested one, since the lengths must add up to
    // the bytes really appended.
    file->node->writeLengths.push_back(n);
    file->position += n;
    if (state_->diskLimited) state_->diskSpace -= n;
    written = n;
    return kNoError;
}

DosError MemoryDos::seekToEndImpl(FileHandle handle) {
    OpenFile* file = state_->handle(handle);
    if (file == nullptr) return state_->fail(kErrInvalidHandle);
    if (!file->nullDevice) file->position = file->node->content.size();
    return kNoError;
}

DosError MemoryDos::lastByteImpl(FileHandle handle, int& byte) {
    byte = -1;
    OpenFile* file = state_->handle(handle);
    if (file == nullptr) return state_->fail(kErrInvalidHandle);
    // Going through uint8_t keeps a last byte of 0xFF at 255, apart from the -1 that means there
    // is none.
    if (!file->nullDevice && !file->node->content.empty()) byte = static_cast<uint8_t>(file->node->content.back());
    return kNoError;
}

// Frees the slot for the next open. Closing the same handle twice gives an invalid handle error.
DosError MemoryDos::closeImpl(FileHandle handle) {
    OpenFile* file = state_->handle(handle);
    if (file == nullptr) return state_->fail(kErrInvalidHandle);
    *file = OpenFile{};
    return kNoError;
}

uint16_t MemoryDos::lastErrorImpl() { return state_->lastError; }

bool MemoryDos::isStandardOutputImpl(const char* name) {
    Node* node = state_->find(name);
    // The null test comes first, as a missing file would otherwise equal a standard output that
    // was never set.
    return node != nullptr && node == state_->standardOutput;
}

// Points into this object's own state, so threads must be done with it before the object goes.
FoundFiles* MemoryDos::foundFiles() { return &state_->reader; }

// The checks of openForReading, then a copy of what reading finds.
DosError MemoryDos::holdFoundImpl(const char* name, FoundFile& out) {
    Location at;
    if (state_->locate(name, at) != kNoError) return state_->fail(kErrPathNotFound);
    // Left as it is for the null device: an empty file of size 0, which reads as ended at once.
    auto held = std::make_shared<HeldFile>();
    if (!isNullDeviceName(at.name)) {
        const Node* node = state_->entry(at);
        if (node == nullptr) return state_->fail(kErrFileNotFound);
        if (node->directory || node->special) return state_->fail(kErrAccessDenied);
        if (node->openError != kNoError) return state_->fail(node->openError);
        held->content = node->content;
        held->size = node->size();
        // A set read failure does not stop the hold; it is passed on and comes up when a thread
        // reads.
        held->failReads = node->failReads;
        held->slow = node->slow;
        held->awaited = node->awaited;
    }
    out.hold = state_->reader.hold(std::move(held));
    std::strncpy(out.name, name, sizeof out.name - 1);
    return kNoError;
}

// Fills the whole record, including what a search with kStatusLater left out. A missing file gives
// false and leaves the last error unchanged.
bool MemoryDos::describeFoundImpl(const char* name, FindRecord& out) {
    Node* node = state_->find(name);
    if (node == nullptr) return false;
    fillRecord(*node, out);
    return true;
}

void MemoryDos::releaseFound(FoundFile& file) {
    state_->reader.release(file.hold);
    // 0 is never given out as a hold, so releasing the same file again does nothing.
    file.hold = 0;
}

unsigned MemoryDos::processorCountImpl() { return state_->processors; }

bool MemoryDos::isSameFileImpl(FileHandle handle, const char* name) {
    OpenFile* file = state_->handle(handle);
    if (file == nullptr || file->nullDevice) return false;
    // Compares nodes, so different spellings of one path count as the same file. A missing name
    // gives null, which the node of an open file never is.
    return file->node == state_->find(name);
}

}  // namespace qfx
