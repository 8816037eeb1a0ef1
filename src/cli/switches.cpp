// The switch table, the dispatcher and the value and number rules every
// handler shares.
#include "cli/switches.h"

#include "cli/refusals.h"
#include "cli/switch_handlers.h"
#include "core/program.h"
#include "host/ascii.h"

namespace qfx {

namespace {

struct SwitchEntry {
    char letter;
    SwitchHandler handler;
};

// In the order the letters are documented: there are no Q, V, Y or Z.
constexpr SwitchEntry kSwitchTable[] = {
    {'A', handleAllText},    {'B', handleListing},        {'C', handleColumn},   {'D', handleDelimiter},
    {'E', handleExact},      {'F', handleFilesOnly},      {'G', handleGraphics}, {'H', handleHighlight},
    {'I', handleAttributes}, {'J', handleJustMatches},    {'K', handleSkipLong}, {'L', handleWild},
    {'M', handleMode},       {'N', handleNames},          {'O', handleOutput},   {'P', handlePause},
    {'R', handleRedirect},   {'S', handleSubdirectories}, {'T', handleTotals},   {'U', handleDosWildcards},
    {'X', handleExclude},    {'W', handleWindow},         {'?', handleHelp},     {'#', handleLineNumbers},
};

const SwitchEntry* tableEntry(char letter) {
    for (const SwitchEntry& entry : kSwitchTable) {
        if (entry.letter == letter) return &entry;
    }
    return nullptr;
}

SwitchHandler findHandler(char letter) {
    const SwitchEntry* entry = tableEntry(upperAscii(letter));
    return entry != nullptr ? entry->handler : nullptr;
}

}  // namespace

bool isSwitchLetter(char letter) { return tableEntry(letter) != nullptr; }

bool dispatchSwitch(Program& program, const char* word, size_t length) {
    if (length < 2) return false;
    const SwitchHandler handler = findHandler(word[1]);
    if (handler == nullptr) return refuseSwitch(program, kUnknownSwitchReason);
    ArgumentTokenizer& tokenizer = program.tokenizer;
    const ArgumentTokenizer::State saved = tokenizer.saveState();
    tokenizer.keepTokenizerPosition = false;
    const char next = length > 2 ? word[2] : '\0';
    const bool accepted = handler(program, word, length, next);
    // The count only needs to tell "none" from "some": it must not wrap.
    uint8_t& acceptedCount = program.settings.switchesAccepted;
    if (accepted && acceptedCount < UINT8_MAX) ++acceptedCount;
    if (!tokenizer.keepTokenizerPosition) tokenizer.restoreState(saved);
    return accepted;
}

bool switchValue(const char* word, size_t length, const char*& value, size_t& valueLength) {
    for (size_t i = 2; i < length; ++i) {
        if (word[i] != ':' && word[i] != '=') continue;
        if (i + 1 == length) return false;
        value = word + i + 1;
        valueLength = length - i - 1;
        return true;
    }
    return false;
}

namespace {

bool isValueSeparator(char ch) { return ch == ':' || ch == '='; }
bool endsLinuxPath(char ch) { return ch == ' ' || ch == '\t' || ch == '\r' || ch == '\0'; }

}  // namespace

bool linuxPathValue(Program& program, const char* word, size_t length, const char*& value, size_t& valueLength) {
    // The word must end at its first ":" or "=": the tokenizer stopped it at
    // the "/" that followed.
    size_t separator = 2;
    while (separator < length && !isValueSeparator(word[separator])) ++separator;
    if (separator + 1 != length) return false;
    ArgumentTokenizer& tokenizer = program.tokenizer;
    const char* source = tokenizer.sourceText();
    const size_t start = tokenizer.tokenScanEnd;
    if (start == 0 || source[start] != '/' || !isValueSeparator(source[start - 1])) return false;
    size_t end = start;
    while (!endsLinuxPath(source[end])) ++end;
    value = source + start;
    valueLength = end - start;
    tokenizer.setPosition(end);
    tokenizer.keepTokenizerPosition = true;
    return true;
}

bool typedSwitchValue(const Program& program, const char* word, size_t length, const char*& value,
                      size_t& valueLength) {
    if (!switchValue(word, length, value, valueLength)) return false;
    // Only where the source holds the word (a handler may be given one of
    // its own).
    const char* source = program.tokenizer.sourceText();
    if (source == nullptr) return true;
    const char* typed = source + program.tokenizer.tokenStart;
    for (size_t i = 0; i < length; ++i) {
        if (typed[i] == '\0' || upperAscii(typed[i]) != word[i]) return true;
    }
    value = typed + (value - word);
    return true;
}

bool number16(const char* value, size_t length, uint16_t& out) {
    uint64_t number = 0;
    if (!number64(value, length, number) || number > UINT16_MAX) return false;
    out = static_cast<uint16_t>(number);
    return true;
}

bool switchNumber16(const char* word, size_t length, uint16_t& out) {
    const char* value = nullptr;
    size_t valueLength = 0;
    return switchValue(word, length, value, valueLength) && number16(value, valueLength, out);
}

bool number64(const char* value, size_t length, uint64_t& out) {
    size_t digits = 0;
    uint64_t number = 0;
    for (; digits < length && isDigit(value[digits]); ++digits) {
        const uint64_t digit = static_cast<uint64_t>(value[digits] - '0');
        // A size beyond what 64 bits hold is no limit a file could reach:
        // it stays at the largest size.
        number = number > (UINT64_MAX - digit) / 10 ? UINT64_MAX : number * 10 + digit;
    }
    if (digits == 0) return false;
    out = number;
    return true;
}

}  // namespace qfx
