// Record matchers: every match of one string in the current record is
// recorded with recordMatch.
#pragma once

#include <cstddef>
#include <cstdint>

namespace qfx {

struct SearchState;

void matchPlain(SearchState& search, const uint8_t* string, size_t length);
void matchWild(SearchState& search, const uint8_t* string, size_t length);
void matchInColumn(SearchState& search, const uint8_t* string, size_t length);

struct RunSettings;

// A literal run of a wildcard pattern that every match holds whole.
struct WildPiece {
    const uint8_t* bytes = nullptr;
    size_t length = 0;
};
// The longest such run of the pattern (as stored) under the run's wildcard
// characters; false when the pattern has none (it matches every record).
bool requiredWildPiece(const RunSettings& settings, const uint8_t* string, size_t length, WildPiece& piece);

}  // namespace qfx
