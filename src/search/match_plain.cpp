// Plain string matching: the folding table and the scan of one string over
// the current record.
#include <cstring>

#include "core/match_state.h"
#include "core/program.h"
#include "search/matchers.h"
#include "search/record_skip.h"

namespace qfx {

namespace {

bool isUpperLetter(uint8_t ch) { return ch >= 'A' && ch <= 'Z'; }

// Finds the next buffer position in [from, limit) whose folded byte is the
// string's first byte. The folding table maps a byte onto itself or, for a
// lower-case letter, onto its capital, so at most two byte values (the byte
// and its lower case) fold onto a given one; memchr finds each. Within a
// pass of the search loop the positions found are kept for the string's
// next record.
class FirstByteScan {
public:
    FirstByteScan(const uint8_t* folding, const uint8_t* bytes, size_t from, size_t limit, uint8_t first,
                  CandidateCache* cache, uint32_t pass)
        : bytes_(bytes), limit_(limit), cache_(cache), pass_(pass) {
        if (folding[first] == first) exact_ = first;
        const uint8_t lower = static_cast<uint8_t>(first + 32);
        if (isUpperLetter(first) && folding[lower] == first) lower_ = lower;
        const bool cached = cache_ != nullptr && cache_->pass == pass_ && cache_->origin <= from;
        if (cached) {
            nextExact_ = cache_->exact;
            nextLower_ = cache_->lower;
            origin_ = cache_->origin;
        } else {
            nextExact_ = find(exact_, from);
            nextLower_ = find(lower_, from);
            origin_ = from;
        }
    }
    ~FirstByteScan() {
        if (cache_ == nullptr) return;
        *cache_ = CandidateCache{pass_, static_cast<uint16_t>(origin_), static_cast<uint16_t>(nextExact_),
                                 static_cast<uint16_t>(nextLower_)};
    }
    FirstByteScan(const FirstByteScan&) = delete;
    FirstByteScan& operator=(const FirstByteScan&) = delete;

    // The first candidate at or after `from` (never before an earlier
    // query's `from`); `limit` when there is none.
    size_t next(size_t from) {
        if (nextExact_ < from) nextExact_ = find(exact_, from);
        if (nextLower_ < from) nextLower_ = find(lower_, from);
        if (from > origin_) origin_ = from;
        return nextExact_ < nextLower_ ? nextExact_ : nextLower_;
    }

private:
    size_t find(int ch, size_t from) const {
        if (ch < 0 || from >= limit_) return limit_;
        const void* hit = std::memchr(bytes_ + from, ch, limit_ - from);
        return hit == nullptr ? limit_ : static_cast<size_t>(static_cast<const uint8_t*>(hit) - bytes_);
    }

    const uint8_t* bytes_;
    size_t limit_;
    CandidateCache* cache_;
    uint32_t pass_;
    int exact_ = -1;
    int lower_ = -1;
    size_t nextExact_ = 0;
    size_t nextLower_ = 0;
    size_t origin_ = 0;
};

bool restMatches(const uint8_t* folding, const uint8_t* text, const uint8_t* string, size_t length) {
    for (size_t k = 1; k < length; ++k) {
        if (folding[text[k]] != string[k]) return false;
    }
    return true;
}

// The skip step's filter compares as the folding table does, with one
// vector search instead of a byte search and a compare per candidate: in
// text where the first byte is common, most of the cost.
void matchByFilter(SearchState& search, size_t length) {
    const Record& record = search.record;
    const size_t end = size_t{record.start} + record.length;
    const size_t lastStart = end - length;
    // Every match ends within the record.
    for (size_t p = nextOneString(search, record.start, end); p <= lastStart;
         p = nextOneString(search, p + length, end)) {
        search.match.record(static_cast<uint16_t>(p), static_cast<uint16_t>(length));
    }
}

}  // namespace

// Every non-overlapping occurrence, left to right; a match never runs past
// the record's end. Strings longer than the record are not tried.
void matchPlain(SearchState& search, const uint8_t* string, size_t length) {
    const Record& record = search.record;
    if (length == 0 || length > record.length) return;
    if (string == search.tables.skip.plainString) {
        matchByFilter(search, length);
        return;
    }
    MatchState& match = search.match;
    const uint8_t* folding = search.tables.foldTable;
    const uint8_t* bytes = search.buffer.bytes;
    const size_t start = record.start;
    const size_t lastStart = start + record.length - length;
    // In a pass the scan may look past the record: what it finds there is
    // kept for the string's next records.
    const bool inPass = match.scanPass != 0;
    CandidateCache* cache = inPass ? &match.candidates[match.currentString] : nullptr;
    const size_t limit = inPass ? search.buffer.dataLength : lastStart + 1;
    FirstByteScan scan(folding, bytes, start, limit, string[0], cache, match.scanPass);
    size_t p = scan.next(start);
    while (p <= lastStart) {
        if (restMatches(folding, bytes + p, string, length)) {
            search.match.record(static_cast<uint16_t>(p), static_cast<uint16_t>(length));
            p += length;
        } else {
            ++p;
        }
        p = scan.next(p);
    }
}

}  // namespace qfx
