// Drive and directory changes for the entries of the file list, the entry
// drive's saved directory, and the check of directory-entry names.
#include "select/paths.h"

#include <cstring>

#include "core/program.h"
#include "host/dos_path.h"
#include "output/output_channel.h"

namespace qfx {

namespace {

// The drive part is the text up to and including the first ":".
bool hasDrivePart(const char* path) { return std::strchr(path, ':') != nullptr; }

// Selects the drive named by the path's first character; the selection
// failed when the host's current drive is another one afterwards.
bool selectEntryDrive(Program& program, const char* path) {
    const char letter = path[0];
    program.dos.selectDrive(letter);
    if (program.dos.currentDrive() == upperAscii(letter)) return true;
    char message[] = "%QFX-ERR-changing to drive  :";
    message[sizeof message - 3] = letter;
    writeScreen(program, message);
    writeScreenNewline(program);
    return false;
}

bool reportPathFailure(Program& program, const char* path) {
    writeScreen(program, "%QFX-ERR-changing paths \"");
    writeScreen(program, path);
    writeScreenNewline(program);
    return false;
}

void currentDirectoryText(Program& program, char* out) {
    if (!program.dos.currentDirectory(0, out)) out[0] = '\0';
}

// The name part of a typed path: after the last backslash or colon.
const char* namePart(const char* path, size_t length) {
    size_t start = 0;
    for (size_t i = 0; i < length; ++i) {
        if (path[i] == '\\' || path[i] == ':') start = i + 1;
    }
    return path + start;
}

void copyText(char* into, size_t size, const char* from, size_t length) {
    if (length >= size) length = size - 1;
    std::memcpy(into, from, length);
    into[length] = '\0';
}

}  // namespace

void recordFileLocation(Program& program, const char* path, size_t length, char* name, char* directory) {
    if (length > 0 && path[0] == '/') {
        // A Linux path names no DOS directory the walk could stand in: the
        // host tells the file by what it is (isSameFile).
        const char* lastSlash = std::strrchr(path, '/');
        copyText(name, kTypedNameSize, lastSlash + 1, length - static_cast<size_t>(lastSlash + 1 - path));
        directory[0] = '\0';
        return;
    }
    const char* namePosition = namePart(path, length);
    const size_t prefix = static_cast<size_t>(namePosition - path);
    copyText(name, kTypedNameSize, namePosition, length - prefix);
    char before[kDirTextSize] = {};
    char driveBefore[kDirTextSize] = {};
    program.dos.currentDirectory(0, before);
    const bool hasDrive = prefix >= 2 && path[1] == ':';
    if (hasDrive) program.dos.currentDirectory(path[0], driveBefore);
    if (prefix == 0) {
        std::memcpy(directory, before, kDirTextSize);
        return;
    }
    char target[kDirTextSize + 2] = {};
    copyText(target, sizeof target, path, prefix);
    changeToPath(program, target);
    if (!program.dos.currentDirectory(0, directory)) directory[0] = '\0';
    if (hasDrive && driveBefore[0] != '\0') changeToPath(program, driveBefore, NameOrder::Shown);
    changeToPath(program, before, NameOrder::Shown);
}

const char* fileNamePart(const char* entry) {
    const char* lastBackslash = std::strrchr(entry, '\\');
    if (lastBackslash != nullptr) return lastBackslash + 1;
    const char* colon = std::strchr(entry, ':');
    return colon != nullptr ? colon + 1 : entry;
}

// A directory part longer than the 67 characters of a directory text is
// refused like a directory that cannot be entered.
bool changeToPath(Program& program, const char* path, NameOrder order) {
    EnumState& state = program.enumeration;
    state.pathChanges = 0;
    if (hasDrivePart(path)) {
        if (!selectEntryDrive(program, path)) return false;
        ++state.pathChanges;
    }
    const char* lastBackslash = std::strrchr(path, '\\');
    if (lastBackslash == nullptr) return true;

    const auto partLength = static_cast<size_t>(lastBackslash - path) + 1;
    if (partLength > kMaxDirText) return reportPathFailure(program, path);
    std::memcpy(state.directoryPart, path, partLength);
    state.directoryPart[partLength] = '\0';
    char* directory = state.directoryPart;
    const char* colon = std::strchr(path, ':');
    if (colon != nullptr && colon < lastBackslash) directory += colon - path + 1;
    // SUB\ changes to SUB, \ to the root.
    const size_t length = std::strlen(directory);
    if (length > 1) directory[length - 1] = '\0';
    if (program.dos.changeDirectory(directory, order) != kNoError) return reportPathFailure(program, path);
    ++state.pathChanges;
    return true;
}

bool saveEntryDrive(Program& program, const char* entry) {
    if (!hasDrivePart(entry)) return true;
    if (!selectEntryDrive(program, entry)) return false;
    currentDirectoryText(program, program.enumeration.entryDirectory);
    return true;
}

// Empty names, names starting with "." and names holding a character
// outside the valid set are reported (directory and message) and refused.
bool checkEntryName(Program& program) {
    const FindRecord& entry = program.find;
    bool valid = entry.name[0] != '\0' && entry.name[0] != '.';
    for (const char* p = entry.name; valid && *p != '\0'; ++p) {
        valid = *p == '.' || isValidNameChar(static_cast<uint8_t>(*p));
    }
    if (valid) return true;

    char directory[kDirTextSize] = {};
    currentDirectoryText(program, directory);
    printString(program, directory);
    printNewline(program);
    const bool isDirectory = (entry.attributes & kAttrDirectory) != 0;
    printString(program, isDirectory ? "%QFX-ERR-Invalid directory name '" : "%QFX-ERR-Invalid file name '");
    printString(program, entry.name);
    printString(program, "'");
    printNewline(program);
    return false;
}

}  // namespace qfx
