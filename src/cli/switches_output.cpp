// The switches that shape the output: /H, /J, /N, /O, /P, /T, /? and /#.
#include <cstring>

#include "cli/file_list.h"
#include "cli/switch_handlers.h"
#include "cli/switches.h"
#include "core/program.h"
#include "output/attributes.h"
#include "output/output_channel.h"
#include "output/paging.h"
#include "output/render.h"
#include "select/paths.h"

namespace qfx {

namespace {

constexpr uint8_t kDefaultNumberWidth = 5;

// Page lengths and widths are kept in 8 bits: a larger number gives the
// largest one rather than wrapping to a small one.
uint8_t clampToByte(uint32_t number) { return number > UINT8_MAX ? UINT8_MAX : static_cast<uint8_t>(number); }

// /H with a value: N, R, B or BL name a style; two other characters are
// the brackets written around each match; a lone one changes nothing.
void takeHighlightValue(RunSettings& settings, const char* value, size_t length) {
    const char second = length > 1 ? value[1] : '\0';
    switch (value[0]) {
        case 'N': settings.highlightStyle = HighlightStyle::None; return;
        case 'R': settings.highlightStyle = HighlightStyle::Reverse; return;
        case 'B': settings.highlightStyle = second == 'L' ? HighlightStyle::Blink : HighlightStyle::Bold; return;
        default:
            if (length < 2) return;
            settings.bracketOpen = static_cast<uint8_t>(value[0]);
            settings.bracketClose = static_cast<uint8_t>(second);
            return;
    }
}

}  // namespace

bool takeOutputFile(Program& program, const char* value, size_t length) {
    static const char kDefaultOutputName[] = "QFX.OUT";
    RunSettings& settings = program.settings;
    if (value == nullptr || length == 0) {
        value = kDefaultOutputName;
        length = sizeof kDefaultOutputName - 1;
    }
    char path[kTypedPathSize] = {};
    // No file has a longer path; the host would refuse it as well.
    if (length >= sizeof path) return outputOpenFailed(program, kErrPathNotFound);
    std::memcpy(path, value, length);
    if (path[0] != '/') upperCaseDriveAndName(path, length);
    recordFileLocation(program, path, length, settings.outputName, settings.outputDirectory);
    return openOutputFile(program, path);
}

bool handleHighlight(Program& program, const char* word, size_t length, char) {
    RunSettings& settings = program.settings;
    settings.bracketOpen = 0;
    settings.bracketClose = 0;
    settings.highlightStyle = HighlightStyle::Bold;
    const char* value = nullptr;
    size_t valueLength = 0;
    if (switchValue(word, length, value, valueLength)) takeHighlightValue(settings, value, valueLength);
    setupAttributes(program);
    return true;
}

bool handleJustMatches(Program& program, const char*, size_t, char) {
    program.settings.justMatches = true;
    return true;
}

bool handleNames(Program& program, const char*, size_t, char) {
    program.settings.namesForNonMatches = true;
    return true;
}

bool handleOutput(Program& program, const char* word, size_t length, char) {
    // A second /O (the command line's after the variable's) replaces the
    // first: its file is closed, not left open.
    closeOutputFile(program);
    const char* value = nullptr;
    size_t valueLength = 0;
    if (linuxPathValue(program, word, length, value, valueLength)) return takeOutputFile(program, value, valueLength);
    if (!typedSwitchValue(program, word, length, value, valueLength)) return takeOutputFile(program, nullptr, 0);
    return takeOutputFile(program, value, valueLength);
}

bool handlePause(Program& program, const char* word, size_t length, char) {
    RunSettings& settings = program.settings;
    uint16_t lines = 0;
    settings.pageFollowsScreen = !switchNumber16(word, length, lines);
    if (settings.pageFollowsScreen) {
        followScreenRows(program);
    } else {
        settings.pageLength = clampToByte(lines);
    }
    return true;
}

bool handleTotals(Program& program, const char*, size_t, char) {
    program.settings.totalsOnly = true;
    return true;
}

bool handleHelp(Program& program, const char*, size_t, char) {
    RunSettings& settings = program.settings;
    settings.pageFollowsScreen = true;
    followScreenRows(program);
    settings.documentationRequested = true;
    return false;  // ends the parse: the driver shows the usage screen and the documentation
}

bool handleLineNumbers(Program& program, const char* word, size_t length, char next) {
    RunSettings& settings = program.settings;
    settings.highlightLineNumbers = next == 'H';
    settings.lineNumbers = true;
    uint16_t width = 0;
    settings.lineNumberWidth = switchNumber16(word, length, width) ? clampToByte(width) : kDefaultNumberWidth;
    return true;
}

}  // namespace qfx
