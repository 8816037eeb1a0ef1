// Temporary: stands in for the tree walk until it lands.
#include "select/tree_walk.h"

namespace qfx {

bool runTreeWalk(Program&) { return true; }

}  // namespace qfx
