// The /S run driver: the file list cut into groups, each group's directory
// made current and walked with everything below it, depth first, with a
// depth counter instead of recursion or a stack of enumerations.
#include "select/tree_walk.h"

#include <cstring>

#include "core/program.h"
#include "output/output_channel.h"
#include "output/shown_paths.h"
#include "select/file_enum.h"
#include "select/listing.h"
#include "select/paths.h"

namespace qfx {

namespace {

constexpr size_t kNameMax = sizeof(FindRecord::name) - 1;

bool hasDrivePart(const char* entry) { return std::strchr(entry, ':') != nullptr; }

// Bare names and empty entries after an entry belong to its group; a drive
// part or a backslash starts a new group.
bool continuesGroup(const char* next) {
    return next == nullptr || (!hasDrivePart(next) && std::strchr(next, '\\') == nullptr);
}

// "." and every name beginning with "..".
bool isDotEntry(const char* name) { return std::strcmp(name, ".") == 0 || std::strncmp(name, "..", 2) == 0; }

void takeCurrentDirectory(Program& program, char* out) {
    if (!program.dos.currentDirectory(0, out)) out[0] = '\0';
}

// The last component of an X:\DIR\SUB\ text, without its backslash.
void takeLastComponent(const char* path, char* name) {
    size_t end = std::strlen(path);
    if (end > 0 && path[end - 1] == '\\') --end;
    size_t start = end;
    while (start > 0 && path[start - 1] != '\\') --start;
    size_t length = end - start;
    if (length > kNameMax) length = kNameMax;
    std::memcpy(name, path + start, length);
    name[length] = '\0';
}

// A new group starts at entry `first`. A directory that runFileList saved
// for an earlier group's drive must not be put back inside this group's
// tree: it would pull the walk out of the directory it stands in.
void startGroup(Program& program, uint16_t first) {
    EnumState& position = program.enumeration;
    position.groupStart = first;
    position.groupCount = 0;
    position.entryDirectory[0] = '\0';
}

// Selects the drive of an entry that names one, with the message and test
// of any entry drive, and keeps that drive's directory from before the walk.
// The first entry of a group keeps the current directory even without a
// drive part, so that a relative directory of the next group is taken from
// where the run stood, not from where this group's walk ends.
bool saveGroupDrive(Program& program, const char* entry, bool firstOfGroup) {
    if (!hasDrivePart(entry)) {
        if (firstOfGroup) takeCurrentDirectory(program, program.treeWalk.treeSavedDirectory);
        return true;
    }
    if (!saveEntryDrive(program, entry)) return false;
    std::memcpy(program.treeWalk.treeSavedDirectory, program.enumeration.entryDirectory, kDirTextSize);
    return true;
}

// The reason given when a directory's path is past the host's limit.
constexpr char kPathTooLongMessage[] = "%QFX-ERR-Path too long (more than 4095 characters)";
static_assert(kMaxPathText == 4095, "the message names the limit");

// The DOS text of `name` below the current directory (walkPath), or of
// its parent for "..".
void printDirectoryBelow(Program& program, const char* name) {
    const TreeWalkState& walk = program.treeWalk;
    char target[kDirTextSize + kNameMax + 2] = {};
    size_t length = std::strlen(walk.walkPath);
    std::memcpy(target, walk.walkPath, length);
    if (std::strcmp(name, "..") == 0) {
        // X:\DIR\SUB\ becomes X:\DIR\.
        if (length > 0) --length;
        while (length > 0 && target[length - 1] != '\\') --length;
        target[length] = '\0';
    } else {
        const size_t nameLength = std::strlen(name);
        std::memcpy(target + length, name, nameLength);
        target[length + nameLength] = '\\';
    }
    printString(program, target);
}

// The lines of a failed change of directory, the second naming the
// directory that could not be entered: `name` (real name `realName`)
// below the current one, or the current one's parent for ".." (null). A
// path past the host's limit is said to be so.
void reportUnableToChange(Program& program, const char* name, const char* realName, DosError error) {
    printNewline(program);
    printString(program, "UN-ABLE TO CHANGE DIRECTORY");
    printNewline(program);
    takeCurrentDirectory(program, program.treeWalk.walkPath);
    if (program.settings.realNames) {
        printString(program, realDirectoryPathOf(program, realName));
    } else {
        printDirectoryBelow(program, name);
    }
    printNewline(program);
    if (error == kErrPathTooLong) {
        printString(program, kPathTooLongMessage);
        printNewline(program);
    }
}

// Whether the entry in the find record is a subdirectory still to walk.
bool isWalkable(Program& program) {
    const FindRecord& entry = program.find;
    if ((entry.attributes & kAttrDirectory) == 0) return false;
    if (isDotEntry(entry.name)) return false;
    return checkEntryName(program);
}

// Enters the subdirectory in the find record and runs the group there;
// false, reported, when it cannot be entered.
bool enterSubdirectory(Program& program) {
    TreeWalkState& walk = program.treeWalk;
    // Polled for every directory entered too, so ESC stops a walk through a
    // tree in which nothing is selected.
    program.sink->poll(program, false);
    const DosError error = program.dos.enterSubdirectory(program.find.name);
    if (error != kNoError) {
        reportUnableToChange(program, program.find.name, program.find.realName, error);
        return false;
    }
    ++walk.walkDepth;
    takeCurrentDirectory(program, walk.walkPath);
    if (!program.settings.noDirectoryNames) {
        printString(program, shownDirectory(program, walk.walkPath));
        printNewline(program);
    }
    runFileList(program);
    return true;
}

// Enumerates the current directory afresh (runFileList has overwritten the
// find record), after a return from below with the first entry that sorts
// after the directory left, and enters the first subdirectory still to
// walk; false when none is left. One that cannot be entered is passed
// over, so its siblings are still walked. Going on after the name, not
// from the name, loses no sibling when the directory left was removed or
// renamed meanwhile, and the host finds the place in its listing without
// reading the entries before it again.
bool descendIntoNext(Program& program) {
    TreeWalkState& walk = program.treeWalk;
    FindRecord& entry = program.find;
    DosError found = walk.resumeAfterLeft ? program.dos.findAfter("*.*", kTreeWalkMask, walk.leftDirectoryName, entry)
                                          : program.dos.findFirst("*.*", kTreeWalkMask, entry);
    walk.resumeAfterLeft = false;
    for (; found == kNoError; found = program.dos.findNext(entry)) {
        if (isWalkable(program) && enterSubdirectory(program)) return true;
    }
    return false;
}

// Goes back up to the parent, remembering the name of the directory left;
// false, reported, when that fails.
bool leaveDirectory(Program& program) {
    TreeWalkState& walk = program.treeWalk;
    takeCurrentDirectory(program, walk.walkPath);
    takeLastComponent(walk.walkPath, walk.leftDirectoryName);
    if (program.dos.changeDirectory("..") != kNoError) {
        reportUnableToChange(program, "..", nullptr, kErrPathNotFound);
        return false;
    }
    walk.resumeAfterLeft = true;
    --walk.walkDepth;
    return true;
}

// The group's drive gets back its directory from before the group.
void returnFromGroup(Program& program) {
    changeToPath(program, program.treeWalk.treeSavedDirectory, NameOrder::Shown);
    program.treeWalk.treeDirectoryChanged = false;
}

// The group's own directory, then the tree below it; afterwards the
// group's drive gets its directory back.
void walkGroup(Program& program) {
    runFileList(program);
    printRootTotal(program);
    program.totals.rootTotal = 0;
    program.sink->poll(program, false);
    walkSubdirectories(program);
    returnFromGroup(program);
}

}  // namespace

bool runTreeWalk(Program& program) {
    const FileList& list = program.fileList;
    const uint16_t count = list.count < kListEntriesMax ? list.count : static_cast<uint16_t>(kListEntriesMax);
    startGroup(program, 0);
    bool groupHasEntry = false;
    bool groupReached = true;
    for (uint16_t i = 0; i < count; ++i) {
        ++program.enumeration.groupCount;
        const char* entry = list.entries[i];
        const bool last = i + 1 == count;
        // An empty entry neither starts nor ends a group.
        if (entry == nullptr && !last) continue;
        if (entry != nullptr) {
            if (!saveGroupDrive(program, entry, !groupHasEntry)) return false;
            // A directory that cannot be made current is reported, and its
            // group is not searched: anywhere else would be a place the
            // user never named, perhaps a whole disk.
            if (!changeToPath(program, entry)) groupReached = false;
            program.treeWalk.treeDirectoryChanged = true;
            groupHasEntry = true;
            if (!last && continuesGroup(list.entries[i + 1])) continue;
        }
        if (groupHasEntry && groupReached) {
            walkGroup(program);
        } else if (groupHasEntry) {
            returnFromGroup(program);
        }
        startGroup(program, static_cast<uint16_t>(i + 1));
        groupHasEntry = false;
        groupReached = true;
    }
    return true;
}

void walkSubdirectories(Program& program) {
    TreeWalkState& walk = program.treeWalk;
    program.totals.rootTotal = 0;
    walk.walkDepth = 0;
    walk.resumeAfterLeft = false;
    for (;;) {
        if (descendIntoNext(program)) continue;
        // A directory directly below the group's own is done, subtree and all.
        if (walk.walkDepth == 1) {
            printRootTotal(program);
            program.totals.rootTotal = 0;
        }
        if (walk.walkDepth == 0) return;
        if (!leaveDirectory(program)) return;
    }
}

}  // namespace qfx
