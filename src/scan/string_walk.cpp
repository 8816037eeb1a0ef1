// The scalar forms: a search, then a count up to what it found. The
// reference for the vector forms.
#include "scan/string_walk.h"

#include <algorithm>

#include "scan/line_count.h"

namespace qfx {

RecordRun passLinesToStringScalar(const PairFilter& filter, const uint8_t* bytes, size_t from, size_t limit,
                                  size_t dataEnd, size_t longLine) {
    const size_t found = findStringScalar(filter, bytes, from, dataEnd);
    return passLinesScalar(bytes, from, std::min(found, limit), longLine);
}

RecordRun passBlocksToStringScalar(const PairFilter& filter, const TextClasses& classes, const uint8_t* bytes,
                                   size_t from, size_t dataEnd, size_t longRun) {
    return passBlocksWithin(classes, bytes, from, findStringScalar(filter, bytes, from, dataEnd), dataEnd, longRun);
}

}  // namespace qfx
