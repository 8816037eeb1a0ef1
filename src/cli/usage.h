// The banner, the usage screen and the documentation.
#pragma once

namespace qfx {

struct Program;

// The banner line, ending in the version.
extern const char kBannerLine[];
// The version shown at the right of the status line.
extern const char kVersionText[];

void showUsage(Program& program);
void showDocumentation(Program& program);

}  // namespace qfx
