// The bulk skip against the record-by-record path, and several searching
// threads against one: random trees of random files, strings and switch
// sets, each run whole on both paths (the fast one at every vector level)
// and on 1, 2 and 4 threads, must print the same bytes, show the same
// screen and reach the same figures and exit code.
// QFX_DIFFERENTIAL_ROUNDS sets a longer run (default 400).
#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "scan/scan_kernels.h"
#include "search/two_paths.h"

namespace qfx::test {
namespace {

const char* const kWords[] = {"alpha", "Beta", "gamma", "printk", "print", "the", "and", "x", "q", "ab", "zz", "line",
                              "\xE9t\xE9", "[x]", "a.b", "#if", "99", "e", "THE", "Printk",
                              // UTF-8: Chinese, and a Latin letter with an accent.
                              "\xE5\x86\x85\xE6\xA0\xB8", "caf\xC3\xA9"};
// Patterns for /L: literal runs between wildcards, and patterns without one.
const char* const kPatterns[] = {"pr*k",    "a?b", "*the",   "th*",       "l?ne*",         "*",    "?",      "alp*a",
                                 "g*m?a",   "*e*", "fil*er", "\xE9*\xE9", "\xE5\x86\x85*", "be?a", "?rint?", "x*q*zz",
                                 "nowhere*"};

struct Maker {
    std::mt19937 random;

    size_t below(size_t n) { return n == 0 ? 0 : random() % n; }
    const char* word() { return kWords[below(sizeof kWords / sizeof kWords[0])]; }
    std::string lineEnd() { return below(3) == 0 ? "\n" : "\r\n"; }

    // A line of words and filler, `length` bytes with its line end.
    std::string line(size_t length) {
        const std::string end = lineEnd();
        std::string text;
        while (text.size() + end.size() < length) text += below(4) == 0 ? std::string(word()) + " " : "filler ";
        text.resize(length > end.size() ? length - end.size() : 0);
        return text + end;
    }

    std::string textLines(size_t size) {
        std::string text;
        while (text.size() < size) text += line(1 + below(90));
        return text;
    }

    // Lines that end at the edges of the first buffer: the guard point,
    // the guard zone, the buffer's end, and lines longer than a buffer.
    std::string edges() {
        const size_t ends[] = {7934, 7935, 7936, 8192, 8193, 16384};
        const size_t at = ends[below(6)];
        std::string text = textLines(at - 200);
        text.resize(at - 200);
        const size_t lineEndAt = text.rfind('\n');
        text.resize(lineEndAt == std::string::npos ? 0 : lineEndAt + 1);
        while (text.size() + 100 < at) text += line(60);
        text += line(at - text.size());
        if (below(2) == 0) text += line(below(3) == 0 ? 9000 : 149 + below(3));
        // A match right behind the edge, where a context window reaches
        // back over it.
        if (below(2) == 0) text += std::string(word()) + " " + word() + " " + word() + lineEnd();
        return text + textLines(below(20000));
    }

    // Bytes of every value with text runs of every length near 150 in them.
    std::string binary(size_t size) {
        std::string text;
        while (text.size() < size) {
            switch (below(6)) {
                case 0: {
                    // Runs around the block limit, of filler (ASCII or UTF-8,
                    // a character sometimes cut at the run's end) or of
                    // words.
                    const size_t run = 145 + below(8);
                    const char* filler = below(3) == 0 ? "\xE6\x96\x87\xE6\xA1\xA3" : "yyyy";
                    std::string part;
                    while (part.size() < run) part += below(3) == 0 ? std::string(word()) + "-" : filler;
                    text += part.substr(0, run) + static_cast<char>(below(2) == 0 ? 1 : 200);
                    break;
                }
                case 1: text += std::string(word()) + (below(2) == 0 ? "\n" : ""); break;
                case 2: {
                    // A run cut into many blocks: words, filler of search
                    // bytes or not, UTF-8 characters, sometimes a broken one.
                    const size_t run = 300 + below(3000);
                    std::string part;
                    while (part.size() < run) {
                        const char* const pieces[] = {word(), "yyyy", "eeee", "\xE6\x96\x87", "\xE5\x86", ",", " "};
                        part += pieces[below(7)];
                    }
                    text += part + static_cast<char>(below(2) == 0 ? 1 : 200);
                    break;
                }
                default:
                    for (size_t k = below(30); k > 0; --k) text += static_cast<char>(random());
            }
        }
        return text;
    }

    // Lines longer than the buffer, of words and filler with and without
    // blanks (so that a piece backs off over few or many search bytes),
    // between short lines; LF alone or CR LF.
    std::string longLines() {
        std::string text = textLines(below(12000));
        for (size_t n = 1 + below(3); n > 0; --n) {
            const size_t length = 8000 + below(25000);
            const bool dense = below(2) == 0;
            std::string line;
            while (line.size() < length) line += std::string(word()) + (dense ? "" : below(2) == 0 ? " " : ",");
            text += line + lineEnd() + textLines(below(3000));
        }
        return text;
    }

    std::string file() {
        switch (below(9)) {
            case 0: return "";
            case 1: return textLines(8192).substr(0, 8192 - 2) + "\r\n";
            case 2: return binary(1000 + below(30000));
            case 3: return textLines(500).substr(0, 300) + std::string(130 + below(40), 'y') + "\n" + textLines(20000);
            case 4:
            case 5: return edges();
            case 6: return longLines();
            default: return textLines(below(40000));
        }
    }

    // Files in the start directory and below it, in a tree /S walks.
    Tree tree(size_t count) {
        const char* const directories[] = {"C:\\", "C:\\SUB\\", "C:\\SUB\\DEEP\\", "C:\\OTHER\\"};
        Tree files;
        for (size_t i = 0; i < count; ++i) {
            files.emplace_back(std::string(directories[below(4)]) + "F" + std::to_string(i) + ".DAT", file());
        }
        return files;
    }

    // One to five strings; sometimes none of them occurs. Under /L mostly
    // patterns.
    std::string strings(bool wild) {
        std::string list;
        for (size_t n = 1 + below(5); n > 0; --n) {
            if (!list.empty()) list += ",";
            if (wild && below(4) != 0) {
                list += kPatterns[below(sizeof kPatterns / sizeof kPatterns[0])];
                continue;
            }
            list += below(8) == 0 ? std::string("nowhere") : std::string(word());
        }
        return list;
    }
};

const char* const kSwitchSets[] = {
    "",           "/A",           "/K",          "/K:20",     "/W",
    "/W=1,3",     "/#",           "/N",          "/T",        "/J",
    "/E",         "/C:3",         "/M=AND",      "/M=NOR",    "/M=NAND",
    "/WP",        "/WR:3",        "/B",          "/A /T",     "/M=NOR /T",
    "/M=NAND /T", "/M=NOR /T /N", "/A /K:60 /#", "/E /W=2,0", "/M=AND /T /E",
    "/A /WP /T",  "/X",           "/N /J",       "/W=3,3",    "/A /W",
    "/W /#",      "/G",           "/A /E",       "/K:9000",   "/A /WR:2",
    "/A /B",      "/A /W=3,1 /#",
};
const char* const kWildSwitchSets[] = {
    "/L",      "/L /T",        "/L /M=AND", "/L /M=NOR /T", "/L /M=NAND /T",
    "/L /C:3", "/L /E /W=1,1", "/L:* /#",   "/L /A /K:60",  "/L /WP",
};

// A switch set; one in four a /L one.
const char* switchSet(Maker& make) {
    if (make.below(4) == 0) return kWildSwitchSets[make.below(sizeof kWildSwitchSets / sizeof kWildSwitchSets[0])];
    return kSwitchSets[make.below(sizeof kSwitchSets / sizeof kSwitchSets[0])];
}

TEST(SkipDifferential, FastAndReferencePathsAgree) {
    const char* rounds = std::getenv("QFX_DIFFERENTIAL_ROUNDS");
    const int total = rounds != nullptr ? std::atoi(rounds) : 400;
    Maker make{std::mt19937(20240612)};
    for (int round = 0; round < total; ++round) {
        const Tree files = make.tree(1 + make.below(6));
        const std::string switches = std::string(make.below(2) == 0 ? "/S " : "") + switchSet(make);
        // A strings file, its lines ended by LF alone or CR LF.
        const bool fromFile = make.below(6) == 0;
        const std::string stringsFile =
            std::string(make.word()) + (make.below(2) == 0 ? "\nfiller" : "") + "\r\n" + make.word() + "\r\n";
        // The output to a file, or to the screen.
        const std::string output = make.below(3) == 0 ? "" : "/O=D:\\OUT.TXT ";
        const bool wild = switches.find("/L") != std::string::npos;
        const std::string tail =
            output + switches + (fromFile ? " /R=D:\\S.LST *.DAT" : " *.DAT " + make.strings(wild));
        SCOPED_TRACE("round " + std::to_string(round) + ": " + tail);
        expectSamePaths(files, stringsFile, tail);
        if (HasFatalFailure()) return;
        expectSameOnThreads(files, stringsFile, tail, {2, 4}, make.below(4) == 0);
        if (HasFatalFailure()) return;
    }
}

}  // namespace
}  // namespace qfx::test
