// The instruction-set levels this processor runs, for tests that compare
// every vector form of a scan with its scalar form; seeded test data and
// the default text bytes.
#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "scan/scan_kernels.h"

namespace qfx::test {

inline std::vector<ScanKernels> vectorLevels() {
    std::vector<ScanKernels> levels;
    for (SimdLevel level : {SimdLevel::Sse2, SimdLevel::Avx2}) {
        if (level <= detectSimdLevel()) levels.push_back(kernelsFor(level));
    }
    return levels;
}

inline const uint8_t* bytesOf(const std::string& text) { return reinterpret_cast<const uint8_t*>(text.data()); }

// Text bytes as the program has them by default.
inline TextClasses defaultClasses() {
    bool text[256] = {};
    for (int ch = 32; ch <= 126; ++ch) text[ch] = true;
    for (int ch : {9, 10, 12, 13}) text[ch] = true;
    TextClasses classes;
    buildTextClasses(classes, text);
    return classes;
}

inline const char* levelName(const ScanKernels& kernels) {
    return kernels.level == SimdLevel::Avx2 ? "avx2" : kernels.level == SimdLevel::Sse2 ? "sse2" : "scalar";
}

// Bytes drawn from `alphabet`, with lines or runs of the lengths that sit
// at the counters' limits mixed in.
inline std::vector<uint8_t> randomBytes(std::mt19937& random, size_t size, const std::string& alphabet) {
    std::vector<uint8_t> bytes(size);
    std::uniform_int_distribution<size_t> pick(0, alphabet.size() - 1);
    for (uint8_t& byte : bytes) byte = static_cast<uint8_t>(alphabet[pick(random)]);
    std::uniform_int_distribution<size_t> where(0, size - 1);
    for (int k = 0; k < 4; ++k) {
        const size_t length = std::vector<size_t>{63, 64, 148, 149, 150, 200}[random() % 6];
        const size_t at = where(random);
        for (size_t i = at; i < at + length && i < size; ++i) bytes[i] = 'x';
    }
    return bytes;
}

}  // namespace qfx::test
