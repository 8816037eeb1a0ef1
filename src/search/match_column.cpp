// The column matcher of /C: a string matches only where it starts at the
// search column, and nothing elsewhere in the record is found.
#include <cstddef>
#include <cstdint>

#include "core/program.h"
#include "search/matchers.h"

namespace qfx {

namespace {

// Narrows the current record for the inner matcher and puts the whole
// record back afterwards.
struct NarrowedRecord {
    Record& record;
    const Record whole;

    NarrowedRecord(Record& current, uint32_t start, uint32_t end) : record(current), whole(current) {
        record.start = static_cast<uint16_t>(start);
        record.end = static_cast<uint16_t>(end);
        record.length = static_cast<uint16_t>(end - start);
    }
    ~NarrowedRecord() {
        record.start = whole.start;
        record.end = whole.end;
        record.length = whole.length;
    }
    NarrowedRecord(const NarrowedRecord&) = delete;
    NarrowedRecord& operator=(const NarrowedRecord&) = delete;
};

}  // namespace

// Hands the inner matcher the record narrowed to the column: a plain string
// to exactly its own length there, a pattern to the rest of the record. A
// string that does not fit there is not tried. Needs searchColumn >= 1.
void matchInColumn(SearchState& search, const uint8_t* string, size_t length) {
    const RunSettings& settings = search.settings;
    Record& record = search.record;
    // Columns count from 1 at the record's first byte.
    const uint32_t column = uint32_t{record.start} + settings.searchColumn - 1;
    const uint32_t end = record.end;
    if (!settings.wildSearch) {
        if (column + length > end) return;
        const NarrowedRecord narrowed(record, column, column + static_cast<uint32_t>(length));
        settings.innerMatcher(search, string, length);
        return;
    }
    if (column > end || end - column < length) return;
    const NarrowedRecord narrowed(record, column, end);
    settings.innerMatcher(search, string, length);
}

}  // namespace qfx
