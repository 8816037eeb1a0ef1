// The file filters: which directory entries are listed or searched.
#include "select/filters.h"

#include "cli/date_switches.h"
#include "driver/program.h"
#include "select/wildcard.h"

namespace qfx {

namespace {

enum LetterSlot : uint8_t { kLetterHidden, kLetterSystem, kLetterArchive, kLetterReadOnly, kLetterEverything };

// The entry's packed date and time as the date limits count them.
uint16_t fileDay(const FindRecord& find) {
    return toDayNumber(1980u + (find.date >> 9), (find.date >> 5) & 15u, find.date & 31u);
}
uint32_t fileTimeOfDay(const FindRecord& find) {
    return toHundredths(find.time >> 11, (find.time >> 5) & 63u, 2u * (find.time & 31u), 0);
}

bool isTimeLimit(const DateTimeLimit& limit) { return limit.limitKind == LimitKind::TimeOfDay; }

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

bool sinceTest(const Program& program) {
    const DateTimeLimit& limit = program.settings.sinceLimit;
    if (!limit.limitActive) return true;
    if (isTimeLimit(limit) && fileTimeOfDay(program.find) <= limit.timeOfDay) return false;
    return fileDay(program.find) >= limit.dayNumber;
}

bool beforeTest(const Program& program) {
    const DateTimeLimit& limit = program.settings.beforeLimit;
    if (!limit.limitActive) return true;
    if (limit.beforeFirstDay) return false;
    if (isTimeLimit(limit) && fileTimeOfDay(program.find) >= limit.timeOfDay) return false;
    return fileDay(program.find) <= limit.dayNumber;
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
    if (!sinceTest(program) || !beforeTest(program)) return false;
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
