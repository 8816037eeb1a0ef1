// The vector instruction sets the bulk scans can use, found once at
// start-up; every scan has a scalar form that needs none of them.
#pragma once

#include <cstdint>

namespace qfx {

enum class SimdLevel : uint8_t { Scalar = 0, Sse2 = 1, Avx2 = 2 };

// The best level this processor runs.
SimdLevel detectSimdLevel();

}  // namespace qfx
