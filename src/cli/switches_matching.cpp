// The switches that choose how strings are matched: /C, /D, /E, /L and
// the combination modes of /M (which also leads to /MIN and /MAX).
#include "cli/refusals.h"
#include "cli/switch_handlers.h"
#include "cli/switches.h"
#include "core/match_state.h"
#include "core/program.h"
#include "search/matchers.h"

namespace qfx {

namespace {

// The mode a /M value names by its first one or two characters.
bool modeNamed(const char* value, size_t length, CombineMode& mode) {
    const char second = length > 1 ? value[1] : '\0';
    switch (value[0]) {
        case 'O': mode = CombineMode::Or; return true;
        case 'A': mode = CombineMode::And; return true;
        case 'N':
            if (second == 'O') {
                mode = CombineMode::Nor;
                return true;
            }
            if (second == 'A') {
                mode = CombineMode::Nand;
                return true;
            }
            return false;
        default: return false;
    }
}

}  // namespace

bool handleColumn(Program& program, const char* word, size_t length, char) {
    uint16_t column = 0;
    const bool given = switchNumber16(word, length, column) && column != 0;
    program.settings.searchColumn = given ? column : 1;
    return true;
}

bool handleDelimiter(Program& program, const char* word, size_t length, char) {
    // No value rule here: "/D=" makes "=" the delimiter.
    program.settings.listDelimiter = length > 2 ? static_cast<uint8_t>(word[2]) : ' ';
    return true;
}

bool handleExact(Program& program, const char*, size_t, char) {
    program.settings.foldCase = false;
    program.setFolding(false);
    return true;
}

bool handleWild(Program& program, const char* word, size_t length, char) {
    RunSettings& settings = program.settings;
    settings.wildSearch = true;
    settings.recordMatcher = matchWild;
    settings.innerMatcher = matchWild;
    settings.wildMany = '*';
    settings.wildOne = '?';
    if (length == 2) return true;
    const char* value = nullptr;
    size_t valueLength = 0;
    if (!switchValue(word, length, value, valueLength))
        return refuseSwitch(program, "the wildcards expected, as /L:*?");
    settings.wildMany = static_cast<uint8_t>(value[0]);
    // With one character no character stands for exactly one.
    settings.wildOne = valueLength > 1 ? static_cast<uint8_t>(value[1]) : 0;
    return true;
}

bool handleMode(Program& program, const char* word, size_t length, char next) {
    if (next == 'A') return handleMaximum(program, word, length, next);
    if (next == 'I') return handleMinimum(program, word, length, next);
    RunSettings& settings = program.settings;
    settings.combineMode = CombineMode::Or;
    const char* value = nullptr;
    size_t valueLength = 0;
    if (!switchValue(word, length, value, valueLength)) return true;
    CombineMode mode = CombineMode::Or;
    if (!modeNamed(value, valueLength, mode)) return refuseSwitch(program, "OR, AND, NOR or NAND expected");
    settings.combineMode = mode;
    return true;
}

}  // namespace qfx
