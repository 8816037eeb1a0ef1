/*
 * Picks AVX2 only when BMI, BMI2 and POPCNT come with it; other x86-64 processors get SSE2, which
 * belongs to the base instruction set.
 */
#include "scan/simd_level.h"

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

}  // namespace qfx
