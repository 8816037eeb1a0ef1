// The vector forms exist only in x86-64 builds; elsewhere every level is
// the scalar one.
#include "scan/scan_kernels.h"

namespace qfx {

// Starts from the scalar defaults and replaces what the level has. The processor is not asked
// here, so the caller must pass a level it runs.
ScanKernels kernelsFor(SimdLevel level) {
    ScanKernels kernels;
    kernels.level = level;
#if defined(__x86_64__)
    // No findAny at this level: the many-string search stays findAnyScalar.
    if (level == SimdLevel::Sse2) {
        kernels.passLines = passLinesSse2;
        kernels.passBlocks = passBlocksSse2;
        kernels.findString = findStringSse2;
        kernels.passLinesToString = passLinesToStringSse2;
        kernels.passBlocksToString = passBlocksToStringSse2;
        kernels.asciiTextEnd = asciiTextEndSse2;
    }
    if (level == SimdLevel::Avx2) {
        kernels.passLines = passLinesAvx2;
        kernels.passBlocks = passBlocksAvx2;
        kernels.findString = findStringAvx2;
        kernels.passLinesToString = passLinesToStringAvx2;
        kernels.passBlocksToString = passBlocksToStringAvx2;
        kernels.asciiTextEnd = asciiTextEndAvx2;
        // Serves 2-byte grams too, which findAnyAvx2 hands on to the scalar scan.
        kernels.findAny = findAnyAvx2;
    }
#endif
    return kernels;
}

}  // namespace qfx
