// Cutting a long block as the block extractor does, byte by byte where the
// run holds more than ASCII text.
#include "scan/long_block.h"

#include "scan/utf8_text.h"

namespace qfx {

namespace {

constexpr size_t kMaxBlockLimit = 256;

// The cut of a block whose first `blockLimit` bytes are ASCII text other
// than LF: each byte begins a character.
size_t asciiCut(const bool* keepWhole, const uint8_t* bytes, size_t start, size_t blockLimit) {
    for (size_t k = blockLimit; k-- > 0;) {
        if (!keepWhole[bytes[start + k]]) return start + (k == 0 ? 1 : k);
    }
    return start + blockLimit;
}

// The cut over the characters as they begin; `bytes` up to `dataEnd` tell
// them.
size_t characterCut(const bool* keepWhole, const uint8_t* bytes, size_t start, size_t dataEnd, size_t blockLimit) {
    bool begins[kMaxBlockLimit + 1] = {};
    size_t first = 1;
    size_t lastBegin = 0;
    for (size_t k = 0; k <= blockLimit;) {
        begins[k] = true;
        lastBegin = k;
        if (k == blockLimit) break;
        const int length = utf8SequenceAt(bytes, start + k, dataEnd);
        const size_t step = length > 1 ? static_cast<size_t>(length) : 1;
        if (k == 0) first = step;
        k += step;
    }
    for (size_t k = blockLimit; k-- > 0;) {
        if (!begins[k] || keepWhole[bytes[start + k]]) continue;
        return start + (k == 0 ? first : k);
    }
    return start + lastBegin;
}

}  // namespace

size_t longBlockEnd(const TextClasses& classes, const bool* keepWhole, const uint8_t* bytes, size_t start,
                    size_t asciiEnd, size_t dataEnd, size_t blockLimit) {
    if (blockLimit > kMaxBlockLimit || start + blockLimit > dataEnd) return 0;
    if (asciiEnd >= start + blockLimit) return asciiCut(keepWhole, bytes, start, blockLimit);
    size_t count = 0;
    for (size_t p = start;;) {
        if (p >= dataEnd || bytes[p] == '\n') return 0;
        int step = utf8SequenceAt(bytes, p, dataEnd);
        if (step == kUtf8CutShort) return 0;
        if (step == 0) step = classes.text[bytes[p]] ? 1 : 0;
        // The byte that reaches the limit cuts the block even when it is
        // not text.
        if (count + (step > 1 ? static_cast<size_t>(step) : 1) >= blockLimit) {
            return characterCut(keepWhole, bytes, start, dataEnd, blockLimit);
        }
        if (step == 0) return 0;
        count += static_cast<size_t>(step);
        p += static_cast<size_t>(step);
    }
}

RecordRun passAsciiBlocks(const bool* keepWhole, const uint8_t* bytes, size_t start, size_t asciiEnd, size_t limit,
                          size_t blockLimit) {
    RecordRun run{0, start};
    for (size_t p = start; p + blockLimit <= asciiEnd;) {
        const size_t end = asciiCut(keepWhole, bytes, p, blockLimit);
        if (end > limit) break;
        ++run.records;
        run.resume = end;
        p = end;
    }
    return run;
}

size_t asciiTextEndScalar(const TextClasses& classes, const uint8_t* bytes, size_t from, size_t limit) {
    size_t p = from;
    while (p < limit && bytes[p] < 0x80 && bytes[p] != '\n' && classes.text[bytes[p]]) ++p;
    return p;
}

}  // namespace qfx
