// The search strings: entries appended one after the other in the fixed
// store, linked by position, with the table of bytes that occur in them.
#include "search/string_list.h"

#include <cstring>

#include "core/program.h"
#include "host/ascii.h"

namespace qfx {

namespace {

// An entry is two link bytes, a length byte, the text and a zero. With "AB" as the first entry,
// the store begins 6, 0, 2, 'A', 'B', 0, and the next entry starts at position 6.
constexpr size_t kEntryOverhead = 4;  // link, length, terminator

bool isTrailingBlank(uint8_t ch) { return ch == ' ' || ch == '\t' || ch == '\r' || ch == '\n'; }

bool sameBytes(const SearchStringList& list, uint16_t a, uint16_t b) {
    const uint8_t length = list.lengthAt(a);
    return length == list.lengthAt(b) && std::memcmp(list.bytesAt(a), list.bytesAt(b), length) == 0;
}

}  // namespace

// The length, count and room checks all come before the first write, so a refused string leaves
// the list as it was, with the reason in `pendingMessage`.
bool appendEntry(Program& program, const uint8_t* bytes, size_t length) {
    SearchStringList& list = program.strings;
    RunSettings& settings = program.settings;
    if (length > kMaxStringLength) {
        settings.pendingMessage = kStringTooLongMessage;
        return false;
    }
    // The per-string match counts have room for this many strings in all.
    if (list.stringCount >= kMaxStrings) {
        settings.pendingMessage = kTooManyStringsMessage;
        return false;
    }
    const size_t position = list.appendPosition;
    // The terminator may take the last byte of the store: the link is then 24576, which still fits
    // its 16 bits.
    if (position + kEntryOverhead + length > kStringStoreSize) {
        settings.pendingMessage = kStoreFullMessage;
        return false;
    }
    const auto link = static_cast<uint16_t>(position + kEntryOverhead + length);
    uint8_t* entry = list.store + position;
    entry[0] = static_cast<uint8_t>(link & 0xFF);
    entry[1] = static_cast<uint8_t>(link >> 8);
    entry[2] = static_cast<uint8_t>(length);
    uint8_t* text = entry + 3;
    for (size_t i = 0; i < length; ++i) {
        // Folded before it is stored and marked, so with `foldCase` on, both the text and
        // `searchBytes` hold capitals in place of a..z.
        const uint8_t ch = settings.foldCase ? upperAscii(bytes[i]) : bytes[i];
        text[i] = ch;
        list.searchBytes[ch] = true;
    }
    text[length] = 0;
    list.appendPosition = link;
    ++list.stringCount;
    return true;
}

bool addStringField(Program& program) {
    ArgumentTokenizer& tokenizer = program.tokenizer;
    SearchStringList& list = program.strings;
    tokenizer.setMode(TokenizerMode::StringList, program.settings.listDelimiter);
    // Counted over the whole source, the words before the field included.
    if (tokenizer.countTokens() > kMaxStrings) {
        program.settings.pendingMessage = kTooManyStringsMessage;
        return false;
    }
    // A field that does not fit is not added at all.
    const uint16_t countBefore = list.stringCount;
    // Putting both values back drops the entries this field has added: walks stop at the count,
    // and the next append writes over them.
    const uint16_t positionBefore = list.appendPosition;
    const char* token = nullptr;
    size_t length = 0;
    while (tokenizer.nextToken(token, length)) {
        const auto* bytes = reinterpret_cast<const uint8_t*>(token);
        while (length > 0 && isTrailingBlank(bytes[length - 1])) --length;
        // A token of nothing but blanks adds no entry and is no error; the loop above leaves
        // leading blanks alone.
        if (length == 0) continue;
        if (!appendEntry(program, bytes, length)) {
            list.stringCount = countBefore;
            list.appendPosition = positionBefore;
            return false;
        }
    }
    // Strings from earlier calls count too, so a blank field fails only while the list is still
    // empty.
    if (list.stringCount == 0) {
        program.settings.pendingMessage = kNoStringsMessage;
        return false;
    }
    setRequiredMatches(program);
    return true;
}

// Under And the value is a copy of the count at this moment, so it has to be set again after
// strings are added.
void setRequiredMatches(Program& program) {
    SearchStringList& list = program.strings;
    list.requiredMatches = program.settings.combineMode == CombineMode::And ? list.stringCount : 1;
}

// A string is a repeat when one before it has the same bytes: each is
// looked up among the first ones seen, by a hash of its bytes (thousands
// of strings compared pair by pair took longer than a search of a file).
void disableRepeatedStrings(Program& program) {
    SearchStringList& list = program.strings;
    if (list.stringCount < 2) return;
    constexpr size_t kSlots = 2 * kMaxStrings;
    uint16_t seen[kSlots];  // position + 1 of a first string; 0: free
    std::memset(seen, 0, sizeof seen);
    uint16_t position = 0;
    for (uint16_t i = 0; i < list.stringCount; ++i, position = list.linkAt(position)) {
        const uint8_t length = list.lengthAt(position);
        if (length == 0) continue;
        uint32_t hash = 2166136261u;
        for (uint8_t k = 0; k < length; ++k) hash = (hash ^ list.bytesAt(position)[k]) * 16777619u;
        for (size_t slot = hash % kSlots;; slot = (slot + 1) % kSlots) {
            if (seen[slot] == 0) {
                seen[slot] = static_cast<uint16_t>(position + 1);
                break;
            }
            if (sameBytes(list, static_cast<uint16_t>(seen[slot] - 1), position)) {
                list.store[position + 2] = 0;
                break;
            }
        }
    }
}

uint16_t countTestedStrings(const SearchStringList& list) {
    uint16_t tested = 0;
    uint16_t position = 0;
    for (uint16_t i = 0; i < list.stringCount; ++i) {
        if (list.lengthAt(position) != 0) ++tested;
        position = list.linkAt(position);
    }
    return tested;
}

}  // namespace qfx
