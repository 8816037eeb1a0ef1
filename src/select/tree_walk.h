// The /S run driver: every file specification through whole directory
// trees.
#pragma once

#include "host/types.h"

namespace qfx {

struct Program;

bool runTreeWalk(Program& program);

}  // namespace qfx
