// The file filters: which directory entries are listed or searched.
#include "select/filters.h"

#include "driver/program.h"

namespace qfx {

namespace {

enum LetterSlot : uint8_t { kLetterHidden, kLetterSystem, kLetterArchive, kLetterReadOnly, kLetterEverything };

}  // namespace

bool attributeTest(const Program& program) {
    const RunSettings& settings = program.settings;
    const uint8_t attributes = program.find.attributes;
    if (settings.attributeMask == 0) return (attributes & (kAttrHidden | kAttrSystem)) == 0;
    if (settings.attributeLetters[kLetterEverything] != 0) return true;
    for (int slot = kLetterHidden; slot <= kLetterReadOnly; ++slot) {
        const uint8_t bit = settings.attributeLetters[slot];
        if (bit != 0 && (attributes & bit) == 0) return false;
    }
    return true;
}

bool acceptFile(Program& program) { return attributeTest(program); }

}  // namespace qfx
