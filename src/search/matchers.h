// Record matchers: every match of one string in the current record is
// recorded with recordMatch.
#pragma once

#include <cstddef>
#include <cstdint>

namespace qfx {

struct Program;

void matchPlain(Program& program, const uint8_t* string, size_t length);
void matchWild(Program& program, const uint8_t* string, size_t length);
void matchInColumn(Program& program, const uint8_t* string, size_t length);

}  // namespace qfx
