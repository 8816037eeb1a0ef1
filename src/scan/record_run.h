// What a bulk walk over whole records found: how many it passed, and where
// the first record it did not pass begins.
#pragma once

#include <cstddef>

namespace qfx {

struct RecordRun {
    size_t records = 0;
    size_t resume = 0;
};

}  // namespace qfx
