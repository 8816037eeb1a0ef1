// One pass over a record for many plain strings.
#include "search/plain_index.h"

#include <cstring>

#include "core/program.h"
#include "search/match_state.h"
#include "search/matchers.h"
#include "search/string_list.h"

namespace qfx {

namespace {

// Finds the matches of many strings in one walk over the record. buildPlainIndex chains the
// strings by first byte (length 1) or first two bytes (longer), and testStringsIndexed follows, at
// each position, the chains its folded bytes select. takesMatch checks the remaining bytes and
// keeps a string's matches from overlapping. choosePlainIndex decides between this walk and one
// matcher call per string, so it must run after the strings and the record matcher are set.
uint16_t pairKey(uint8_t first, uint8_t second) { return static_cast<uint16_t>(first << 8 | second); }

// Whether string i matches at p (its first byte, or first two, are known to
// match) and may match there: not inside its own previous match.
bool takesMatch(PlainIndex& index, uint16_t i, const uint8_t* folding, const uint8_t* text, size_t p,
                size_t recordLength, size_t known) {
    const size_t n = index.length[i];
    if (n > recordLength - p) return false;
    // allowedFrom counts only when the stamp is the current record's, so nothing is cleared
    // between records. For "aa" in "aaaa", the match at 0 sets allowedFrom to 2, so 1 is refused
    // and 2 is taken.
    if (index.stamp[i] == index.recordNumber && p < index.allowedFrom[i]) return false;
    const uint8_t* string = index.bytes[i];
    // Only the text is folded here; the string's bytes are compared as stored, so they must
    // already be in folded form.
    for (size_t k = known; k < n; ++k) {
        if (folding[text[p + k]] != string[k]) return false;
    }
    index.stamp[i] = index.recordNumber;
    index.allowedFrom[i] = static_cast<uint16_t>(p + n);
    return true;
}

void record(Program& program, uint16_t i, size_t p, uint8_t length) {
    program.match.currentString = i;
    // p counts from the record's start, while the recorded position counts from the buffer's.
    program.match.record(static_cast<uint16_t>(program.record.start + p), length);
}

}  // namespace

void testStringsOneByOne(Program& program) {
    const SearchStringList& list = program.strings;
    const Matcher matcher = program.settings.recordMatcher;
    const uint16_t recordLength = program.record.length;
    uint16_t position = 0;
    for (uint16_t i = 0; i < list.stringCount; ++i) {
        const uint8_t length = list.lengthAt(position);
        if (length != 0 && length <= recordLength) {
            program.match.currentString = i;
            matcher(program, list.bytesAt(position), length);
        }
        position = list.linkAt(position);
    }
}

void testStringsIndexed(Program& program) {
    PlainIndex& index = program.plainIndex;
    if (++index.recordNumber == 0) {
        // After 2^32 records an old stamp could pass for the current one.
        std::memset(index.stamp, 0, sizeof index.stamp);
        // Numbering restarts at 1 because a stamp of 0 marks a string without a match yet.
        index.recordNumber = 1;
    }
    const uint8_t* folding = program.foldTable;
    const uint8_t* text = program.buffer.bytes + program.record.start;
    const size_t recordLength = program.record.length;
    for (size_t p = 0; p < recordLength; ++p) {
        const uint8_t first = folding[text[p]];
        // Links hold the string number plus one, so that 0 can end a chain.
        for (uint16_t link = index.singleHead[first]; link != 0; link = index.next[link - 1]) {
            const uint16_t i = static_cast<uint16_t>(link - 1);
            if (takesMatch(index, i, folding, text, p, recordLength, 1)) record(program, i, p, 1);
        }
        // The last byte has no successor within the record, so no pair is looked up there.
        if (p + 1 >= recordLength) break;
        const uint16_t key = pairKey(first, folding[text[p + 1]]);
        for (uint16_t link = index.pairHead[key]; link != 0; link = index.next[link - 1]) {
            const uint16_t i = static_cast<uint16_t>(link - 1);
            if (takesMatch(index, i, folding, text, p, recordLength, 2)) record(program, i, p, index.length[i]);
        }
    }
}

void buildPlainIndex(Program& program) {
    PlainIndex& index = program.plainIndex;
    index = PlainIndex{};
    const SearchStringList& list = program.strings;
    uint16_t position = 0;
    // Chains are built back to front so each lists its strings in list order.
    uint16_t positions[kMaxStrings];
    for (uint16_t i = 0; i < list.stringCount; ++i) {
        positions[i] = position;
        position = list.linkAt(position);
    }
    for (int i = list.stringCount - 1; i >= 0; --i) {
        const uint8_t length = list.lengthAt(positions[i]);
        const uint8_t* bytes = list.bytesAt(positions[i]);
        // The index keeps pointers into the list's bytes: a changed or copied list needs a new
        // index.
        index.bytes[i] = bytes;
        index.length[i] = length;
        if (length == 0) continue;
        // With strings 0 and 2 on one chain, 2 goes in first (head 3), then 0 (next[0] = 3, head
        // 1), so the walk meets 0 before 2.
        uint16_t& head = length == 1 ? index.singleHead[bytes[0]] : index.pairHead[pairKey(bytes[0], bytes[1])];
        index.next[i] = head;
        head = static_cast<uint16_t>(i + 1);
    }
}

void choosePlainIndex(Program& program) {
    RunSettings& settings = program.settings;
    settings.stringTester = testStringsOneByOne;
    if (settings.recordMatcher != matchPlain) return;
    if (countTestedStrings(program.strings) < kPlainIndexStrings) return;
    buildPlainIndex(program);
    settings.stringTester = testStringsIndexed;
}

}  // namespace qfx
