// The own file-name wildcards: the host find pattern that selects a superset
// of the wanted names, and the exact match of a name with its highlight
// spans.
#include "select/wildcard.h"

#include <cstddef>
#include <cstring>

#include "core/program.h"
#include "search/match_state.h"

namespace qfx {

namespace {

// For file names the wildcards are fixed, whatever /L chose for strings.
constexpr char kAnyRun = '*';
constexpr char kOneChar = '?';

constexpr size_t kPatternMax = 12;
constexpr size_t kFindNameChars = 8;
constexpr size_t kFindExtensionChars = 3;
constexpr char kFindPreset[] = "????????.???";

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

struct SpanRecorder {
    Program& program;
    bool enabled;

    // A full list keeps what it has, as for the record matchers.
    void add(const Part& name, size_t at, size_t length) {
        MatchState& match = program.match;
        if (!enabled || match.spanCount >= kMaxSpans) return;
        match.spans[match.spanCount++] = {static_cast<uint16_t>(name.offset + at), static_cast<uint16_t>(length)};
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

// Name characters up to a "*" or ".", "?" fill after a "*"; at most 8.3
// characters, so a longer pattern still gives a host pattern that fits.
void buildFindPattern(const char* pattern, char* out) {
    std::memcpy(out, kFindPreset, sizeof kFindPreset);
    size_t in = 0;
    size_t copied = 0;
    // The host keeps at most eight name characters of its own patterns too.
    while (pattern[in] != '\0' && pattern[in] != '.' && pattern[in] != kAnyRun) {
        if (copied < kFindNameChars) out[copied++] = pattern[in];
        ++in;
    }
    if (pattern[in] == '\0') {
        out[copied] = '\0';
        return;
    }
    size_t dot = copied;
    if (pattern[in] == kAnyRun) {
        const char* firstDot = std::strchr(pattern + in, '.');
        if (firstDot == nullptr) {
            out[kFindNameChars] = '\0';
            return;
        }
        in = static_cast<size_t>(firstDot - pattern);
        dot = kFindNameChars;  // the preset "?" fill of the name stays
    }
    out[dot] = '.';
    ++in;
    size_t extension = 0;
    while (extension < kFindExtensionChars && pattern[in + extension] != '\0') {
        if (pattern[in + extension] == kAnyRun) {
            std::memset(out + dot + 1 + extension, kOneChar, kFindExtensionChars - extension);
            extension = kFindExtensionChars;
            break;
        }
        out[dot + 1 + extension] = pattern[in + extension];
        ++extension;
    }
    out[dot + 1 + extension] = '\0';
}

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
    SpanRecorder spans{program, recordSpans};
    bool matched = matchPart(base, namePattern, spans);
    if (matched) {
        matched = extension.length > 0 ? matchPart(extension, extensionPattern, spans)
                                       : onlyWildcards(extensionPattern.text, extensionPattern.length);
    }
    if (!matched) program.match.spanCount = spansBefore;
    return matched;
}

}  // namespace qfx
