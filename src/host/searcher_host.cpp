// The refusing host of a searching thread.
#include "host/searcher_host.h"

#include <cstdlib>

namespace qfx {

void RefusingDos::refused() { std::abort(); }

void RefusingScreen::refused() { std::abort(); }

}  // namespace qfx
