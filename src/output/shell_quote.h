// A path written so that a shell takes it back as one word, the way
// `ls --quoting-style=shell-escape` writes names in the C locale.
#pragma once

#include <cstddef>
#include <string_view>

namespace qfx {

// Room for the quoted form of `length` bytes and its NUL: a byte takes at
// most 8 characters (an unprintable one alone: '$'\ooo'), the opening and
// the closing quote 2.
constexpr size_t shellQuotedSize(size_t length) { return 8 * length + 3; }

// Writes `first` followed by `second` as one shell word into `out` (of
// shellQuotedSize(first.size() + second.size()) bytes, NUL-terminated) and
// returns its length. Unchanged when no byte is special to a shell; in
// double quotes when single quotes, blanks and a leading "#" or "~" are all
// there is to protect; otherwise in single quotes, with each single quote
// as '\'' and each run of bytes that are not printable ASCII as $'...'
// (\t, \n and the like, \ooo for the others). Empty text gives ''.
size_t quoteForShell(std::string_view first, std::string_view second, char* out);

}  // namespace qfx
