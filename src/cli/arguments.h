// The argument sources: the parse loops, the environment variable and the
// three prompts.
#pragma once

namespace qfx {

struct Program;

// The full parse of the command line: switches, one file list, the
// strings. Fails at the first refused switch (the words after it are never
// read), when the source holds no file list or no string, or when a list
// is refused. A refusal without a message of its own gets one that names
// the word and the reason, and sets commandLineRefused.
bool parseArguments(Program& program, const char* source);
// The parse of a switch-prompt answer: switches up to the first other word,
// whose rest is ignored. Fails only at a refused switch, named as on the
// command line.
bool parseSwitchesOnly(Program& program, const char* source);
// Applies the environment variable QFX, if set, from a copy of its value;
// a refusal ends it silently, its message left pending.
void applyEnvironment(Program& program);
// The prompts for what is missing: switches while none was accepted, files
// while no list was taken, strings unless /F. Fails on a refused answer
// (its message pending) and on an empty strings answer.
bool askForMissing(Program& program);

}  // namespace qfx
