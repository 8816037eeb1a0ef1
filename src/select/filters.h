// The file filters every directory entry passes before it is listed or
// searched.
#pragma once

namespace qfx {

struct Program;

// The filters in their order for the entry in the find record: attributes,
// since, before, sizes. True when the entry is accepted.
bool acceptFile(Program& program);
// Hidden and system files only under /I; with /I the given letters'
// bits must all be set (/I:E accepts every file).
bool attributeTest(const Program& program);
// Under /SINCE: the file's day must not be earlier than the limit's, and
// under a time limit its time of day (whatever its date) must be later.
bool sinceTest(const Program& program);
// Under /BEFORE: the file's day must not be later than the stored day (the
// day before the one named), and under a time limit its time of day must
// be earlier than the stored time.
bool beforeTest(const Program& program);
// Sizes below /MIN or above /MAX are rejected; both limits included.
bool sizeTest(const Program& program);
// Whether the entry's name matches an entry of the /X exclude list.
bool excludeTest(Program& program);

}  // namespace qfx
