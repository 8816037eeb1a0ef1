// How the file-system hosts read DOS texts: the name characters, the drive part,
// backslash-separated components and the null device.
#pragma once

#include <cstdint>
#include <string_view>

#include "host/ascii.h"

namespace qfx {

// A character a DOS file name may hold: A to Z, 0 to 9, the punctuation
// ~'!@#$%^&()-_{} and every byte from 127 up.
bool isValidNameChar(uint8_t ch);

// Whether two names are the same for DOS: a to z equal A to Z, nothing else folds.
bool sameDosName(std::string_view a, std::string_view b);

// The drive whose root is the root of the Linux file system.
inline constexpr char kLinuxRootDrive = 'Z';

// A path with its drive part taken off.
struct DosPath {
    char drive = 0;         // upper case; 0 when the path has no drive part
    bool fromRoot = false;  // the rest began with "\"
    std::string_view rest;  // the components, separated by `separator`
    // A Linux path ("/usr/include/stdio.h"): absolute, on the drive of the
    // root of the file system, its components real names separated by "/".
    bool linux = false;
    char separator = '\\';
};

// Splits "X:\A\B" into drive X, from the root, and "A\B"; a path that
// begins with "/" is a Linux path, on drive Z: (the root of the file system).
DosPath splitDosPath(std::string_view path);

// Takes the next component off `rest`, passing over empty ones (doubled or
// trailing separators); false when none is left.
bool takeComponent(std::string_view& rest, std::string_view& component, char separator = '\\');

// Whether `rest` holds no further component.
bool noComponentLeft(std::string_view rest, char separator = '\\');

// Whether the name is the null device: "NUL" in any case.
bool isNullDeviceName(std::string_view name);

// Splits a find pattern into its drive-and-directory part (up to and
// including the last "\", or the drive part alone) and its name part.
void splitFindPattern(std::string_view pattern, std::string_view& directory, std::string_view& name);

}  // namespace qfx
