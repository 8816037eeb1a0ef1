// The file filters: which directory entries are listed or searched.
#include "select/filters.h"

#include "driver/program.h"
#include "select/wildcard.h"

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

bool sizeTest(const Program& program) {
    const RunSettings& settings = program.settings;
    const uint64_t size = program.find.size;
    if (settings.minSizeGiven && size < settings.minSize) return false;
    if (settings.maxSizeGiven && size > settings.maxSize) return false;
    return true;
}

bool acceptFile(Program& program) {
    if (!attributeTest(program)) return false;
    const RunSettings& settings = program.settings;
    const bool sizeLimited = settings.minSizeGiven || settings.maxSizeGiven;
    return !sizeLimited || sizeTest(program);
}

bool excludeTest(Program& program) {
    if (!program.settings.excludeListActive) return false;
    const FileList& list = program.excludeList;
    const size_t kept = list.count < kListEntriesMax ? list.count : kListEntriesMax;
    for (size_t i = 0; i < kept; ++i) {
        const char* entry = list.entries[i];
        if (entry != nullptr && matchFileName(program, entry, program.find.name, false)) return true;
    }
    return false;
}

}  // namespace qfx
