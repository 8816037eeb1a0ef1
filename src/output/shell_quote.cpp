// Quoting a path for a shell.
#include "output/shell_quote.h"

#include <cstdint>
#include <cstring>

namespace qfx {

namespace {

// The text as one run of bytes, though it comes in two parts.
struct Joined {
    std::string_view first;
    std::string_view second;
    size_t size() const { return first.size() + second.size(); }
    uint8_t operator[](size_t i) const {
        return static_cast<uint8_t>(i < first.size() ? first[i] : second[i - first.size()]);
    }
};

bool isPrintable(uint8_t ch) { return ch >= 0x20 && ch < 0x7F; }
bool isOneOf(uint8_t ch, const char* set) { return ch != 0 && std::strchr(set, ch) != nullptr; }
bool isAlphanumeric(uint8_t ch) {
    return (ch >= '0' && ch <= '9') || (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z');
}

// Characters that make a shell do something wherever they stand; "#" and
// "~" do only at the start of a word, "{" and "}" only as the whole word.
bool isSpecial(uint8_t ch, size_t at, size_t length) {
    if (isOneOf(ch, " !\"$&'()*;<=>?[\\^`|")) return true;
    if (isOneOf(ch, "#~")) return at == 0;
    if (isOneOf(ch, "{}")) return length == 1;
    return false;
}

// Characters that stand for themselves between double quotes as between
// single ones.
bool staysInDoubleQuotes(uint8_t ch, size_t at) {
    return isAlphanumeric(ch) || isOneOf(ch, " %+,-./:@]_'") || (at == 0 && isOneOf(ch, "#~"));
}

enum class Form { Bare, DoubleQuotes, SingleQuotes };

Form formOf(const Joined& text) {
    bool special = false;
    bool quote = false;
    bool doubleQuotesDo = true;
    for (size_t i = 0; i < text.size(); ++i) {
        const uint8_t ch = text[i];
        if (!isPrintable(ch)) return Form::SingleQuotes;
        special = special || isSpecial(ch, i, text.size());
        quote = quote || ch == '\'';
        doubleQuotesDo = doubleQuotesDo && staysInDoubleQuotes(ch, i);
    }
    if (text.size() == 0) return Form::SingleQuotes;
    if (!special) return Form::Bare;
    return quote && doubleQuotesDo ? Form::DoubleQuotes : Form::SingleQuotes;
}

// The escape of a byte inside $'...'.
char* putEscape(uint8_t ch, char* out) {
    *out++ = '\\';
    const char* letters = "abtnvfr";  // 7 to 13
    if (ch >= 7 && ch <= 13) {
        *out++ = letters[ch - 7];
        return out;
    }
    *out++ = static_cast<char>('0' + (ch >> 6));
    *out++ = static_cast<char>('0' + ((ch >> 3) & 7));
    *out++ = static_cast<char>('0' + (ch & 7));
    return out;
}

char* putText(std::string_view text, char* out) {
    std::memcpy(out, text.data(), text.size());
    return out + text.size();
}

// Inside single quotes nothing is special but the quote itself, which
// closes them; a run of unprintable bytes closes them for a $'...' and
// they open again before the next printable byte.
char* putSingleQuoted(const Joined& text, char* out) {
    *out++ = '\'';
    bool open = true;
    for (size_t i = 0; i < text.size();) {
        const uint8_t ch = text[i];
        if (ch == '\'') {
            out = putText(open ? "'\\''" : "\\''", out);
            open = true;
            ++i;
        } else if (isPrintable(ch)) {
            if (!open) *out++ = '\'';
            open = true;
            *out++ = static_cast<char>(ch);
            ++i;
        } else {
            out = putText("'$'", out);
            for (; i < text.size() && !isPrintable(text[i]); ++i) out = putEscape(text[i], out);
            *out++ = '\'';
            open = false;
        }
    }
    if (open) *out++ = '\'';
    return out;
}

}  // namespace

size_t quoteForShell(std::string_view first, std::string_view second, char* out) {
    const Joined text{first, second};
    const Form form = formOf(text);
    char* end = out;
    if (form == Form::SingleQuotes) {
        end = putSingleQuoted(text, end);
    } else {
        const bool quoted = form == Form::DoubleQuotes;
        if (quoted) *end++ = '"';
        for (size_t i = 0; i < text.size(); ++i) *end++ = static_cast<char>(text[i]);
        if (quoted) *end++ = '"';
    }
    *end = '\0';
    return static_cast<size_t>(end - out);
}

}  // namespace qfx
