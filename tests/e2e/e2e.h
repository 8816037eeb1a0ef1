// Shared helpers of the end-to-end tests: run the real binary in a fresh
// temporary directory and pick the summary figures out of its output.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "support/process.h"

namespace qfx::test {

// Runs QFX in `dir` with the given arguments (plain screen: output is a pipe).
inline ProcessResult runQfx(const TempDir& dir, std::vector<std::string> args,
                            std::vector<std::pair<std::string, std::string>> env = {}) {
    ProcessOptions options;
    options.args = std::move(args);
    options.cwd = dir.path();
    options.env = std::move(env);
    return runProcess(qfxBinary(), options);
}

// Runs a shell script in `dir`, for what takes more than one process or a
// redirection; "$0" in the script is QFX.
inline ProcessResult runShell(const TempDir& dir, const std::string& script) {
    ProcessOptions options;
    options.args = {"-c", script, qfxBinary()};
    options.cwd = dir.path();
    return runProcess("/bin/sh", options);
}

// The summary's elapsed time and throughput, which no two runs share.
inline std::string withoutTimes(std::string out) {
    const size_t elapsed = out.rfind("Elapsed Time: ");
    if (elapsed != std::string::npos) out.erase(elapsed);
    const size_t cps = out.rfind(" cps");
    if (cps != std::string::npos) {
        size_t start = cps;
        while (start > 0 && out[start - 1] != ' ') --start;
        out.erase(start, cps - start);
    }
    return out;
}

// The figure after `label` in the summary ("Files: ", "Matches: " ...),
// commas removed; -1 when the label is missing.
inline int64_t summaryFigure(const std::string& out, const std::string& label) {
    const size_t at = out.rfind(label);
    if (at == std::string::npos) return -1;
    int64_t value = 0;
    bool any = false;
    for (size_t i = at + label.size(); i < out.size(); ++i) {
        const char ch = out[i];
        if (ch == ',') continue;
        if (ch < '0' || ch > '9') break;
        value = value * 10 + (ch - '0');
        any = true;
    }
    return any ? value : -1;
}

// The byte count at the start of the summary's second line.
inline int64_t summaryBytes(const std::string& out) {
    const size_t rule = out.rfind("=======\n");
    if (rule == std::string::npos) return -1;
    int64_t value = 0;
    bool any = false;
    for (size_t i = rule + 8; i < out.size(); ++i) {
        const char ch = out[i];
        if (ch == ' ' && !any) continue;
        if (ch == ',') continue;
        if (ch < '0' || ch > '9') break;
        value = value * 10 + (ch - '0');
        any = true;
    }
    return any ? value : -1;
}

// How often `part` occurs in `text`, overlaps included.
inline size_t occurrences(const std::string& text, const std::string& part) {
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
}

// The lines of a text, without their line ends.
inline std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
        start = end + 1;
    }
    return lines;
}

}  // namespace qfx::test
