// The refusal texts of the argument phase, with their line breaks; each is
// stored in pendingMessage and shown after the usage screen.
#pragma once

namespace qfx {

inline constexpr char kFileListTooLongMessage[] = "\r\n%QFX-ERR-File list length of 256 characters exceeded";
inline constexpr char kTooManyFilesMessage[] = "\r\n%QFX-ERR-Number of search files exceeded 64";
inline constexpr char kExcludeListTooLongMessage[] = "\r\n%QFX-ERR-Exclude file list length of 256 characters exceeded";
inline constexpr char kTooManyExcludesMessage[] = "\r\n%QFX-ERR-Number of exclude files exceeded 64";
inline constexpr char kBadMinMessage[] = "\r\n%QFX-ERR-Dos Error, Bad syntax in /MIN switch\r\n";
inline constexpr char kBadMaxMessage[] = "\r\n%QFX-ERR-Dos Error, Bad syntax in /MAX switch\r\n";

}  // namespace qfx
