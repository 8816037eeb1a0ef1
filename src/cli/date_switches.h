// The /SINCE and /BEFORE values: read again from the raw argument text,
// turned into a day or a time of day, and the day and time numbers that
// the file filters compare.
#pragma once

#include <cstddef>
#include <cstdint>

#include "host/types.h"

namespace qfx {

struct Program;

// Which switch a value is for: a /BEFORE limit lies one step below the
// moment typed, so that the filter can accept what is not later than it.
enum class LimitSide : uint8_t { Since, Before };

// The value of the date switch `word` (upper-cased, as the parse loop
// took it), found again in the tokenizer's source, where its "/" would
// otherwise have started new words. Always moves the tokenizer behind the
// value and keeps it there, so the value is never read as another
// argument: /SI:01/02/96/X gives 01/02/96 and leaves /X as the next word.
// A word without ":" or "=" has no value (length 0).
void extractDateValue(Program& program, const char* word, size_t length, const char*& value, size_t& valueLength);

// Fills the side's limit from the value: empty is today; a word starting
// with Y, T, TO, TOD or TOM is yesterday, today or tomorrow; HH:MM[:SS] a
// time of day (hours unchecked); YYYY-MM-DD a date in any country;
// otherwise a date in the country's order with missing fields from
// `today`. The value is read whole: text after the date or time refuses
// it. False on an invalid value, which leaves the limit as it was and the
// reason for the refusal's message.
bool parseDateValue(Program& program, const char* value, size_t length, LimitSide side, const CalendarDate& today);

}  // namespace qfx
