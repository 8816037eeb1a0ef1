// The lines of the file listing and its size totals.
#pragma once

namespace qfx {

struct Program;

void printListingLine(Program& program);
void printDirectorySubtotal(Program& program);
void printRootTotal(Program& program);

}  // namespace qfx
