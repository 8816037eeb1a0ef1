// The argument sources: the parse loops, the environment variable and the
// three prompts.
#pragma once

namespace qfx {

struct Program;

// The full parse of a source: switches, one file list, the strings.
bool parseArguments(Program& program, const char* source);
// The parse of a switch-prompt answer: switches up to the first other word.
bool parseSwitchesOnly(Program& program, const char* source);
// Applies the environment variable QFX, if set; its result is ignored.
void applyEnvironment(Program& program);
// The prompts for what the command line left out.
bool askForMissing(Program& program);

}  // namespace qfx
