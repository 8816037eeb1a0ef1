// Fuzz target: the whole program over the fixed tree, with a fuzzed command
// line, QFX variable, keyboard script and redirected-strings file. Each input
// runs twice on fresh hosts, on one searching thread and on three: both
// runs must end alike.
//
// Input: command tail NUL variable NUL keys NUL strings-file content. Keys
// that begin with 0xFF and two bytes choose the screen's rows and columns.
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_world.h"

namespace {

using qfx::test::TestHost;

struct RunResult {
    int exitCode = 0;
    std::string transcript;
    std::string outputs;
    int openHandles = 0;
};

// Files a run may write: the default output name on both drives and the
// names the dictionary offers.
constexpr const char* kOutputPaths[] = {"C:\\QFX.OUT", "D:\\QFX.OUT", "C:\\OUT.TXT",
                                        "D:\\OUT.TXT", "C:\\QFX.DOC", "C:\\SUB\\QFX.OUT"};

RunResult runOnce(std::string_view tail, std::string_view variable, std::string_view keys, std::string_view strings,
                  int threads) {
    int rows = 25;
    int columns = 80;
    if (keys.size() >= 3 && static_cast<uint8_t>(keys[0]) == 0xFF) {
        rows = 1 + static_cast<uint8_t>(keys[1]) % 60;
        columns = 1 + static_cast<uint8_t>(keys[2]) % 160;
        keys.remove_prefix(3);
    }
    TestHost host(rows, columns);
    qfx::fuzz::buildWorld(host);
    host.dos.addFile("C:\\STR.LST", strings);
    host.dos.addFile("D:\\STR.LST", strings);
    if (!variable.empty()) host.dos.setEnvironment("QFX", std::string(variable));
    host.dos.setEnvironment("QFX_THREADS", std::to_string(threads));
    // A long script would only make the prompts and pages slow.
    host.screen.pushKeys(keys.substr(0, 64));
    RunResult result;
    result.exitCode = host.run(std::string(tail));
    result.transcript = host.screen.transcript();
    for (const char* path : kOutputPaths) {
        if (!host.dos.exists(path)) continue;
        result.outputs += path;
        result.outputs += '\n';
        result.outputs += host.dos.fileContent(path);
    }
    result.openHandles = host.dos.openHandles() + host.dos.heldFiles();
    return result;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 4096) return -1;
    std::string_view rest(reinterpret_cast<const char*>(data), size);
    const std::string_view tail = qfx::fuzz::takePart(rest);
    const std::string_view variable = qfx::fuzz::takePart(rest);
    const std::string_view keys = qfx::fuzz::takePart(rest);
    const std::string_view strings = rest;

    const RunResult first = runOnce(tail, variable, keys, strings, 1);
    if (first.exitCode < 0 || first.exitCode > 5) qfx::fuzz::fail("exit code out of range");
    if (first.openHandles != 0) qfx::fuzz::fail("handles left open", std::to_string(first.openHandles));
    const RunResult second = runOnce(tail, variable, keys, strings, 3);
    if (second.openHandles != 0) qfx::fuzz::fail("handles left open on threads", std::to_string(second.openHandles));
    if (first.exitCode != second.exitCode) qfx::fuzz::fail("second run: other exit code");
    if (first.transcript != second.transcript) {
        qfx::fuzz::fail("second run: other screen", first.transcript + "\n----\n" + second.transcript);
    }
    if (first.outputs != second.outputs) qfx::fuzz::fail("second run: other output files");
    return 0;
}
