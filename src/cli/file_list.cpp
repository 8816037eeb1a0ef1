// The file list and the /X exclude list: a copy of the text, cut at its
// commas into entries, with the limits of 256 characters and 64 entries.
#include "cli/file_list.h"

#include <cstring>

#include "cli/messages.h"
#include "cli/refusals.h"
#include "core/program.h"
#include "host/ascii.h"

namespace qfx {

namespace {

// The file-name part of an entry: after its last "\", or, when it has
// none, after its first ":".
char* namePart(char* entry) {
    char* backslash = std::strrchr(entry, '\\');
    if (backslash != nullptr) return backslash + 1;
    char* colon = std::strchr(entry, ':');
    return colon != nullptr ? colon + 1 : entry;
}

void recordEntry(FileList& list, char* entry, bool nameOnly) {
    if (nameOnly) entry = namePart(entry);
    if (list.count < kListEntriesMax) list.entries[list.count] = *entry != '\0' ? entry : nullptr;
    ++list.count;
}

// Each entry of a file list.
void upperCaseDrivesAndNames(char* list, size_t length) {
    size_t entryStart = 0;
    for (size_t i = 0; i <= length; ++i) {
        if (i < length && list[i] != ',') continue;
        upperCaseDriveAndName(list + entryStart, i - entryStart);
        entryStart = i + 1;
    }
}

}  // namespace

void upperCaseDriveAndName(char* path, size_t length) {
    const bool hasDrive = length >= 2 && path[1] == ':';
    size_t name = hasDrive ? 2 : 0;
    for (size_t i = name; i < length; ++i) {
        if (path[i] == '\\' || path[i] == '/') name = i + 1;
    }
    if (hasDrive) path[0] = upperAscii(path[0]);
    for (size_t i = name; i < length; ++i) path[i] = upperAscii(path[i]);
}

bool hasNonEmptyEntry(const FileList& list) {
    const size_t kept = list.count < kListEntriesMax ? list.count : kListEntriesMax;
    for (size_t i = 0; i < kept; ++i) {
        if (list.entries[i] != nullptr) return true;
    }
    return false;
}

void splitList(FileList& list, const char* text, size_t length, bool nameOnly) {
    if (length > kListTextMax) length = kListTextMax;  // callers refuse longer lists first
    list.count = 0;
    std::memcpy(list.text, text, length);
    list.text[length] = '\0';
    // Linux paths: "/" separates directories as "\" does.
    for (size_t i = 0; i < length; ++i) {
        if (list.text[i] == '/') list.text[i] = '\\';
    }
    size_t entryStart = (length > 0 && list.text[0] == ',') ? 1 : 0;
    for (size_t i = entryStart; i < length; ++i) {
        if (list.text[i] != ',') continue;
        list.text[i] = '\0';
        recordEntry(list, list.text + entryStart, nameOnly);
        entryStart = i + 1;
    }
    recordEntry(list, list.text + entryStart, nameOnly);
}

bool takeFileList(Program& program, const char* text, size_t length) {
    if (length > kListTextMax) {
        program.settings.pendingMessage = kFileListTooLongMessage;
        return false;
    }
    char list[kListTextMax + 1];
    std::memcpy(list, text, length);
    upperCaseDrivesAndNames(list, length);
    splitList(program.fileList, list, length, false);
    if (program.fileList.count > kListEntriesMax) {
        program.settings.pendingMessage = kTooManyFilesMessage;
        return false;
    }
    if (hasNonEmptyEntry(program.fileList)) return true;
    program.settings.refusalReason = "no file name";
    return false;
}

}  // namespace qfx
