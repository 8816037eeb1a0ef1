// What a bulk walk over whole records found: how many it passed, and where
// the first record it did not pass begins.
#pragma once

#include <cstddef>
#include <cstdint>

namespace qfx {

struct RecordRun {
    size_t records = 0;
    size_t resume = 0;
    // A walk to a string: where the string first occurs at or after the
    // walk's start, when the walk found it (SIZE_MAX otherwise).
    size_t found = SIZE_MAX;
};

}  // namespace qfx
