// Temporary: stands in for reading, records and plain matching until they land.
#include "driver/program.h"
#include "search/decide.h"
#include "search/extractors.h"
#include "search/match_state.h"
#include "search/matchers.h"
#include "search/read_buffer.h"
#include "search/search_file.h"

namespace qfx {

bool extractDescription(Program&) { return false; }
bool extractParagraph(Program&) { return false; }
bool extractLineGroup(Program&) { return false; }

}  // namespace qfx
