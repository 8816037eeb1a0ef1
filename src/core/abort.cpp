// The abort and the limit failure: both leave the current work by the
// abort path.
#include "core/abort.h"

#include <cstdio>

#include "core/exits.h"
#include "core/program.h"

namespace qfx {

void abortRun(OutputProgram& program) {
    (void)program;
    throw AbortRequest{};
}

void failLimit(OutputProgram& program, uint16_t checkId) {
    char line[96];
    program.screen.writeString("\r\n");
    std::snprintf(line, sizeof line, " AX = %04X   BX = 0000   CX = 0000   DX = 0000   SI = 0000   DI = 0000\r\n",
                  checkId);
    program.screen.writeString(line);
    program.screen.writeString(" CS = 0000   DS = 0000   ES = 0000   SS = 0000   BP = 0000   SP = 0000\r\n");
    program.screen.writeString(
        "\r\n%QFX-ERR-error passed limit of array boundary\r\n"
        "         AX register contains address of error\r\n");
    abortRun(program);
}

}  // namespace qfx
