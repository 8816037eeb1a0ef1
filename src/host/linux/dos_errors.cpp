// The DOS error codes of failed Linux calls.
#include "host/linux/dos_errors.h"

#include <cerrno>

namespace qfx {

DosError openErrorOf(int error) {
    switch (error) {
        case ENOENT: return kErrFileNotFound;
        case ENOTDIR: return kErrPathNotFound;
        case EMFILE:
        case ENFILE: return kErrTooManyOpenFiles;
        case EROFS: return kErrWriteProtected;
        case EEXIST: return kErrFileExists;
        default: return kErrAccessDenied;
    }
}

}  // namespace qfx
