// Construction of the program object, of an output program and of the
// search's fixed tables.
#include "core/program.h"

namespace qfx {

Program::Program(Host host) : OutputProgram(host, *this) {
    paging.savedTop = savedRows.top;
    paging.savedBottom = savedRows.bottom;
}

OutputProgram::OutputProgram(Host host, const SearchTables& tables)
    : SearchState(settings, tables, &live), dos(host.dos), screen(host.screen) {
    // Until a file is opened otherwise, the search stands in the current
    // directory.
    buffer.source = &dosFiles;
}

SearchTables::SearchTables() {
    skip.kernels = kernelsFor(detectSimdLevel());
    setFolding(false);
    for (int ch = 0; ch < 256; ++ch) {
        const bool control = ch == 9 || ch == 10 || ch == 12 || ch == 13;
        const bool printable = ch >= 32 && ch <= 126;
        // 180..223 start as text; the run start makes them non-text unless
        // line-drawing characters are wanted.
        const bool graphics = ch >= 180 && ch <= 223;
        textByte[ch] = control || printable || graphics;
    }
}

void SearchTables::setFolding(bool fold) {
    for (int ch = 0; ch < 256; ++ch) {
        const bool lower = ch >= 'a' && ch <= 'z';
        foldTable[ch] = static_cast<uint8_t>(fold && lower ? ch - 32 : ch);
    }
}

}  // namespace qfx
