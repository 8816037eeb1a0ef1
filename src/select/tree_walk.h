// The /S run driver: every group of the file list through the directory
// tree below the group's directory, depth first.
#pragma once

#include <cstdint>

namespace qfx {

struct Program;

// Walks every group of the file list. A group's drive that cannot be
// selected ends the whole walk; a group's directory that cannot be made
// current is reported and the group is skipped.
bool runTreeWalk(Program& program);
// Runs the current group in every directory below the current one. A
// subdirectory that cannot be entered is reported and skipped; a failed
// return to the parent is reported and ends the walk of the group.
void walkSubdirectories(Program& program);

}  // namespace qfx
