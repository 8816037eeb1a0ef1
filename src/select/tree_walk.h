// The /S run driver: every group of the file list through the directory
// tree below the group's directory, depth first.
#pragma once

#include <cstdint>

#include "host/types.h"

namespace qfx {

struct Program;

// Where the walk stands. There is no stack of enumerations: the depth is a
// counter and the way back up is found by the name of the directory left.
struct TreeWalkState {
    // The directory of the group's drive before the walk changed it (of
    // the current drive when the group names none).
    char treeSavedDirectory[kDirTextSize] = {};
    // Set while a group's drive may stand elsewhere; the finish then puts
    // treeSavedDirectory back.
    bool treeDirectoryChanged = false;
    uint8_t walkDepth = 0;
    char walkPath[kDirTextSize] = {};
    char leftDirectoryName[sizeof(FindRecord::name)] = {};
    // The parent's enumeration skips entries up to and including
    // leftDirectoryName.
    bool resumeAfterLeft = false;
};

// Walks every group of the file list. A group's drive that cannot be
// selected ends the whole walk; a group's directory that cannot be made
// current is reported and the group is skipped.
bool runTreeWalk(Program& program);
// Runs the current group in every directory below the current one. A
// subdirectory that cannot be entered is reported and skipped; a failed
// return to the parent is reported and ends the walk of the group.
void walkSubdirectories(Program& program);

}  // namespace qfx
