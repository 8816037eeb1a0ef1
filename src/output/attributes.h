// The display attributes: the normal one found on the screen, the highlight
// and status attributes derived from it.
#pragma once

#include <cstdint>

namespace qfx {

struct OutputProgram;

// From the cell above the cursor (its own row on the top row), read anew
// on every call.
void setupAttributes(OutputProgram& program);

// The tables the attributes are derived from.
uint8_t reverseAttribute(uint8_t attr);
uint8_t fallbackHighlight(uint8_t colour);

}  // namespace qfx
