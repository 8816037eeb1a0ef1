// The size totals of the selected files.
#include "select/totals.h"

#include "core/program.h"

namespace qfx {

// 64-bit totals: a Linux tree can hold more than 4 GiB.
void addToTotals(Program& program, uint64_t size) {
    RunTotals& totals = program.totals;
    totals.totalByteCount += size;
    totals.directorySubtotal += size;
    totals.rootTotal += size;
}

}  // namespace qfx
