// Size totals and the lines of the file listing.
#pragma once

#include <cstdint>

namespace qfx {

struct Program;

void addToTotals(Program& program, uint64_t size);
void printListingLine(Program& program);
void printDirectorySubtotal(Program& program);
void printRootTotal(Program& program);

}  // namespace qfx
