// The /SINCE and /BEFORE switches: their handlers, the value read from the
// raw argument text, and its reading as a day or a time of day.
#include "cli/date_switches.h"

#include "cli/refusals.h"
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

// Why a value is refused, as the message names it.
constexpr char kNoDateOrTime[] = "not a date or a time";
constexpr char kUnknownWord[] = "TODAY, YESTERDAY or TOMORROW expected";
constexpr char kTextAfterDate[] = "text after the date";
constexpr char kTextAfterTime[] = "text after the time";
constexpr char kNumberTooLarge[] = "a number too large";
constexpr char kBadMonth[] = "a month from 1 to 12 expected";
constexpr char kBadDay[] = "a day from 1 to 31 expected";
constexpr char kBadMinutes[] = "minutes and seconds from 0 to 59 expected";
constexpr char kOrderUnknown[] = "the locale's order of the date is unknown";

// The numeric fields of a date or a time: one or more digits each, one
// separator between two of them, and nothing after the last: a value is
// read whole.
class FieldReader {
public:
    FieldReader(const char* text, size_t length) : text_(text), length_(length) {}

    // Reads `count` fields separated by `separator`, each at most its
    // `max`, into `out`; null, or why the value is refused (`textAfter`
    // when something else follows a field).
    const char* fields(size_t count, char separator, const uint32_t* max, uint32_t* out, const char* textAfter) {
        for (size_t i = 0; i < count; ++i) {
            if (i > 0 && !pass(separator)) return at_ == length_ ? kNoDateOrTime : textAfter;
            if (const char* problem = field(max[i], out[i])) return problem;
        }
        return at_ == length_ ? nullptr : textAfter;
    }

private:
    const char* field(uint32_t max, uint32_t& out) {
        const size_t start = at_;
        uint32_t number = 0;
        bool tooLarge = false;
        for (; at_ < length_ && isDigit(text_[at_]); ++at_) {
            number = number * 10 + static_cast<uint32_t>(text_[at_] - '0');
            tooLarge = tooLarge || number > max;
            if (tooLarge) number = 0;  // keeps the count from wrapping
        }
        if (at_ == start) return kNoDateOrTime;
        if (tooLarge) return kNumberTooLarge;
        out = number;
        return nullptr;
    }

    bool pass(char separator) {
        if (at_ == length_ || text_[at_] != separator) return false;
        ++at_;
        return true;
    }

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

// HH:MM or HH:MM:SS; hours are not limited.
const char* parseTime(DateTimeLimit& limit, LimitSide side, const char* text, size_t length) {
    const uint32_t max[] = {kFieldMax, kFieldMax, kFieldMax};
    uint32_t time[] = {0, 0, 0};
    const size_t count = countOf(text, length, ':') >= 2 ? 3 : 2;
    FieldReader reader(text, length);
    if (const char* problem = reader.fields(count, ':', max, time, kTextAfterTime)) return problem;
    if (time[1] > 59 || time[2] > 59) return kBadMinutes;
    limit.limitKind = LimitKind::TimeOfDay;
    // One hundredth below the time typed; 0:00 wraps round to the end of the
    // count, so that every time of day is earlier.
    const uint32_t hundredths = toHundredths(time[0], time[1], time[2], 0);
    limit.timeOfDay = side == LimitSide::Before ? hundredths - 1 : hundredths;
    return nullptr;
}

// Two-digit years: 80 to 99 are 1980 to 1999, 0 to 79 the years from 2000.
uint32_t fullYear(uint32_t year) {
    if (year < 80) return year + 2000;
    if (year < 100) return year + 1900;
    return year;
}

// YYYY-MM-DD, the form of `date -I`: four digits and a "-" begin it.
bool isIsoDate(const char* text, size_t length) {
    if (length < 5 || text[4] != '-') return false;
    for (size_t i = 0; i < 4; ++i) {
        if (!isDigit(text[i])) return false;
    }
    return true;
}

struct DateFields {
    uint32_t year;
    uint32_t month;
    uint32_t day;
};

// A date in the locale's order: DD, MM/DD (DD/MM where the day comes
// first) or all three fields, separated by "/".
const char* readLocaleDate(Program& program, const char* text, size_t length, DateFields& date) {
    DateOrder order = DateOrder::MonthDayYear;
    if (!program.dos.countryDateOrder(order)) return kOrderUnknown;
    const size_t slashes = countOf(text, length, '/');
    const size_t count = slashes == 0 ? 1 : slashes == 1 ? 2 : 3;
    uint32_t* in[3] = {&date.month, &date.day, &date.year};
    if (count == 1) {
        in[0] = &date.day;
    } else if (order == DateOrder::DayMonthYear) {
        in[0] = &date.day;
        in[1] = &date.month;
    } else if (order == DateOrder::YearMonthDay && count == 3) {
        in[0] = &date.year;
        in[1] = &date.month;
        in[2] = &date.day;
    }
    uint32_t max[3] = {kFieldMax, kFieldMax, kFieldMax};
    for (size_t i = 0; i < count; ++i) {
        if (in[i] == &date.year) max[i] = kYearFieldMax;
    }
    uint32_t fields[3] = {0, 0, 0};
    FieldReader reader(text, length);
    if (const char* problem = reader.fields(count, '/', max, fields, kTextAfterDate)) return problem;
    for (size_t i = 0; i < count; ++i) *in[i] = fields[i];
    if (count == 3) date.year = fullYear(date.year);
    return nullptr;
}

const char* parseDate(Program& program, DateTimeLimit& limit, LimitSide side, const char* text, size_t length,
                      const CalendarDate& today) {
    DateFields date{today.year, today.month, 0};
    if (isIsoDate(text, length)) {
        // In every locale, the year as written.
        const uint32_t max[] = {kYearFieldMax, kFieldMax, kFieldMax};
        uint32_t fields[] = {0, 0, 0};
        FieldReader reader(text, length);
        if (const char* problem = reader.fields(3, '-', max, fields, kTextAfterDate)) return problem;
        date = {fields[0], fields[1], fields[2]};
    } else if (const char* problem = readLocaleDate(program, text, length, date)) {
        return problem;
    }
    if (date.month < 1 || date.month > 12) return kBadMonth;
    if (date.day < 1 || date.day > 31) return kBadDay;
    setDayLimit(limit, side, toDayNumber(date.year, date.month, date.day));
    return nullptr;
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
        // A letter right after a "/" begins the next switch; any other is
        // text of the value, which refuses it.
        if (startsWordValue(ch) && source[at - 1] == '/') {
            value = source + start;
            valueLength = at - 1 - start;
            tokenizer.setPosition(at - 1);
            return;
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
        if (!readDayWord(value, length, offset)) return refuseSwitch(program, kUnknownWord);
        const uint16_t day = offset < 0 ? previousDay(todayNumber) : offset > 0 ? nextDay(todayNumber) : todayNumber;
        setDayLimit(limit, side, day);
        return true;
    }
    const bool isTime = !isIsoDate(value, length) && countOf(value, length, ':') > 0;
    const char* problem =
        isTime ? parseTime(limit, side, value, length) : parseDate(program, limit, side, value, length, today);
    return problem == nullptr || refuseSwitch(program, problem);
}

bool handleSince(Program& program, const char* word, size_t length, char) {
    return handleDateLimit(program, word, length, LimitSide::Since);
}

bool handleBefore(Program& program, const char* word, size_t length, char) {
    return handleDateLimit(program, word, length, LimitSide::Before);
}

}  // namespace qfx
