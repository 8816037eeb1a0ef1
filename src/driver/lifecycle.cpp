// The main line: start-up, the argument phase, the run phase and the
// finish, with the abort path every ending by ESC, Ctrl-C or Ctrl-Break
// takes.
#include "driver/lifecycle.h"

#include <cstdio>
#include <cstring>

#include "cli/arguments.h"
#include "cli/usage.h"
#include "core/abort.h"
#include "core/exits.h"
#include "core/program.h"
#include "core/version.h"
#include "host/output_closed.h"
#include "output/attributes.h"
#include "output/output_channel.h"
#include "output/paging.h"
#include "output/render.h"
#include "output/summary.h"
#include "parallel/parallel_search.h"
#include "search/matchers.h"
#include "search/plain_index.h"
#include "search/record_skip.h"
#include "search/search_file.h"
#include "search/string_list.h"
#include "select/paths.h"

namespace qfx {

namespace {

// The host calls this for Ctrl-Break and Ctrl-C; it never returns.
void onBreak(void* context) { abortRun(*static_cast<Program*>(context)); }

// Standard output is gone: the output file still gets every line written
// to it (a break meanwhile changes nothing).
void keepOutputFile(Program& program) {
    try {
        flushOutputFile(program);
    } catch (const AbortRequest&) {
    }
}

// Runs one step of the finish; an abort inside it (a second ESC, Ctrl-C at
// the exit prompt) ends only that step.
template <typename Step>
void guarded(Program& program, Step step) {
    try {
        step();
    } catch (const AbortRequest&) {
        program.settings.exitCode = kExitAborted;
    }
}

// Steps 1 to 3 of the abort path; the finish follows. The code is set
// first: an output that closes during the line break ends the process with
// the code it has.
void abortSteps(Program& program) {
    program.settings.exitCode = kExitAborted;
    guarded(program, [&] { printNewline(program); });
    guarded(program, [&] { program.screen.setAttribute(program.attributes.normalAttr); });
}

// The two options a Linux user tries first; each counts only as the whole
// command line, so that any other request is read as before.
const char kHelpOption[] = "--help";
const char kVersionOption[] = "--version";

bool isWholeCommandLine(const char* commandLine, const char* option) { return std::strcmp(commandLine, option) == 0; }

// QFX_REFERENCE=1 searches record by record everywhere, to cross-check
// the bulk skip.
bool referenceWanted(Program& program) {
    const char* value = program.dos.environmentValue("QFX_REFERENCE");
    return value != nullptr && value[0] != '\0' && !(value[0] == '0' && value[1] == '\0');
}

// QFX_NAMES=real shows real paths; any other value, or none, the 8.3 texts.
bool realNamesWanted(Program& program) {
    const char* value = program.dos.environmentValue("QFX_NAMES");
    return value != nullptr && std::strcmp(value, "real") == 0;
}

enum class Phase { Banner, AskMissing, Usage, Documentation, AskAll, Run, Finish };

// The one message waiting, shown once.
void showPendingMessage(Program& program) {
    RunSettings& settings = program.settings;
    if (settings.pendingMessage == nullptr) return;
    printMessage(program, settings.pendingMessage);
    settings.pendingMessage = nullptr;
}

}  // namespace

bool startUp(Program& program) {
    RunSettings& settings = program.settings;
    settings.startTime = program.dos.timeOfDay();
    program.screen.initialise();
    setupAttributes(program);
    program.commandLine = program.dos.commandTail();
    settings.realNames = realNamesWanted(program);
    // One line and nothing else, so that scripts can read it.
    if (isWholeCommandLine(program.commandLine, kVersionOption)) {
        writeScreen(program, "QFX ");
        writeScreen(program, kVersionText);
        writeScreenNewline(program);
        throw ProcessEnd{kExitNormal};
    }
    // Held where it can still be dropped: /J, read later, prints just the
    // records.
    program.screen.holdLeadingLineEnd();
    printNewline(program);
    if (program.dos.majorVersion() < 2) {
        writeScreen(program, "Requires DOS version 2.00 or later");
        writeScreenNewline(program);
        throw ProcessEnd{kExitNormal};
    }
    program.tokenizer.setSource(program.commandLine);
    program.tokenizer.setMode(TokenizerMode::CommandLine);
    settings.foldCase = true;
    program.setFolding(true);
    followScreenRows(program);
    // The help is the same whatever the variable holds: no /O takes it
    // away, no /P pauses it.
    settings.usageOnlyRequested = isWholeCommandLine(program.commandLine, kHelpOption);
    if (!settings.usageOnlyRequested) applyEnvironment(program);
    if (!program.dos.currentDirectory(0, settings.startDirectory)) settings.startDirectory[0] = '\0';
    program.savedBreakChecking = program.dos.breakChecking();
    program.dos.setBreakHandler(onBreak, &program);
    program.dos.setBreakChecking(true);
    program.strings.reset();
    settings.switchesAccepted = 0;
    if (settings.usageOnlyRequested) return false;
    return parseArguments(program, program.commandLine);
}

bool argumentPhase(Program& program) {
    RunSettings& settings = program.settings;
    // The talk with the user, which a break at a prompt ends on the spot;
    // the usage screen or the documentation asked for on the command line
    // is output like a run's.
    const bool dialogue = !settings.documentationRequested && !settings.usageOnlyRequested;
    if (dialogue) program.screen.setDialogue(true);
    // A refusal on the command line is shown with the usage screen before
    // any prompt; then answers piped in are not read: they were written
    // for the request as typed, not for the prompts.
    bool refusalToShow = settings.commandLineRefused && !settings.documentationRequested;
    Phase phase = Phase::Banner;
    for (;;) {
        switch (phase) {
            case Phase::Banner:
                settings.usagePhase = true;
                printString(program, kBannerLine);
                printNewline(program);
                phase = (settings.documentationRequested || settings.switchesAccepted == 0 || refusalToShow)
                            ? Phase::Usage
                            : Phase::AskMissing;
                break;
            case Phase::AskMissing: phase = askForMissing(program) ? Phase::Run : Phase::Usage; break;
            case Phase::Usage:
                showUsage(program);
                showPendingMessage(program);
                if (settings.documentationRequested) {
                    phase = Phase::Documentation;
                } else if (settings.usageOnlyRequested) {
                    phase = Phase::Finish;
                } else if (refusalToShow) {
                    refusalToShow = false;
                    if (!program.screen.standardInputIsTerminal()) {
                        phase = Phase::Finish;
                    } else {
                        phase = settings.switchesAccepted > 0 ? Phase::AskMissing : Phase::AskAll;
                    }
                } else {
                    phase = settings.switchesAccepted > 0 ? Phase::Finish : Phase::AskAll;
                }
                break;
            case Phase::Documentation:
                showDocumentation(program);
                settings.pageLength = 0;
                settings.pageFollowsScreen = false;
                phase = Phase::Finish;
                break;
            case Phase::AskAll:
                if (askForMissing(program)) {
                    phase = Phase::Run;
                } else if (settings.documentationRequested) {
                    // /? typed at the switch prompt ends as on the command
                    // line: usage screen and documentation, no summary.
                    phase = settings.outputToFile ? Phase::Banner : Phase::Usage;
                } else {
                    // The usage screen stands above the prompts already.
                    showPendingMessage(program);
                    phase = Phase::Finish;
                }
                break;
            case Phase::Run:
            case Phase::Finish:
                if (dialogue) program.screen.setDialogue(false);
                if (phase == Phase::Run) return true;
                // Nothing was searched; the help asked for is no failure.
                if (!settings.documentationRequested && !settings.usageOnlyRequested &&
                    settings.exitCode == kExitNormal) {
                    settings.exitCode = kExitNoFiles;
                }
                return false;
        }
    }
}

void runPhase(Program& program) {
    RunSettings& settings = program.settings;
    // Cleared first, not after the banner: a break from here on ends a run
    // that has begun, so its summary is printed.
    settings.usagePhase = false;
    if (settings.searchColumn != 0) {
        settings.innerMatcher = settings.recordMatcher;
        settings.recordMatcher = matchInColumn;
    }
    if (settings.combineMode == CombineMode::Nor || settings.combineMode == CombineMode::Nand) {
        settings.highlightStyle = HighlightStyle::None;
    }
    disableRepeatedStrings(program);
    settings.referencePath = referenceWanted(program);
    choosePlainIndex(program);
    // Just the records: the first one is the first line.
    if (settings.justMatches) program.screen.dropLeadingLineEnd();
    setupScreen(program);
    if (!settings.justMatches) {
        writeScreen(program, kBannerLine);
        // The banner's line break goes through the screen line printer, with
        // the channel on the screen for that one line break (and back on the
        // file for the summary when a break comes in it).
        struct ScreenForOneLine {
            RunSettings& settings;
            const LinePrinter saved = settings.linePrinter;
            ~ScreenForOneLine() { settings.linePrinter = saved; }
        } screenForOneLine{settings};
        settings.linePrinter = screenLinePrinter;
        printNewline(program);
    }
    if (!settings.graphicsAsText) {
        for (int ch = 180; ch <= 223; ++ch) program.textByte[ch] = false;
    }
    chooseRecordSkipper(program, settings.referencePath);
    chooseEntrySearcher(program);
    settings.runDriver(program);
    finishParallelSearch(program);
}

void finishRun(Program& program) {
    RunSettings& settings = program.settings;
    stopParallelSearch(program);
    // A file whose search was stopped counts in the summary as far as it
    // was read.
    guarded(program, [&] { closeInterruptedFile(program); });
    if (!settings.usagePhase && !settings.justMatches) {
        // A break that came while the run was ending (the threads were
        // stopped) ends the run here, not the summary's first line.
        try {
            program.dos.breakLine().poll();
        } catch (const AbortRequest&) {
            abortSteps(program);
        }
        guarded(program, [&] { printSummary(program); });
    }
    guarded(program, [&] { closeOutputFile(program); });
    if (settings.redirectOpen) {
        guarded(program, [&] { program.dos.close(settings.redirectHandle); });
        settings.redirectOpen = false;
    }
    // A walk cut short leaves its group's drive in the tree.
    if (program.treeWalk.treeDirectoryChanged) {
        guarded(program, [&] { changeToPath(program, program.treeWalk.treeSavedDirectory, NameOrder::Shown); });
    }
    guarded(program, [&] { changeToPath(program, settings.startDirectory, NameOrder::Shown); });
    if (settings.pageLength != 0 && program.dos.programPathKnown()) {
        guarded(program, [&] { exitPrompt(program); });
    }
    program.dos.setBreakChecking(program.savedBreakChecking);
    program.dos.setBreakHandler(nullptr, nullptr);
}

int runProgram(Program& program) {
    try {
        try {
            const bool complete = startUp(program);
            if (complete || argumentPhase(program)) runPhase(program);
        } catch (const AbortRequest&) {
            // The output still waiting is dropped: the run ends where
            // its output stands.
            stopParallelSearch(program);
            abortSteps(program);
        }
        finishRun(program);
        // A failure of the last write still changes the exit code.
        program.screen.flush();
    } catch (const ProcessEnd& end) {
        return end.code;
    } catch (const OutputClosed&) {
        // The exit code the run has so far.
        stopParallelSearch(program);
        keepOutputFile(program);
    } catch (const OutputFailed&) {
        stopParallelSearch(program);
        keepOutputFile(program);
        return kExitOutputFailed;
    }
    return program.settings.exitCode;
}

}  // namespace qfx
