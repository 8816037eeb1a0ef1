// The scalar line counter: the reference the vector forms are tested
// against, and the form used where no vector unit is known.
#include "scan/line_count.h"

namespace qfx {

RecordRun passLinesScalar(const uint8_t* bytes, size_t from, size_t limit, size_t longLine) {
    RecordRun run{0, from};
    for (size_t p = from; p < limit; ++p) {
        if (bytes[p] != '\n') continue;
        if (longLine != 0 && p + 1 - run.resume >= longLine) break;
        ++run.records;
        run.resume = p + 1;
    }
    return run;
}

}  // namespace qfx
