#include "scan/simd_level.h"

#include <strings.h>

namespace qfx {

SimdLevel detectSimdLevel() {
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
    __builtin_cpu_init();
    const bool avx2 = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi") &&
                      __builtin_cpu_supports("bmi2") && __builtin_cpu_supports("popcnt");
    return avx2 ? SimdLevel::Avx2 : SimdLevel::Sse2;
#else
    return SimdLevel::Scalar;
#endif
}

SimdLevel chooseSimdLevel(const char* name, SimdLevel fallback) {
    if (name == nullptr) return fallback;
    SimdLevel wanted = fallback;
    if (strcasecmp(name, "scalar") == 0) wanted = SimdLevel::Scalar;
    if (strcasecmp(name, "sse2") == 0) wanted = SimdLevel::Sse2;
    if (strcasecmp(name, "avx2") == 0) wanted = SimdLevel::Avx2;
    const SimdLevel best = detectSimdLevel();
    return wanted > best ? best : wanted;
}

}  // namespace qfx
