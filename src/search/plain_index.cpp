// One pass over a record for many plain strings.
#include "search/plain_index.h"

#include <cstring>

#include "core/match_state.h"
#include "core/program.h"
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
bool takesMatch(const PlainIndex& index, PlainMarks& marks, uint16_t i, const uint8_t* folding, const uint8_t* text,
                size_t p, size_t recordLength, size_t known) {
    const size_t n = index.length[i];
    if (n > recordLength - p) return false;
    if (marks.stamp[i] == marks.recordNumber && p < marks.allowedFrom[i]) return false;
    const uint8_t* string = index.bytes[i];
    for (size_t k = known; k < n; ++k) {
        if (folding[text[p + k]] != string[k]) return false;
    }
    marks.stamp[i] = marks.recordNumber;
    marks.allowedFrom[i] = static_cast<uint16_t>(p + n);
    return true;
}

void record(SearchState& search, uint16_t i, size_t p, uint8_t length) {
    search.match.currentString = i;
    search.match.record(static_cast<uint16_t>(search.record.start + p), length);
}

// A new record: the stamps of the last one no longer hold.
void beginRecord(PlainMarks& marks) {
    if (++marks.recordNumber == 0) {
        // After 2^32 records an old stamp could pass for the current one.
        std::memset(marks.stamp, 0, sizeof marks.stamp);
        marks.recordNumber = 1;
    }
}

uint32_t quadHash(uint32_t quad) { return (quad * 0x9E3779B1u) >> (32 - kQuadHashBits); }
size_t quadBucket(uint32_t hash) { return hash >> (kQuadHashBits - kQuadBucketBits); }
bool quadBit(const PlainIndex& index, uint32_t hash) { return (index.quadBits[hash >> 6] >> (hash & 63)) & 1; }

// The one-byte strings at p.
void testSingles(SearchState& search, const PlainIndex& index, const uint8_t* folding, const uint8_t* text, size_t p,
                 size_t recordLength, uint8_t first) {
    for (uint16_t link = index.singleHead[first]; link != 0; link = index.next[link - 1]) {
        const uint16_t i = static_cast<uint16_t>(link - 1);
        if (takesMatch(index, search.plainMarks, i, folding, text, p, recordLength, 1)) record(search, i, p, 1);
    }
}

// The strings of the quad chain at p whose first four bytes are `quad`.
void testQuads(SearchState& search, const PlainIndex& index, const uint8_t* folding, const uint8_t* text, size_t p,
               size_t recordLength, uint32_t quad, uint16_t link) {
    for (; link != 0; link = index.next[link - 1]) {
        const uint16_t i = static_cast<uint16_t>(link - 1);
        if (index.quadKey[i] != quad) continue;
        if (takesMatch(index, search.plainMarks, i, folding, text, p, recordLength, 4))
            record(search, i, p, index.length[i]);
    }
}

// Every string has four bytes or more: one hashed lookup per position
// where four bytes are left.
void testOnlyQuads(SearchState& search, const PlainIndex& index, const uint8_t* folding, const uint8_t* text,
                   size_t recordLength) {
    if (recordLength < 4) return;
    uint32_t quad = uint32_t{folding[text[0]]} | uint32_t{folding[text[1]]} << 8 | uint32_t{folding[text[2]]} << 16;
    for (size_t p = 0; p + 4 <= recordLength; ++p) {
        quad |= uint32_t{folding[text[p + 3]]} << 24;
        const uint32_t hash = quadHash(quad);
        if (quadBit(index, hash)) {
            testQuads(search, index, folding, text, p, recordLength, quad, index.quadHead[quadBucket(hash)]);
        }
        quad >>= 8;
    }
}

}  // namespace

// Past the span list's end, which matches are highlighted depends on the
// order they come in: string by string here, from the left in the indexed
// pass. So that strings that never occur change nothing, a record whose
// matches overflowed the list takes its spans again from the indexed pass,
// from where they stood before this record's matches (the counts stay).
void testStringsOneByOne(SearchState& search) {
    const SearchStringList& list = search.tables.strings;
    const Matcher matcher = search.settings.recordMatcher;
    const uint16_t recordLength = search.record.length;
    MatchState& match = search.match;
    const uint16_t spansBefore = match.spanCount;
    const MatchSpan lastBefore = spansBefore != 0 ? match.spans[spansBefore - 1] : MatchSpan{};
    const bool overflowedBefore = match.spansOverflowed;
    match.spansOverflowed = false;
    uint16_t position = 0;
    for (uint16_t i = 0; i < list.stringCount; ++i) {
        const uint8_t length = list.lengthAt(position);
        if (length != 0 && length <= recordLength) {
            match.currentString = i;
            matcher(search, list.bytesAt(position), length);
        }
        position = list.linkAt(position);
    }
    if (match.spansOverflowed && search.tables.plainIndex.built) {
        match.spanCount = spansBefore;
        if (spansBefore != 0) match.spans[spansBefore - 1] = lastBefore;
        match.spansOnly = true;
        if (search.tables.plainIndex.quads) {
            testStringsByQuads(search);
        } else {
            testStringsIndexed(search);
        }
        match.spansOnly = false;
    }
    match.spansOverflowed = match.spansOverflowed || overflowedBefore;
}

void testStringsIndexed(SearchState& search) {
    const PlainIndex& index = search.tables.plainIndex;
    beginRecord(search.plainMarks);
    const uint8_t* folding = search.tables.foldTable;
    const uint8_t* text = search.buffer.bytes + search.record.start;
    const size_t recordLength = search.record.length;
    for (size_t p = 0; p < recordLength; ++p) {
        const uint8_t first = folding[text[p]];
        testSingles(search, index, folding, text, p, recordLength, first);
        if (p + 1 >= recordLength) break;
        const uint16_t key = pairKey(first, folding[text[p + 1]]);
        for (uint16_t link = index.pairHead[key]; link != 0; link = index.next[link - 1]) {
            const uint16_t i = static_cast<uint16_t>(link - 1);
            if (takesMatch(index, search.plainMarks, i, folding, text, p, recordLength, 2))
                record(search, i, p, index.length[i]);
        }
    }
}

void testStringsByQuads(SearchState& search) {
    const PlainIndex& index = search.tables.plainIndex;
    beginRecord(search.plainMarks);
    const uint8_t* folding = search.tables.foldTable;
    const uint8_t* text = search.buffer.bytes + search.record.start;
    const size_t recordLength = search.record.length;
    if (!index.anySingle && !index.anyPair) {
        testOnlyQuads(search, index, folding, text, recordLength);
        return;
    }
    // The folded bytes from p on, four at most, the first in the low byte.
    uint32_t quad = 0;
    for (size_t k = 0; k < 4 && k < recordLength; ++k) quad |= uint32_t{folding[text[k]]} << (8 * k);
    for (size_t p = 0; p < recordLength; ++p) {
        const auto first = static_cast<uint8_t>(quad);
        if (index.anySingle) testSingles(search, index, folding, text, p, recordLength, first);
        uint16_t pairLink = 0;
        if (index.anyPair && p + 1 < recordLength) pairLink = index.pairHead[pairKey(first, quad >> 8 & 0xFF)];
        uint16_t quadLink = 0;
        uint32_t hash = 0;
        if (p + 4 <= recordLength) {
            hash = quadHash(quad);
            if (quadBit(index, hash)) quadLink = index.quadHead[quadBucket(hash)];
        }
        // Both chains in list order, merged: the strings at p are tried as
        // testStringsIndexed tries them.
        while ((pairLink | quadLink) != 0) {
            const bool fromPair = pairLink != 0 && (quadLink == 0 || pairLink < quadLink);
            uint16_t& link = fromPair ? pairLink : quadLink;
            const uint16_t i = static_cast<uint16_t>(link - 1);
            link = index.next[i];
            if (!fromPair && index.quadKey[i] != quad) continue;
            if (takesMatch(index, search.plainMarks, i, folding, text, p, recordLength, fromPair ? 2 : 4)) {
                record(search, i, p, index.length[i]);
            }
        }
        quad >>= 8;
        if (p + 4 < recordLength) quad |= uint32_t{folding[text[p + 4]]} << 24;
    }
}

void buildPlainIndex(Program& program, bool quads) {
    PlainIndex& index = program.plainIndex;
    index = PlainIndex{};
    index.quads = quads;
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
        index.bytes[i] = bytes;
        index.length[i] = length;
        if (length == 0) continue;
        uint16_t* head = nullptr;
        if (length == 1) {
            head = &index.singleHead[bytes[0]];
            index.anySingle = true;
        } else if (quads && length >= 4) {
            // The key's bytes in the order the test builds them.
            index.quadKey[i] =
                uint32_t{bytes[0]} | uint32_t{bytes[1]} << 8 | uint32_t{bytes[2]} << 16 | uint32_t{bytes[3]} << 24;
            const uint32_t hash = quadHash(index.quadKey[i]);
            index.quadBits[hash >> 6] |= uint64_t{1} << (hash & 63);
            head = &index.quadHead[quadBucket(hash)];
        } else {
            head = &index.pairHead[pairKey(bytes[0], bytes[1])];
            index.anyPair = true;
        }
        index.next[i] = *head;
        *head = static_cast<uint16_t>(i + 1);
    }
    index.built = true;
}

void choosePlainIndex(Program& program) {
    RunSettings& settings = program.settings;
    settings.stringTester = testStringsOneByOne;
    program.plainIndex.built = false;
    if (settings.recordMatcher != matchPlain) return;
    const uint16_t tested = countTestedStrings(program.strings);
    if (tested < 2) return;
    const bool many = tested >= kPlainIndexStrings;
    const bool quads = many && !settings.referencePath;
    buildPlainIndex(program, quads);
    if (many) settings.stringTester = quads ? testStringsByQuads : testStringsIndexed;
}

}  // namespace qfx
