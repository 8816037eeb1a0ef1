// Short ways for host tests to ask a DosServices what it shows.
#pragma once

#include <string>
#include <vector>

#include "host/dos_services.h"

namespace qfx::test {

// The names find-first and find-next return, in their order.
inline std::vector<std::string> foundNames(DosServices& dos, const char* pattern, uint8_t mask) {
    std::vector<std::string> names;
    FindRecord record;
    for (DosError e = dos.findFirst(pattern, mask, record); e == kNoError; e = dos.findNext(record)) {
        names.emplace_back(record.name);
    }
    return names;
}

// The current directory text of a drive (0: the current one), or "(none)".
inline std::string currentText(DosServices& dos, char drive = 0) {
    char text[kDirTextSize];
    return dos.currentDirectory(drive, text) ? std::string(text) : std::string("(none)");
}

// A file's whole content, read in small pieces, or "(unopened)".
inline std::string readWhole(DosServices& dos, const char* path) {
    FileHandle h = kNoHandle;
    if (dos.openForReading(path, h) != kNoError) return "(unopened)";
    std::string content;
    char chunk[3];
    size_t got = 0;
    while (dos.read(h, chunk, sizeof chunk, got) == kNoError && got > 0) content.append(chunk, got);
    dos.close(h);
    return content;
}

}  // namespace qfx::test
