// The host's own 8.3 wildcards and the attribute rule of find-first.
#include "host/dos_pattern.h"

#include "host/dos_path.h"

namespace qfx {

namespace {

constexpr int kBaseWidth = 8;
constexpr int kExtensionWidth = 3;

// Lays one part into its blank-padded field, upper-cased.
void fillField(std::string_view part, char* field, int width) {
    for (int i = 0; i < width; ++i) field[i] = ' ';
    for (int i = 0; i < width && i < static_cast<int>(part.size()); ++i) {
        if (part[i] == '*') {
            for (int j = i; j < width; ++j) field[j] = '?';
            return;
        }
        field[i] = upperAscii(part[i]);
    }
}

// The 11-character form shared by patterns and names: base up to the first
// ".", extension after it up to a further "." or the end.
void fillFields(std::string_view text, char* fields) {
    size_t dot = text.find('.');
    std::string_view base = text.substr(0, dot);
    std::string_view extension;
    if (dot != std::string_view::npos) {
        extension = text.substr(dot + 1);
        extension = extension.substr(0, extension.find('.'));
    }
    fillField(base, fields, kBaseWidth);
    fillField(extension, fields + kBaseWidth, kExtensionWidth);
}

}  // namespace

void FindPattern::set(std::string_view pattern) { fillFields(pattern, fields_); }

bool FindPattern::matches(std::string_view name) const {
    char nameFields[kBaseWidth + kExtensionWidth];
    fillFields(name, nameFields);
    for (int i = 0; i < kBaseWidth + kExtensionWidth; ++i) {
        if (fields_[i] != '?' && fields_[i] != nameFields[i]) return false;
    }
    return true;
}

}  // namespace qfx
