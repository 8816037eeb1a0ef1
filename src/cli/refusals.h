// The messages of refusals that have none of their own: they name the word
// as it was typed and say why it was refused, so that a user, and a script
// reading the output, learns what to mend.
#pragma once

#include <cstddef>
#include <cstdint>

namespace qfx {

struct Program;

// The reason of a switch letter that is not in the switch table: its
// message is "Unknown switch WORD".
inline constexpr char kUnknownSwitchReason[] = "unknown";

enum class RefusedPart : uint8_t { Switch, FileList, StringList };

// Refuses the switch being handled for `reason` (a text in parentheses
// after the word); returns false, the handler's result.
bool refuseSwitch(Program& program, const char* reason);

// After a refusal of `part` whose text is `text`: the pending message that
// names it with its reason, "%QFX-ERR-Invalid switch /W=99 (at most 32
// lines)". A refusal without a reason has a message of its own and is left
// as it is.
void nameRefusal(Program& program, RefusedPart part, const char* text, size_t length);

}  // namespace qfx
