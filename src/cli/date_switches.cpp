// The /SINCE and /BEFORE switches: their handlers, the value read from the
// raw argument text, and its reading as a day or a time of day.
#include "cli/date_switches.h"

#include "cli/switch_handlers.h"
#include "core/program.h"
#include "host/ascii.h"
#include "select/filters.h"

namespace qfx {

namespace {

constexpr uint8_t kCarriageReturn = 13;
constexpr uint32_t kFieldMax = 255;
constexpr uint32_t kYearFieldMax = 65535;

bool endsSource(char ch) { return ch == '\0' || static_cast<uint8_t>(ch) == kCarriageReturn; }
bool isSeparator(char ch) { return ch == ':' || ch == '='; }
bool isLetter(char ch) { return (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z'); }
// A character that cannot belong to a date or a time: it begins a word
// such as TODAY, or, after a "/", the next switch.
bool startsWordValue(char ch) { return isLetter(ch) || ch == '#' || ch == '?'; }
bool isTrailingBlank(char ch) { return ch == ' ' || ch == '\t' || ch == '\r' || ch == '\n'; }

size_t countOf(const char* text, size_t length, char wanted) {
    size_t count = 0;
    for (size_t i = 0; i < length; ++i) count += text[i] == wanted ? 1 : 0;
    return count;
}

// The day after and the day before, held at the ends of the count.
uint16_t nextDay(uint16_t number) { return number == kLastDayNumber ? number : static_cast<uint16_t>(number + 1); }
uint16_t previousDay(uint16_t number) { return number == 0 ? number : static_cast<uint16_t>(number - 1); }

DateTimeLimit& limitOf(Program& program, LimitSide side) {
    return side == LimitSide::Since ? program.settings.sinceLimit : program.settings.beforeLimit;
}

// A /BEFORE limit keeps the day before the one named, so that its filter
// accepts every file of that day or earlier; before day 0 there is none.
void setDayLimit(DateTimeLimit& limit, LimitSide side, uint16_t day) {
    limit.limitKind = LimitKind::Date;
    limit.dayNumber = side == LimitSide::Before ? previousDay(day) : day;
    limit.beforeFirstDay = side == LimitSide::Before && day == 0;
}

// The numeric fields of a date or a time. After each field one character
// is passed over, whatever it is; what follows the last field is ignored.
class FieldReader {
public:
    FieldReader(const char* text, size_t length) : text_(text), length_(length) {}

    // False when the field has no digit or exceeds `max`.
    bool next(uint32_t max, uint32_t& out) {
        const size_t start = at_;
        uint32_t number = 0;
        for (; at_ < length_ && isDigit(text_[at_]); ++at_) {
            number = number * 10 + static_cast<uint32_t>(text_[at_] - '0');
            if (number > max) return false;
        }
        if (at_ == start) return false;
        if (at_ < length_) ++at_;
        out = number;
        return true;
    }

private:
    const char* text_;
    size_t length_;
    size_t at_ = 0;
};

// TODAY, YESTERDAY, TOMORROW and their prefixes: Y alone is enough for
// yesterday; after T only O, then D or M, are looked at.
bool readDayWord(const char* text, size_t length, int& offset) {
    if (upperAscii(text[0]) == 'Y') {
        offset = -1;
        return true;
    }
    if (upperAscii(text[0]) != 'T') return false;
    offset = 0;
    if (length < 2) return true;
    if (upperAscii(text[1]) != 'O') return false;
    if (length < 3) return true;
    const char third = upperAscii(text[2]);
    if (third == 'M') offset = 1;
    return third == 'D' || third == 'M';
}

bool parseTime(DateTimeLimit& limit, LimitSide side, const char* text, size_t length) {
    FieldReader fields(text, length);
    uint32_t hours = 0;
    uint32_t minutes = 0;
    uint32_t seconds = 0;
    if (!fields.next(kFieldMax, hours) || !fields.next(kFieldMax, minutes)) return false;
    if (countOf(text, length, ':') >= 2 && !fields.next(kFieldMax, seconds)) return false;
    if (minutes > 59 || seconds > 59) return false;
    limit.limitKind = LimitKind::TimeOfDay;
    // One hundredth below the time typed; 0:00 wraps round to the end of the
    // count, so that every time of day is earlier.
    const uint32_t hundredths = toHundredths(hours, minutes, seconds, 0);
    limit.timeOfDay = side == LimitSide::Before ? hundredths - 1 : hundredths;
    return true;
}

// Two-digit years: 80 to 99 are 1980 to 1999, 0 to 79 the years from 2000.
uint32_t fullYear(uint32_t year) {
    if (year < 80) return year + 2000;
    if (year < 100) return year + 1900;
    return year;
}

bool parseDate(Program& program, DateTimeLimit& limit, LimitSide side, const char* text, size_t length,
               const CalendarDate& today) {
    const size_t slashes = countOf(text, length, '/');
    DateOrder order = DateOrder::MonthDayYear;
    if (!program.dos.countryDateOrder(order)) return false;
    FieldReader fields(text, length);
    uint32_t year = today.year;
    uint32_t month = today.month;
    uint32_t day = 0;
    bool read = false;
    if (slashes == 0) {
        read = fields.next(kFieldMax, day);
    } else if (order == DateOrder::DayMonthYear) {
        read = fields.next(kFieldMax, day) && fields.next(kFieldMax, month) &&
               (slashes < 2 || fields.next(kYearFieldMax, year));
    } else if (order == DateOrder::YearMonthDay && slashes >= 2) {
        read = fields.next(kYearFieldMax, year) && fields.next(kFieldMax, month) && fields.next(kFieldMax, day);
    } else {
        read = fields.next(kFieldMax, month) && fields.next(kFieldMax, day) &&
               (slashes < 2 || fields.next(kYearFieldMax, year));
    }
    if (!read) return false;
    if (day < 1 || day > 31 || month < 1 || month > 12) return false;
    if (slashes >= 2) year = fullYear(year);
    setDayLimit(limit, side, toDayNumber(year, month, day));
    return true;
}

bool handleDateLimit(Program& program, const char* word, size_t length, LimitSide side) {
    DateTimeLimit& limit = limitOf(program, side);
    const CalendarDate today = program.dos.today();
    // Each switch starts afresh; an invalid value leaves this in force.
    limit.limitActive = true;
    limit.limitKind = LimitKind::None;
    limit.dayNumber = toDayNumber(today.year, today.month, today.day);
    limit.beforeFirstDay = false;
    limit.timeOfDay = side == LimitSide::Since ? UINT32_MAX : 0;
    const char* value = nullptr;
    size_t valueLength = 0;
    extractDateValue(program, word, length, value, valueLength);
    return parseDateValue(program, value, valueLength, side, today);
}

}  // namespace

void extractDateValue(Program& program, const char* word, size_t length, const char*& value, size_t& valueLength) {
    ArgumentTokenizer& tokenizer = program.tokenizer;
    tokenizer.keepTokenizerPosition = true;
    tokenizer.setPosition(tokenizer.tokenScanEnd);
    value = word + length;
    valueLength = 0;
    size_t separator = 0;
    while (separator < length && !isSeparator(word[separator])) ++separator;
    if (separator == length) return;

    const char* source = tokenizer.sourceText();
    size_t at = tokenizer.tokenScanStart;
    while (!endsSource(source[at]) && source[at] != '/') ++at;
    while (!endsSource(source[at]) && !isSeparator(source[at])) ++at;
    if (endsSource(source[at]) || endsSource(source[at + 1])) return;
    ++at;
    if (startsWordValue(source[at])) {
        value = word + separator + 1;
        valueLength = length - separator - 1;
        return;
    }

    const size_t start = at;
    size_t lastSlash = 0;
    bool slashSeen = false;
    for (;; ++at) {
        const char ch = source[at];
        if (ch == ' ' || endsSource(ch)) {
            value = source + start;
            valueLength = at - start;
            // Past the blank; but a CR ends the source, so nothing behind it
            // is ever read as an argument.
            tokenizer.setPosition(ch == ' ' ? at + 1 : at);
            return;
        }
        if (startsWordValue(ch)) {
            value = source + start;
            valueLength = at - start;
            // A "/" just before is the next switch's own.
            if (source[at - 1] == '/') --valueLength;
            if (slashSeen) tokenizer.setPosition(lastSlash);
            return;
        }
        if (ch == '/') {
            lastSlash = at;
            slashSeen = true;
        }
    }
}

bool parseDateValue(Program& program, const char* value, size_t length, LimitSide side, const CalendarDate& today) {
    DateTimeLimit& limit = limitOf(program, side);
    while (length > 0 && isTrailingBlank(value[length - 1])) --length;
    const uint16_t todayNumber = toDayNumber(today.year, today.month, today.day);
    if (length == 0) {
        setDayLimit(limit, side, todayNumber);
        return true;
    }
    if (isLetter(value[0])) {
        int offset = 0;
        if (!readDayWord(value, length, offset)) return false;
        const uint16_t day = offset < 0 ? previousDay(todayNumber) : offset > 0 ? nextDay(todayNumber) : todayNumber;
        setDayLimit(limit, side, day);
        return true;
    }
    if (countOf(value, length, ':') > 0) return parseTime(limit, side, value, length);
    return parseDate(program, limit, side, value, length, today);
}

bool handleSince(Program& program, const char* word, size_t length, char) {
    return handleDateLimit(program, word, length, LimitSide::Since);
}

bool handleBefore(Program& program, const char* word, size_t length, char) {
    return handleDateLimit(program, word, length, LimitSide::Before);
}

}  // namespace qfx
