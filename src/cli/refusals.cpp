// The messages that name a refused switch or list and the reason.
#include "cli/refusals.h"

#include <cstdio>
#include <cstring>

#include "core/program.h"

namespace qfx {

namespace {

// A word longer than this is shown cut: its start tells which it was.
constexpr int kShownWordMax = 256;

}  // namespace

bool refuseSwitch(Program& program, const char* reason) {
    program.settings.refusalReason = reason;
    return false;
}

void nameRefusal(Program& program, RefusedPart part, const char* text, size_t length) {
    RunSettings& settings = program.settings;
    const char* reason = settings.refusalReason;
    if (reason == nullptr) return;
    settings.refusalReason = nullptr;
    const int shown = length > kShownWordMax ? kShownWordMax : static_cast<int>(length);
    char* message = program.refusalMessage;
    const size_t size = sizeof program.refusalMessage;
    if (part == RefusedPart::Switch && std::strcmp(reason, kUnknownSwitchReason) == 0) {
        std::snprintf(message, size, "\r\n%%QFX-ERR-Unknown switch %.*s", shown, text);
    } else {
        const char* what = part == RefusedPart::Switch     ? "switch"
                           : part == RefusedPart::FileList ? "file list"
                                                           : "string list";
        std::snprintf(message, size, "\r\n%%QFX-ERR-Invalid %s %.*s (%s)", what, shown, text, reason);
    }
    settings.pendingMessage = message;
}

}  // namespace qfx
