// The vector instruction sets the bulk scans can use, found once at
// start-up; every scan has a scalar form that needs none of them.
#pragma once

#include <cstdint>

namespace qfx {

enum class SimdLevel : uint8_t { Scalar = 0, Sse2 = 1, Avx2 = 2 };

// The best level this processor runs.
SimdLevel detectSimdLevel();
// The level named by "scalar", "sse2" or "avx2" (any case), capped at what
// the processor runs; `fallback` for any other text or none.
SimdLevel chooseSimdLevel(const char* name, SimdLevel fallback);

}  // namespace qfx
