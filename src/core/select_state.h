// What the file selection keeps in the program: the enumeration of a file
// list group and the tree walk. Types only.
#pragma once

#include <cstdint>

#include "host/types.h"

namespace qfx {

struct EnumState {
    uint16_t groupStart = 0;
    uint16_t groupCount = 0;
    char entryDirectory[kDirTextSize] = {};
    char directoryPart[kDirTextSize] = {};
    uint8_t pathChanges = 0;
};

// Where the walk stands. There is no stack of enumerations: the depth is a
// counter and the way back up is found by the name of the directory left.
struct TreeWalkState {
    // The directory of the group's drive before the walk changed it (of
    // the current drive when the group names none).
    char treeSavedDirectory[kDirTextSize] = {};
    // Set while a group's drive may stand elsewhere; the finish then puts
    // treeSavedDirectory back.
    bool treeDirectoryChanged = false;
    uint16_t walkDepth = 0;
    char walkPath[kDirTextSize] = {};
    char leftDirectoryName[sizeof(FindRecord::name)] = {};
    // The parent's enumeration goes on with the first entry that sorts
    // after leftDirectoryName.
    bool resumeAfterLeft = false;
};

}  // namespace qfx
