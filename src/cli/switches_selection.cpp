// The switches that choose which files are taken: /F, /I, /MIN, /MAX, /S,
// /U and /X.
#include "cli/file_list.h"
#include "cli/messages.h"
#include "cli/refusals.h"
#include "cli/switch_handlers.h"
#include "cli/switches.h"
#include "core/program.h"
#include "host/ascii.h"
#include "select/tree_walk.h"

namespace qfx {

namespace {

// Turns each file-choosing switch into fields of the program's settings, and for the exclude
// switch into the program's exclude list as well. Handlers get the whole switch word, its length
// and sometimes the character after the switch letter, and read a value through shared helpers. A
// handler returns true once its settings stand; a bad value leaves a pending message or goes
// through refuseSwitch. Settings last between calls, so a repeated switch works on what the
// earlier one left.
constexpr uint8_t kEverythingMask = kAttrReadOnly | kAttrHidden | kAttrSystem | kAttrArchive;

// /F's S and R: subtotals per directory, totals per top directory.
void takeListingLetter(RunSettings& settings, char letter) {
    // Letters other than S and R are passed over without a refusal.
    if (letter == 'S') {
        settings.subdirectorySubtotals = true;
        settings.noDirectoryNames = true;
    } else if (letter == 'R') {
        settings.rootTotals = true;
        settings.noDirectoryNames = true;
    }
}

// /MIN and /MAX: no value changes nothing; a value must start with digits.
bool takeSizeLimit(Program& program, const char* word, size_t length, uint64_t& size, bool& given,
                   const char* badSyntax) {
    const char* value = nullptr;
    size_t valueLength = 0;
    if (!switchValue(word, length, value, valueLength)) return true;
    uint64_t number = 0;
    if (!number64(value, valueLength, number)) {
        program.settings.pendingMessage = badSyntax;
        return false;
    }
    // Written only once the number has parsed, so a refused value leaves an earlier limit in
    // place. A value of 0 also counts as given.
    size = number;
    given = true;
    return true;
}

}  // namespace

bool handleFilesOnly(Program& program, const char* word, size_t length, char) {
    RunSettings& settings = program.settings;
    settings.filesOnly = true;
    program.strings.stringCount = 1;
    if (length > 2) takeListingLetter(settings, word[2]);
    // A second letter counts only in a word of exactly four characters: /FSR takes S and R, while
    // a longer word takes just its first letter.
    if (length == 4) takeListingLetter(settings, word[3]);
    return true;
}

bool handleAttributes(Program& program, const char* word, size_t length, char) {
    RunSettings& settings = program.settings;
    // Cleared first, so a second /I replaces the earlier choice instead of adding to it.
    settings.attributeMask = 0;
    for (uint8_t& letter : settings.attributeLetters) letter = 0;
    const char* value = nullptr;
    size_t valueLength = 0;
    if (!switchValue(word, length, value, valueLength)) return true;  // normal files only
    uint8_t mask = 0;
    for (size_t i = 0; i < valueLength; ++i) {
        switch (value[i]) {
            case 'A':
                settings.attributeLetter(AttributeLetter::Archive) = kAttrArchive;
                mask |= kAttrArchive;
                break;
            case 'H':
                settings.attributeLetter(AttributeLetter::Hidden) = kAttrHidden;
                mask |= kAttrHidden;
                break;
            case 'S':
                settings.attributeLetter(AttributeLetter::System) = kAttrSystem;
                mask |= kAttrSystem;
                break;
            case 'R':
                settings.attributeLetter(AttributeLetter::ReadOnly) = kAttrReadOnly;
                mask |= kAttrReadOnly;
                break;
            case 'E':
                settings.attributeLetter(AttributeLetter::Everything) = 1;
                // Plain assignment loses nothing, as this mask holds the bits of all four other
                // letters: AE and EA give the same mask.
                mask = kEverythingMask;
                break;
            default: break;
        }
    }
    settings.attributeMask = mask;
    return true;
}

bool handleMinimum(Program& program, const char* word, size_t length, char) {
    RunSettings& settings = program.settings;
    return takeSizeLimit(program, word, length, settings.minSize, settings.minSizeGiven, kBadMinMessage);
}

bool handleMaximum(Program& program, const char* word, size_t length, char) {
    RunSettings& settings = program.settings;
    return takeSizeLimit(program, word, length, settings.maxSize, settings.maxSizeGiven, kBadMaxMessage);
}

bool handleSubdirectories(Program& program, const char* word, size_t length, char next) {
    // Handed over before any setting changes, so /SI does not turn on the subdirectory walk here.
    if (next == 'I') return handleSince(program, word, length, next);
    RunSettings& settings = program.settings;
    settings.runDriver = runTreeWalk;
    settings.searchSubdirectories = true;
    if (next == 'N') settings.noDirectoryNames = true;
    return true;
}

bool handleDosWildcards(Program& program, const char*, size_t, char) {
    program.settings.dosWildcards = true;
    return true;
}

bool handleExclude(Program& program, const char* word, size_t length, char) {
    RunSettings& settings = program.settings;
    // Both flags fall first: a bare /X then sets only excludeBinary, an accepted list only
    // excludeListActive, and a refused one neither.
    settings.excludeListActive = false;
    settings.excludeBinary = false;
    const char* value = nullptr;
    size_t valueLength = 0;
    // Names compare without regard to case: a Linux path's are upper-cased
    // as the rest of the word is.
    char linuxPaths[kListTextMax + 1] = {};
    if (linuxPathValue(program, word, length, value, valueLength)) {
        // The copy stops at 256 characters, keeping the final zero, but valueLength stays whole: a
        // 300-character value is still refused below.
        for (size_t i = 0; i < valueLength && i < kListTextMax; ++i) linuxPaths[i] = upperAscii(value[i]);
        value = linuxPaths;
    } else if (!switchValue(word, length, value, valueLength)) {
        settings.excludeBinary = true;
        return true;
    }
    if (valueLength > kListTextMax) {
        settings.pendingMessage = kExcludeListTooLongMessage;
        return false;
    }
    splitList(program.excludeList, value, valueLength, true);
    // The count includes entries beyond the 64 kept, so a 65th is noticed here.
    if (program.excludeList.count > kListEntriesMax) {
        settings.pendingMessage = kTooManyExcludesMessage;
        return false;
    }
    // A value of commas alone splits into null entries only and is refused.
    if (!hasNonEmptyEntry(program.excludeList)) return refuseSwitch(program, "no file name");
    settings.excludeListActive = true;
    return true;
}

}  // namespace qfx
