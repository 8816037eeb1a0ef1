// The refusal texts of the argument phase, with their line breaks; each is
// stored in pendingMessage and shown after the usage screen.
#pragma once

namespace qfx {

inline constexpr char kFileListTooLongMessage[] = "\r\n%QFX-ERR-File list length of 256 characters exceeded";
inline constexpr char kTooManyFilesMessage[] = "\r\n%QFX-ERR-Number of search files exceeded 64";
inline constexpr char kExcludeListTooLongMessage[] =
    "\r\n%QFX-ERR-Exclude file list length of 256 characters exceeded";
inline constexpr char kTooManyExcludesMessage[] = "\r\n%QFX-ERR-Number of exclude files exceeded 64";
inline constexpr char kBadMinMessage[] = "\r\n%QFX-ERR-Dos Error, Bad syntax in /MIN switch\r\n";
inline constexpr char kBadMaxMessage[] = "\r\n%QFX-ERR-Dos Error, Bad syntax in /MAX switch\r\n";
inline constexpr char kNoStringsMessage[] = "\r\n%QFX-ERR-No search strings entered";
inline constexpr char kTooManyStringsMessage[] = "\r\n%QFX-ERR-Number of search strings exceeded 4096";
inline constexpr char kStringTooLongMessage[] = "%QFX-ERR-String length exceeds 255 bytes\r\n";
// Strings of several sources that together would run past the store.
inline constexpr char kStoreFullMessage[] = "\r\n%QFX-ERR-Search strings exceed the string store of 24576 bytes";

}  // namespace qfx
