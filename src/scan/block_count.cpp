// The scalar block counter, which takes the blocks one by one as the
// extractor does: the reference for the vector forms.
#include "scan/block_count.h"

#include "scan/utf8_text.h"

namespace qfx {

// Puts a 256-entry map of text bytes into three forms: a plain array, nibble tables and ranges.
// The scalar pass reads just the array: it skips to a text byte, follows the block to its end, and
// moves `resume` on only once a block has ended.
void buildTextClasses(TextClasses& classes, const bool* textByte) {
    classes = TextClasses{};
    classes.rangesFit = true;
    for (int ch = 0; ch < 256; ++ch) {
        const bool text = textByte[ch];
        classes.text[ch] = text;
        if (!text) continue;
        uint8_t* row = ch < 128 ? classes.nibbleLow : classes.nibbleHigh;
        // Byte 0x41 sets bit 4 of nibbleLow[1].
        row[ch & 15] = static_cast<uint8_t>(row[ch & 15] | 1u << ((ch >> 4) & 7));
        const bool extends = ch > 0 && textByte[ch - 1] && classes.rangeCount != 0;
        if (extends) {
            ++classes.rangeSpan[classes.rangeCount - 1];
            continue;
        }
        // From here on the ranges must not be used: further bytes of this ninth run widen the
        // eighth span.
        if (classes.rangeCount == TextClasses::kMaxRanges) {
            classes.rangesFit = false;
            continue;
        }
        classes.rangeStart[classes.rangeCount] = static_cast<uint8_t>(ch);
        classes.rangeSpan[classes.rangeCount] = 0;
        ++classes.rangeCount;
    }
}

namespace {

// The bytes the text at p takes (a UTF-8 sequence, or one text byte), 0
// for a byte that is not text, kUtf8CutShort when that cannot be told.
int textAt(const TextClasses& classes, const uint8_t* bytes, size_t p, size_t horizon) {
    const int length = utf8SequenceAt(bytes, p, horizon);
    if (length != 0) return length;
    return classes.text[bytes[p]] ? 1 : 0;
}

}  // namespace

RecordRun passBlocksWithin(const TextClasses& classes, const uint8_t* bytes, size_t from, size_t limit, size_t horizon,
                           size_t longRun) {
    RecordRun run{0, from};
    size_t p = from;
    for (;;) {
        for (;; ++p) {
            if (p >= limit) return run;
            const int step = textAt(classes, bytes, p, horizon);
            if (step == kUtf8CutShort) return run;
            if (step != 0) break;
        }
        size_t count = 0;
        for (;;) {
            if (p >= limit) return run;
            if (bytes[p] == '\n') {
                ++p;
                break;
            }
            const int step = textAt(classes, bytes, p, horizon);
            if (step == kUtf8CutShort) return run;
            if (step == 0) break;
            count += static_cast<size_t>(step);
            if (count >= longRun) return run;
            p += static_cast<size_t>(step);
        }
        ++run.records;
        run.resume = p;
    }
}

RecordRun passBlocksScalar(const TextClasses& classes, const uint8_t* bytes, size_t from, size_t limit,
                           size_t longRun) {
    return passBlocksWithin(classes, bytes, from, limit, limit, longRun);
}

}  // namespace qfx
