// The DOS error codes of failed Linux calls.
#pragma once

#include "host/types.h"

namespace qfx {

// Why an open failed, from its errno.
DosError openErrorOf(int error);

}  // namespace qfx
