// The main line: start-up, the argument phase, the run phase and the
// finish, with the abort path every ending by ESC, Ctrl-C or Ctrl-Break
// takes.
#include "driver/lifecycle.h"

#include <cstdio>

#include "cli/arguments.h"
#include "cli/usage.h"
#include "driver/exits.h"
#include "driver/program.h"
#include "output/output_channel.h"
#include "output/paging.h"
#include "output/render.h"
#include "output/summary.h"
#include "search/matchers.h"
#include "search/plain_index.h"
#include "search/search_file.h"
#include "search/string_list.h"
#include "select/paths.h"

namespace qfx {

namespace {

// The host calls this for Ctrl-Break and Ctrl-C; it never returns.
void onBreak(void* context) { abortRun(*static_cast<Program*>(context)); }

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

enum class Phase { Banner, AskMissing, Usage, Documentation, AskAll, Run, Finish };

}  // namespace

bool startUp(Program& program) {
    RunSettings& settings = program.settings;
    settings.startTime = program.dos.timeOfDay();
    program.screen.initialise();
    setupAttributes(program);
    printNewline(program);
    if (program.dos.majorVersion() < 2) {
        writeScreen(program, "Requires DOS version 2.00 or later");
        throw ProcessEnd{kExitNormal};
    }
    program.commandLine = program.dos.commandTail();
    program.tokenizer.setSource(program.commandLine);
    program.tokenizer.setMode(TokenizerMode::CommandLine);
    settings.foldCase = true;
    setFolding(program, true);
    followScreenRows(program);
    applyEnvironment(program);
    if (!program.dos.currentDirectory(0, settings.startDirectory)) settings.startDirectory[0] = '\0';
    program.savedBreakChecking = program.dos.breakChecking();
    program.dos.setBreakHandler(onBreak, &program);
    program.dos.setBreakChecking(true);
    resetStringList(program);
    settings.switchesAccepted = 0;
    return parseArguments(program, program.commandLine);
}

namespace {

// One state of the argument phase; returns the next.
Phase argumentStep(Program& program, Phase phase) {
    RunSettings& settings = program.settings;
    switch (phase) {
        case Phase::Banner:
            settings.usagePhase = true;
            printString(program, kBannerLine);
            printNewline(program);
            return (settings.documentationRequested || settings.switchesAccepted == 0) ? Phase::Usage
                                                                                       : Phase::AskMissing;
        case Phase::AskMissing:
            return askForMissing(program) ? Phase::Run : Phase::Usage;
        case Phase::Usage:
            showUsage(program);
            if (settings.pendingMessage != nullptr) {
                printString(program, settings.pendingMessage);
                settings.pendingMessage = nullptr;
            }
            if (settings.documentationRequested) return Phase::Documentation;
            return settings.switchesAccepted > 0 ? Phase::Finish : Phase::AskAll;
        case Phase::Documentation:
            showDocumentation(program);
            settings.pageLength = 0;
            settings.pageFollowsScreen = false;
            return Phase::Finish;
        case Phase::AskAll:
            if (askForMissing(program)) return Phase::Run;
            if (!settings.documentationRequested) return Phase::Finish;
            // /? typed at the switch prompt.
            settings.usagePhase = false;
            return settings.outputToFile ? Phase::Banner : Phase::Usage;
        case Phase::Run:
        case Phase::Finish:
            break;
    }
    return phase;
}

}  // namespace

bool argumentPhase(Program& program) {
    // The talk with the user, which a break at a prompt ends on the spot;
    // documentation asked for on the command line is output like a run's.
    if (!program.settings.documentationRequested) program.screen.setDialogue(true);
    Phase phase = Phase::Banner;
    while (phase != Phase::Run && phase != Phase::Finish) phase = argumentStep(program, phase);
    program.screen.setDialogue(false);
    return phase == Phase::Run;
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
    choosePlainIndex(program);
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
    settings.runDriver(program);
}

void finishRun(Program& program) {
    RunSettings& settings = program.settings;
    if (!settings.usagePhase && !settings.justMatches) {
        guarded(program, [&] { printSummary(program); });
    }
    guarded(program, [&] { closeOutputFile(program); });
    if (settings.redirectOpen) {
        guarded(program, [&] { program.dos.close(settings.redirectHandle); });
        settings.redirectOpen = false;
    }
    guarded(program, [&] { closeSearchFile(program); });
    // A walk cut short leaves its group's drive in the tree.
    if (program.treeWalk.treeDirectoryChanged) {
        guarded(program, [&] { changeToPath(program, program.treeWalk.treeSavedDirectory); });
    }
    guarded(program, [&] { changeToPath(program, settings.startDirectory); });
    if (settings.pageLength != 0 && program.dos.programPathKnown()) {
        guarded(program, [&] { exitPrompt(program); });
    }
    program.dos.setBreakChecking(program.savedBreakChecking);
    program.dos.setBreakHandler(nullptr, nullptr);
}

void abortRun(Program& program) {
    (void)program;
    throw AbortRequest{};
}

void failLimit(Program& program, uint16_t checkId) {
    char line[96];
    writeScreenNewline(program);
    std::snprintf(line, sizeof line,
                  " AX = %04X   BX = 0000   CX = 0000   DX = 0000   SI = 0000   DI = 0000\r\n", checkId);
    writeScreen(program, line);
    writeScreen(program, " CS = 0000   DS = 0000   ES = 0000   SS = 0000   BP = 0000   SP = 0000\r\n");
    writeScreen(program,
                "\r\n%QFX-ERR-error passed limit of array boundary\r\n"
                "         AX register contains address of error\r\n");
    abortRun(program);
}

int runProgram(Program& program) {
    try {
        try {
            const bool complete = startUp(program);
            if (complete || argumentPhase(program)) runPhase(program);
        } catch (const AbortRequest&) {
            abortSteps(program);
        }
        finishRun(program);
    } catch (const ProcessEnd& end) {
        if (end.code >= 0) return end.code;
    }
    return program.settings.exitCode;
}

}  // namespace qfx
