// Reading back what the argument phase stored: the search strings and the
// entries of a list, and running the whole program with scripted answers.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/program.h"
#include "support/test_host.h"

namespace qfx::test {

// The strings of the list in order, each as stored (a disabled repeat is
// an empty string).
inline std::vector<std::string> storedStrings(const Program& program) {
    const SearchStringList& list = program.strings;
    std::vector<std::string> out;
    uint16_t position = 0;
    for (uint16_t i = 0; i < list.stringCount; ++i, position = list.linkAt(position)) {
        out.emplace_back(reinterpret_cast<const char*>(list.bytesAt(position)), list.lengthAt(position));
    }
    return out;
}

// The kept entries of a list; "<null>" stands for an empty one.
inline std::vector<std::string> listEntries(const FileList& list) {
    std::vector<std::string> out;
    for (size_t i = 0; i < list.count && i < kListEntriesMax; ++i) {
        out.emplace_back(list.entries[i] != nullptr ? list.entries[i] : "<null>");
    }
    return out;
}

// A screen whose keys are typed only once the program waits for one: the
// keyboard polls made while it prints never see them, as with a user who
// answers each prompt when it appears.
class PromptScreen : public VirtualScreen {
public:
    using VirtualScreen::VirtualScreen;
    bool keyAvailable() override {
        VirtualScreen::keyAvailable();  // still the place a break is noticed
        return false;
    }
};

struct RunResult {
    int exitCode = 0;
    std::string screen;  // every byte written on the screen, in order
    std::unique_ptr<PromptScreen> promptScreen;
    std::unique_ptr<Program> program;
    // The run phase began: the argument phase did not end the program.
    bool ran() const { return !program->settings.usagePhase; }
};

// Runs the whole program with this command line; `keys` answers the
// prompts (a CR ends each answer), typed at a terminal or piped in.
inline RunResult runWith(TestHost& host, const std::string& commandTail, const std::string& keys = "",
                         bool keysFromTerminal = true) {
    host.dos.setCommandTail(commandTail);
    RunResult result;
    result.promptScreen = std::make_unique<PromptScreen>(host.breakLine);
    result.promptScreen->pushKeys(keys);
    result.promptScreen->setStandardInputIsTerminal(keysFromTerminal);
    result.program = std::make_unique<Program>(Host{host.dos, *result.promptScreen});
    result.exitCode = runProgram(*result.program);
    result.screen = result.promptScreen->transcript();
    return result;
}

}  // namespace qfx::test
