// The statistics summary at the end of a run: bytes and throughput, files,
// records, matches and elapsed time, with exit codes 1 and 2; and the
// number and time formatting the file listing shares.
#include "output/summary.h"

#include <algorithm>
#include <charconv>
#include <cstring>

#include "core/program.h"
#include "output/output_channel.h"

namespace qfx {

namespace {

constexpr int kCountField = 13;
constexpr size_t kRuleLength = 79;
constexpr uint32_t kHundredthsPerDay = 24u * 60 * 60 * 100;

uint32_t toHundredths(const TimeOfDay& time) {
    return ((time.hours * 60u + time.minutes) * 60u + time.seconds) * 100u + time.hundredths;
}

bool isLater(const TimeOfDay& a, const TimeOfDay& b) {
    if (a.hours != b.hours) return a.hours > b.hours;
    if (a.minutes != b.minutes) return a.minutes > b.minutes;
    if (a.seconds != b.seconds) return a.seconds > b.seconds;
    return a.hundredths > b.hundredths;
}

void writeTwoDigits(char* out, unsigned value) {
    value = std::min(value, 99u);
    out[0] = static_cast<char>('0' + value / 10);
    out[1] = static_cast<char>('0' + value % 10);
}

void printGrouped(OutputProgram& program, uint64_t value) {
    char text[kGroupedSize];
    groupDigits(value, text);
    printString(program, text);
}

void printRule(OutputProgram& program) {
    char rule[kRuleLength + 1];
    std::memset(rule, '=', kRuleLength);
    rule[kRuleLength] = '\0';
    printNewline(program);
    printString(program, rule);
    printNewline(program);
}

// Exit codes 1 and 2 never replace a code already set.
void setExitCodeIfClear(OutputProgram& program, uint8_t code) {
    if (program.settings.exitCode == kExitNormal) program.settings.exitCode = code;
}

}  // namespace

void groupDigits(uint64_t value, char* out) {
    char digits[24];
    const int count = static_cast<int>(std::to_chars(digits, digits + sizeof digits, value).ptr - digits);
    char* p = out;
    for (int i = 0; i < count; ++i) {
        // A comma before each group of three counted from the right.
        if (i > 0 && (count - i) % 3 == 0) *p++ = ',';
        *p++ = digits[i];
    }
    *p = '\0';
}

void printCount13(OutputProgram& program, uint64_t value) {
    char text[kGroupedSize];
    groupDigits(value, text);
    for (int n = kCountField - static_cast<int>(std::strlen(text)); n > 0; --n) {
        program.settings.putChar(program, ' ');
    }
    printString(program, text);
}

void formatTime(const TimeOfDay& time, char* out) {
    writeTwoDigits(out, time.hours);
    out[2] = ':';
    writeTwoDigits(out + 3, time.minutes);
    out[5] = ':';
    writeTwoDigits(out + 6, time.seconds);
    out[8] = '.';
    writeTwoDigits(out + 9, time.hundredths);
    out[11] = '\0';
}

TimeOfDay elapsedTime(const TimeOfDay& start, const TimeOfDay& end) {
    uint32_t to = toHundredths(end);
    // A start later than the end means the run passed midnight.
    if (isLater(start, end)) to += kHundredthsPerDay;
    uint32_t difference = to - toHundredths(start);
    TimeOfDay elapsed;
    elapsed.hundredths = static_cast<uint8_t>(difference % 100);
    difference /= 100;
    elapsed.seconds = static_cast<uint8_t>(difference % 60);
    difference /= 60;
    elapsed.minutes = static_cast<uint8_t>(difference % 60);
    elapsed.hours = static_cast<uint8_t>(difference / 60);
    // One hundredth more, without a carry, so the time is never zero.
    elapsed.hundredths = static_cast<uint8_t>(std::min(elapsed.hundredths + 1, 99));
    return elapsed;
}

uint64_t throughput(uint64_t bytes, uint64_t hundredths) {
    if (bytes == 0) return 0;
    const uint64_t t = std::max<uint64_t>(hundredths, 1);
    const uint64_t q = bytes / t;
    const uint64_t r = bytes % t;
    // round(r * 100 / t), a remainder of one half rounding up.
    return q * 100 + (r * 200 + t) / (2 * t);
}

void printSummary(Program& program) {
    const RunSettings& settings = program.settings;
    const RunTotals& totals = program.totals;
    program.endTime = program.dos.timeOfDay();
    const TimeOfDay elapsed = elapsedTime(settings.startTime, program.endTime);
    char elapsedText[] = "   Elapsed Time: 00:00:00.00";
    formatTime(elapsed, elapsedText + sizeof elapsedText - 12);

    // A line-number field left by an aborted record is dropped.
    dropLineNumberField(program);
    printRule(program);
    printCount13(program, totals.totalByteCount);
    printString(program, " bytes   ");
    if (!settings.filesOnly) {
        printGrouped(program, throughput(totals.totalByteCount, toHundredths(elapsed)));
        printString(program, " cps   ");
        printNewline(program);
    }
    printString(program, "Files: ");
    printGrouped(program, totals.filesSearchedCount);
    if (totals.filesSearchedCount == 0) setExitCodeIfClear(program, kExitNoFiles);
    if (!settings.filesOnly) {
        printString(program, "   Records: ");
        printGrouped(program, totals.totalRecordCount);
    }
    printString(program, "   Matches: ");
    printGrouped(program, totals.totalMatchCount);
    if (totals.totalMatchCount == 0) setExitCodeIfClear(program, kExitNoMatches);
    printString(program, elapsedText);
    printNewline(program);
}

}  // namespace qfx
