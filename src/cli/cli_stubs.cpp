// Temporary: stands in for the argument sources until they land.
#include "cli/arguments.h"
#include "cli/file_list.h"
#include "cli/switches.h"
#include "cli/tokenizer.h"
#include "cli/usage.h"

namespace qfx {

const char kBannerLine[] = "QFX - Quick File eXplorer V1.50";
const char kVersionText[] = "V1.50";

void ArgumentTokenizer::setMode(TokenizerMode, uint8_t) {}
void ArgumentTokenizer::setSource(const char* text) { source_ = text; }
bool ArgumentTokenizer::nextToken(const char*&, size_t&) { return false; }
size_t ArgumentTokenizer::countTokens() const { return 0; }

bool parseArguments(Program&, const char*) { return false; }
bool parseSwitchesOnly(Program&, const char*) { return false; }
void applyEnvironment(Program&) {}
bool askForMissing(Program&) { return false; }
bool takeFileList(Program&, const char*, size_t) { return false; }
void splitList(FileList&, const char*, size_t, bool) {}
bool dispatchSwitch(Program&, const char*, size_t) { return false; }
void showUsage(Program&) {}
void showDocumentation(Program&) {}

}  // namespace qfx
