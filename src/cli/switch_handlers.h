// The handlers of the switch table. Each gets the upper-cased switch word,
// its length and the character after the switch letter (NUL for a
// two-character word), and returns whether the switch was accepted.
#pragma once

#include <cstddef>

namespace qfx {

struct Program;

using SwitchHandler = bool (*)(Program& program, const char* word, size_t length, char next);

// Records and windows.
bool handleAllText(Program& program, const char* word, size_t length, char next);   // /A
bool handleListing(Program& program, const char* word, size_t length, char next);   // /B
bool handleGraphics(Program& program, const char* word, size_t length, char next);  // /G
bool handleSkipLong(Program& program, const char* word, size_t length, char next);  // /K
bool handleWindow(Program& program, const char* word, size_t length, char next);    // /W
// Matching.
bool handleColumn(Program& program, const char* word, size_t length, char next);     // /C
bool handleDelimiter(Program& program, const char* word, size_t length, char next);  // /D
bool handleExact(Program& program, const char* word, size_t length, char next);      // /E
bool handleWild(Program& program, const char* word, size_t length, char next);       // /L
bool handleMode(Program& program, const char* word, size_t length, char next);       // /M
// File selection.
bool handleFilesOnly(Program& program, const char* word, size_t length, char next);       // /F
bool handleAttributes(Program& program, const char* word, size_t length, char next);      // /I
bool handleMinimum(Program& program, const char* word, size_t length, char next);         // /MIN
bool handleMaximum(Program& program, const char* word, size_t length, char next);         // /MAX
bool handleSubdirectories(Program& program, const char* word, size_t length, char next);  // /S
bool handleDosWildcards(Program& program, const char* word, size_t length, char next);    // /U
bool handleExclude(Program& program, const char* word, size_t length, char next);         // /X
bool handleSince(Program& program, const char* word, size_t length, char next);           // /SINCE
bool handleBefore(Program& program, const char* word, size_t length, char next);          // /BEFORE
bool handleRedirect(Program& program, const char* word, size_t length, char next);        // /R
// Output.
bool handleHighlight(Program& program, const char* word, size_t length, char next);    // /H
bool handleJustMatches(Program& program, const char* word, size_t length, char next);  // /J
bool handleNames(Program& program, const char* word, size_t length, char next);        // /N
bool handleOutput(Program& program, const char* word, size_t length, char next);       // /O
bool handlePause(Program& program, const char* word, size_t length, char next);        // /P
bool handleTotals(Program& program, const char* word, size_t length, char next);       // /T
bool handleHelp(Program& program, const char* word, size_t length, char next);         // /?
bool handleLineNumbers(Program& program, const char* word, size_t length, char next);  // /#

// The /O file: `value` names it (null or empty: QFX.OUT); where it lies is
// recorded so the search passes it over.
bool takeOutputFile(Program& program, const char* value, size_t length);

}  // namespace qfx
