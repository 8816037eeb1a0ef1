// The own file-name wildcards: the match of an 8.3 name, part by part,
// with its highlight spans, and of a real name as one string.
#include "select/wildcard.h"

#include <cstddef>
#include <cstring>

#include "core/match_state.h"
#include "core/program.h"
#include "host/ascii.h"

namespace qfx {

namespace {

// For file names the wildcards are fixed, whatever /L chose for strings.
constexpr char kAnyRun = '*';
constexpr char kOneChar = '?';

constexpr size_t kPatternMax = 12;

bool isWildcard(char ch) { return ch == kAnyRun || ch == kOneChar; }

// A stretch of a name or of a pattern; `offset` is where it stands in the
// whole name, for the spans.
struct Part {
    const char* text = "";
    size_t length = 0;
    size_t offset = 0;
};

// Splits `text` at its first "." into base and extension (the extension is
// empty when there is no ".").
void splitAtDot(const char* text, Part& base, Part& extension) {
    const size_t length = std::strlen(text);
    const char* dot = std::strchr(text, '.');
    base = {text, dot == nullptr ? length : static_cast<size_t>(dot - text), 0};
    if (dot == nullptr) {
        extension = {text + length, 0, length};
        return;
    }
    extension = {dot + 1, length - base.length - 1, base.length + 1};
}

bool onlyWildcards(const char* text, size_t length) {
    for (size_t i = 0; i < length; ++i) {
        if (!isWildcard(text[i])) return false;
    }
    return true;
}

size_t literalRunLength(const Part& pattern, size_t from) {
    size_t end = from;
    while (end < pattern.length && !isWildcard(pattern.text[end])) ++end;
    return end - from;
}

bool runAt(const Part& name, size_t at, const char* run, size_t length) {
    return at + length <= name.length && std::memcmp(name.text + at, run, length) == 0;
}

// The first occurrence of the run at or after `from`; name.length when none.
size_t findRun(const Part& name, size_t from, const char* run, size_t length) {
    for (size_t at = from; at + length <= name.length; ++at) {
        if (std::memcmp(name.text + at, run, length) == 0) return at;
    }
    return name.length;
}

// Records into `match`; none when it is null.
struct SpanRecorder {
    MatchState* match = nullptr;

    // A full list keeps what it has, as for the record matchers.
    void add(const Part& name, size_t at, size_t length) {
        if (match == nullptr || match->spanCount >= kMaxSpans) return;
        match->spans[match->spanCount++] = {static_cast<uint16_t>(name.offset + at), static_cast<uint16_t>(length)};
    }
};

// One part of the name against one part of the pattern, in one pass from
// the left. Once the name part is used up, what is left of the pattern must
// be wildcards alone: AB? still matches AB, but AB*C and A?C do not.
bool matchPart(const Part& name, const Part& pattern, SpanRecorder& spans) {
    if (pattern.length == 0) return false;
    // An empty part (a name such as ".A") is used up from the start; the
    // loop below assumes at least one character.
    if (name.length == 0) return onlyWildcards(pattern.text, pattern.length);
    size_t s = 0;
    size_t i = 0;
    bool pending = false;  // an any-run since the last run found by search
    for (;;) {
        if (i == pattern.length) return true;  // only right after a one-character wildcard
        const char ch = pattern.text[i];
        if (ch == kOneChar) {
            ++s;
            ++i;
            if (s == name.length) return onlyWildcards(pattern.text + i, pattern.length - i);
            continue;
        }
        if (ch == kAnyRun) {
            pending = true;
            ++i;
            if (i == pattern.length) return true;
            continue;
        }
        const char* run = pattern.text + i;
        const size_t length = literalRunLength(pattern, i);
        i += length;
        const bool finalRun = i == pattern.length;
        if (finalRun) {
            // Tested against the end of the part: after an any-run (one-
            // character wildcards may stand between) it must end the part,
            // otherwise it must be exactly what is left.
            const size_t at = pending ? name.length - length : s;
            const bool fits = pending ? name.length - s >= length : name.length - s == length;
            if (!fits || !runAt(name, at, run, length)) return false;
            spans.add(name, at, length);
            return true;
        }
        size_t at = s;
        if (pending) {
            // Bound to its first occurrence: no later one is ever tried.
            at = findRun(name, s, run, length);
            if (at == name.length) return false;
            pending = false;
        } else if (!runAt(name, s, run, length)) {
            return false;
        }
        spans.add(name, at, length);
        s = at + length;
        if (s == name.length) return onlyWildcards(pattern.text + i, pattern.length - i);
    }
}

}  // namespace

// A pattern longer than 12 characters matches nothing; a name without
// extension needs an extension pattern of wildcards alone (or none).
bool matchFileName(Program& program, const char* pattern, const char* name, bool recordSpans) {
    if (std::strlen(pattern) > kPatternMax) return false;
    Part namePattern;
    Part extensionPattern;
    splitAtDot(pattern, namePattern, extensionPattern);
    Part base;
    Part extension;
    splitAtDot(name, base, extension);

    // A name that does not match leaves no spans behind.
    const uint16_t spansBefore = program.match.spanCount;
    SpanRecorder spans{recordSpans ? &program.match : nullptr};
    bool matched = matchPart(base, namePattern, spans);
    if (matched) {
        matched = extension.length > 0 ? matchPart(extension, extensionPattern, spans)
                                       : onlyWildcards(extensionPattern.text, extensionPattern.length);
    }
    if (!matched) program.match.spanCount = spansBefore;
    return matched;
}

bool matchRealName(const char* pattern, std::string_view name) {
    char upper[kRealNameSize];
    if (name.size() >= sizeof upper) return false;
    for (size_t i = 0; i < name.size(); ++i) upper[i] = upperAscii(name[i]);
    SpanRecorder none;
    return matchPart({upper, name.size(), 0}, {pattern, std::strlen(pattern), 0}, none);
}

}  // namespace qfx
