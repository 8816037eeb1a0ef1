// The switches that choose how files are cut into records: /A, /B, /G, /K
// and the windows of /W, /WP and /WR.
#include "cli/refusals.h"
#include "cli/switch_handlers.h"
#include "cli/switches.h"
#include "core/program.h"
#include "search/extractors.h"

namespace qfx {

namespace {

constexpr uint16_t kDefaultMaxLine = 134;
constexpr uint16_t kDefaultWindow = 2;
constexpr uint16_t kDefaultGroupLines = 5;
constexpr uint16_t kMaxWindow = 32;
constexpr char kTooManyLines[] = "at most 32 lines";
constexpr char kNoLineCount[] = "a number of lines expected";

void installExtractor(Program& program, Extractor extractor) {
    program.settings.configuredExtractor = extractor;
    program.activeExtractor = extractor;
}

// A window count: a valid number of at most 32. Null when it is one,
// otherwise why it is not.
const char* windowCountProblem(const char* text, size_t length, uint16_t& out) {
    if (!number16(text, length, out)) return kNoLineCount;
    return out <= kMaxWindow ? nullptr : kTooManyLines;
}

// /WR: records of several lines, 5 unless the value gives a number.
bool takeLineGroups(Program& program, const char* word, size_t length) {
    uint16_t lines = kDefaultGroupLines;
    uint16_t number = 0;
    if (length > 3 && switchNumber16(word, length, number)) {
        if (number > kMaxWindow) return refuseSwitch(program, kTooManyLines);
        lines = number;
    }
    RunSettings& settings = program.settings;
    settings.longLinesStayText = true;
    settings.suppressLineNumbers = false;
    settings.windowBefore = lines;
    settings.windowAfter = 0;
    installExtractor(program, extractLineGroup);
    return true;
}

// The value of /W starts after its first ":", or after its first "=" when
// it has no ":"; null when it has neither.
const char* windowValue(const char* word, size_t length) {
    for (size_t i = 2; i < length; ++i) {
        if (word[i] == ':') return word + i + 1;
    }
    for (size_t i = 2; i < length; ++i) {
        if (word[i] == '=') return word + i + 1;
    }
    return nullptr;
}

// /W: lines before and after each match. A value with one number gives
// the same count after as before.
bool takeContextWindow(Program& program, const char* word, size_t length) {
    uint16_t before = kDefaultWindow;
    uint16_t after = kDefaultWindow;
    const char* value = windowValue(word, length);
    if (value != nullptr) {
        ArgumentTokenizer& tokenizer = program.tokenizer;
        tokenizer.setMode(TokenizerMode::WindowValue);
        tokenizer.setSource(value);
        const char* token = nullptr;
        size_t tokenLength = 0;
        if (!tokenizer.nextToken(token, tokenLength)) return refuseSwitch(program, kNoLineCount);
        if (const char* problem = windowCountProblem(token, tokenLength, before)) return refuseSwitch(program, problem);
        after = before;
        if (tokenizer.nextToken(token, tokenLength)) {
            if (const char* problem = windowCountProblem(token, tokenLength, after)) {
                return refuseSwitch(program, problem);
            }
        }
    }
    RunSettings& settings = program.settings;
    settings.longLinesStayText = true;
    settings.windowBefore = before;
    settings.windowAfter = after;
    settings.windowRequested = true;
    program.windowActive = true;
    return true;
}

}  // namespace

bool handleAllText(Program& program, const char*, size_t, char) {
    program.settings.treatAllAsText = true;
    return true;
}

bool handleListing(Program& program, const char* word, size_t length, char next) {
    if (next == 'E') return handleBefore(program, word, length, next);
    RunSettings& settings = program.settings;
    settings.longLinesStayText = true;
    installExtractor(program, extractDescription);
    settings.suppressLineNumbers = true;
    if (next == 'N') {
        settings.namesOnly = true;
        settings.noFileHeader = true;
    } else if (next == 'F') {
        settings.namesOnly = true;
        settings.noFileHeader = false;
    }
    return true;
}

bool handleGraphics(Program& program, const char*, size_t, char) {
    program.settings.graphicsAsText = true;
    return true;
}

bool handleSkipLong(Program& program, const char* word, size_t length, char) {
    uint16_t number = 0;
    program.settings.maxLineLength = switchNumber16(word, length, number) ? number : kDefaultMaxLine;
    return true;
}

bool handleWindow(Program& program, const char* word, size_t length, char next) {
    if (next == 'R') return takeLineGroups(program, word, length);
    if (next == 'P') {
        program.settings.longLinesStayText = true;
        installExtractor(program, extractParagraph);
        return true;
    }
    return takeContextWindow(program, word, length);
}

}  // namespace qfx
