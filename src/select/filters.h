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
// Sizes below /MIN or above /MAX are rejected; both limits included.
bool sizeTest(const Program& program);
// Whether the entry's name matches an entry of the /X exclude list.
bool excludeTest(Program& program);

}  // namespace qfx
