// How the file-system hosts read DOS texts.
#include "host/dos_path.h"

namespace qfx {

// Asked for every character of every name a directory shows, so a switch
// rather than a search of the punctuation.
bool isValidNameChar(uint8_t ch) {
    switch (ch) {
        case '~':
        case '\'':
        case '!':
        case '@':
        case '#':
        case '$':
        case '%':
        case '^':
        case '&':
        case '(':
        case ')':
        case '-':
        case '_':
        case '{':
        case '}': return true;
        // Lower-case letters fail here, so a name has to be in upper case before it is tested.
        default: return (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') || ch >= 127;
    }
}

bool sameDosName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (upperAscii(a[i]) != upperAscii(b[i])) return false;
    }
    return true;
}

// The first byte is not checked to be a letter.
static bool hasDrivePart(std::string_view path) { return path.size() >= 2 && path[1] == ':'; }

DosPath splitDosPath(std::string_view path) {
    DosPath result;
    // Tested before the drive part, or a path starting with "/:" would be taken for a drive. The
    // leading slash stays in rest.
    if (!path.empty() && path[0] == '/') {
        result.drive = kLinuxRootDrive;
        result.fromRoot = true;
        result.rest = path;
        result.linux = true;
        result.separator = '/';
        return result;
    }
    if (hasDrivePart(path)) {
        result.drive = upperAscii(path[0]);
        path.remove_prefix(2);
    }
    // Looked at after the drive is removed: "c:\docs" gives drive C, from the root, rest "\docs",
    // while "c:docs" is relative with rest "docs".
    result.fromRoot = !path.empty() && path[0] == '\\';
    result.rest = path;
    return result;
}

// Call it repeatedly until it returns false: "\a\\b" gives "a", then "b", as runs of separators
// count as one. On false, component keeps its former value.
bool takeComponent(std::string_view& rest, std::string_view& component, char separator) {
    size_t start = rest.find_first_not_of(separator);
    if (start == std::string_view::npos) {
        rest = {};
        return false;
    }
    rest.remove_prefix(start);
    size_t end = rest.find(separator);
    if (end == std::string_view::npos) end = rest.size();
    component = rest.substr(0, end);
    rest.remove_prefix(end);
    return true;
}

bool noComponentLeft(std::string_view rest, char separator) {
    return rest.find_first_not_of(separator) == std::string_view::npos;
}

// Matches the bare name in either case; "NUL.TXT" does not count.
bool isNullDeviceName(std::string_view name) { return sameDosName(name, "NUL"); }

void splitFindPattern(std::string_view pattern, std::string_view& directory, std::string_view& name) {
    size_t cut = pattern.rfind('\\');
    if (cut != std::string_view::npos) {
        // The backslash stays with the directory, so "C:\*.TXT" gives "C:\" and remains distinct
        // from "C:*.TXT", which gives "C:".
        cut += 1;
    } else {
        cut = hasDrivePart(pattern) ? 2 : 0;
    }
    directory = pattern.substr(0, cut);
    name = pattern.substr(cut);
}

}  // namespace qfx
