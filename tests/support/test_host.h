// An in-memory host for in-process runs: the memory file system, the
// virtual screen with its scripted keyboard, and a break line tests can
// raise.
#pragma once

#include <csignal>
#include <memory>

#include "core/program.h"
#include "driver/lifecycle.h"
#include "host/host.h"
#include "host/memory/memory_dos.h"
#include "host/memory/virtual_screen.h"

namespace qfx::test {

struct TestHost {
    explicit TestHost(int rows = 25, int columns = 80) : screen(breakLine, rows, columns) {}

    Host host() { return {dos, screen}; }
    // A fresh program on this host (each owns all its tables and buffers).
    std::unique_ptr<Program> makeProgram() { return std::make_unique<Program>(host()); }
    // Runs the whole program with this command line and returns its exit code.
    int run(const std::string& commandTail) {
        dos.setCommandTail(commandTail);
        auto program = makeProgram();
        return runProgram(*program);
    }

    volatile std::sig_atomic_t breakFlag = 0;
    BreakLine breakLine{&breakFlag};
    MemoryDos dos{breakLine};
    VirtualScreen screen;
};

}  // namespace qfx::test
