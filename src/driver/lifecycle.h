// The program's main line: start-up, the two phases and the finish.
#pragma once

namespace qfx {

struct Program;

// Start-up steps: time, screen, attributes, environment, directories,
// Ctrl-Break. Returns whether the command line made a complete request.
bool startUp(Program& program);
// The argument phase for an incomplete request; true when a run follows.
bool argumentPhase(Program& program);
void runPhase(Program& program);
// Summary, closing, directories, exit prompt, Ctrl-Break state.
void finishRun(Program& program);
// Runs the whole program on its host and returns the exit code.
int runProgram(Program& program);

}  // namespace qfx
