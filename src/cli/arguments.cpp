// The argument sources: the parse loops over the environment variable, the
// command line and the switch prompt, and the prompts for what is missing.
#include "cli/arguments.h"

#include <cstring>

#include "cli/file_list.h"
#include "cli/refusals.h"
#include "cli/switches.h"
#include "core/program.h"
#include "host/ascii.h"
#include "output/output_channel.h"
#include "search/string_list.h"

namespace qfx {

namespace {

const char kEnvironmentName[] = "QFX";
const char kDefaultFileList[] = "*.*";

bool isTrailingBlank(char ch) { return ch == ' ' || ch == '\t' || ch == '\r' || ch == '\n'; }

size_t trimmedLength(const char* text, size_t length) {
    while (length > 0 && isTrailingBlank(text[length - 1])) --length;
    return length;
}

void upperCase(char* text, size_t length) {
    for (size_t i = 0; i < length; ++i) {
        text[i] = upperAscii(text[i]);
    }
}

// What the parse loop does with the rest of the source once it meets the
// first word that is not a switch.
enum class AfterSwitches { TakeFileListAndStrings, Stop };

// Where the source came from: the variable is silent about its refusals,
// the command line and the switch prompt name each one.
enum class Origin { Environment, CommandLine, SwitchPrompt };

// A switch or list of the source was refused: its message names it, and a
// refusal on the command line is remembered, as it ends a run whose
// answers were piped in.
bool refused(Program& program, Origin origin, RefusedPart part, const char* text, size_t length) {
    if (origin == Origin::Environment) return false;
    nameRefusal(program, part, text, length);
    if (origin == Origin::CommandLine) program.settings.commandLineRefused = true;
    return false;
}

// The raw text of the switch just dispatched, its value included where the
// handler read one beyond the word.
size_t switchTextLength(const ArgumentTokenizer& tokenizer, const char* token) {
    const auto end = static_cast<size_t>(tokenizer.sourceText() + tokenizer.position() - token);
    return trimmedLength(token, end);
}

// The shared parse loop. `endIsSuccess` is the result when the source runs
// out before a word that is not a switch.
bool parseLoop(Program& program, const char* source, AfterSwitches after, bool endIsSuccess, Origin origin) {
    ArgumentTokenizer& tokenizer = program.tokenizer;
    RunSettings& settings = program.settings;
    tokenizer.setSource(source);
    for (;;) {
        tokenizer.setMode(TokenizerMode::CommandLine);
        tokenizer.tokenScanStart = tokenizer.position();
        const char* token = nullptr;
        size_t tokenLength = 0;
        if (!tokenizer.nextToken(token, tokenLength)) return endIsSuccess;
        tokenizer.tokenScanEnd = tokenizer.position();
        tokenizer.tokenStart = static_cast<size_t>(token - tokenizer.sourceText());
        settings.refusalReason = nullptr;

        const bool isSwitch = token[0] == '/';
        tokenLength = trimmedLength(token, tokenLength);
        if (tokenLength >= kWordSize) {
            // Refused like a bad switch; a file list this long is refused
            // by its own length rule.
            if (isSwitch) {
                settings.refusalReason = "longer than 1023 characters";
                return refused(program, origin, RefusedPart::Switch, token, tokenLength);
            }
            if (after == AfterSwitches::Stop) return true;
            if (takeFileList(program, token, tokenLength)) return true;
            return refused(program, origin, RefusedPart::FileList, token, tokenLength);
        }
        char* word = program.word;
        std::memcpy(word, token, tokenLength);
        word[tokenLength] = '\0';
        upperCase(word, tokenLength);

        if (isSwitch) {
            if (tokenLength == 1) continue;  // a lone "/" is ignored
            if (dispatchSwitch(program, word, tokenLength)) continue;
            // /? ends the parse too, but refuses nothing.
            if (word[1] == '?') return false;
            return refused(program, origin, RefusedPart::Switch, token, switchTextLength(tokenizer, token));
        }
        if (after == AfterSwitches::Stop) return true;
        // The word as typed: the list keeps the case of its directories.
        if (!takeFileList(program, token, tokenLength)) {
            return refused(program, origin, RefusedPart::FileList, token, tokenLength);
        }
        settings.fileListGiven = true;
        if (settings.filesOnly) return true;
        if (addStringField(program)) return true;
        // No string at all leaves the request incomplete; a string list
        // over a limit is refused.
        if (settings.pendingMessage != kNoStringsMessage) refused(program, origin, RefusedPart::StringList, token, 0);
        return false;
    }
}

// Reads one prompt answer into the prompt line; returns its length.
size_t readAnswer(Program& program) {
    const int length = program.screen.readLine(program.promptLine, static_cast<int>(kPromptLineMax));
    return length > 0 ? static_cast<size_t>(length) : 0;
}

// A trimmed answer, NUL-ended in place. Switches are upper-cased word by
// word as they are parsed, so the value of a Linux path keeps the case it
// was typed in; a file list keeps the case of its directories.
size_t readTrimmedAnswer(Program& program) {
    char* line = program.promptLine;
    const size_t length = trimmedLength(line, readAnswer(program));
    line[length] = '\0';
    return length;
}

// The line break a prompt begins with; after an answer ended by Enter the
// line editor has begun a new line already.
void beginPrompt(Program& program, bool afterAnswer) {
    if (afterAnswer) {
        startScreenLine(program);
    } else {
        writeScreenNewline(program);
    }
}

}  // namespace

bool parseArguments(Program& program, const char* source) {
    return parseLoop(program, source, AfterSwitches::TakeFileListAndStrings, false, Origin::CommandLine);
}

bool parseSwitchesOnly(Program& program, const char* source) {
    return parseLoop(program, source, AfterSwitches::Stop, true, Origin::SwitchPrompt);
}

void applyEnvironment(Program& program) {
    const char* value = program.dos.environmentValue(kEnvironmentName);
    if (value == nullptr) return;
    // A copy of its own: nothing the handlers write can reach it.
    program.environmentCopy = value;
    ArgumentTokenizer& tokenizer = program.tokenizer;
    const ArgumentTokenizer::State saved = tokenizer.saveState();
    parseLoop(program, program.environmentCopy.c_str(), AfterSwitches::TakeFileListAndStrings, false,
              Origin::Environment);
    tokenizer.restoreState(saved);
}

bool askForMissing(Program& program) {
    RunSettings& settings = program.settings;
    bool answered = false;
    if (settings.switchesAccepted == 0) {
        // A message before it may have left the cursor inside its line.
        startScreenLine(program);
        writeScreen(program, "Enter Switches: ");
        answered = true;
        if (readTrimmedAnswer(program) > 0 && !parseSwitchesOnly(program, program.promptLine)) return false;
    }
    if (!settings.fileListGiven) {
        beginPrompt(program, answered);
        writeScreen(program, "Enter files [*.*]:\r\n");
        answered = true;
        size_t length = readTrimmedAnswer(program);
        const char* list = program.promptLine;
        if (length == 0) {
            list = kDefaultFileList;
            length = sizeof kDefaultFileList - 1;
        }
        // The whole line is the list: blanks in it stay part of the entries.
        settings.refusalReason = nullptr;
        if (!takeFileList(program, list, length)) {
            nameRefusal(program, RefusedPart::FileList, list, length);
            return false;
        }
    }
    settings.fileListGiven = true;
    if (settings.filesOnly) return true;
    beginPrompt(program, answered);
    writeScreen(program, "Enter Search strings:\r\n");
    if (readAnswer(program) == 0) return false;
    program.tokenizer.setSource(program.promptLine);
    return addStringField(program);
}

}  // namespace qfx
