// The two service sets the program runs on.
#pragma once

#include "host/dos_services.h"
#include "host/screen_services.h"

namespace qfx {

struct Host {
    DosServices& dos;
    ScreenServices& screen;
};

}  // namespace qfx
