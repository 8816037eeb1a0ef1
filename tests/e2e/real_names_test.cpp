// QFX_NAMES=real on real directories: every header path a run prints is
// one a shell opens, on C: (relative to the start directory) and on Z:
// (absolute), whatever bytes the names hold; the same files come in the
// same order as without the setting, whose output is unchanged.
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "e2e/e2e.h"

namespace qfx::test {
namespace {

// Names of every kind, each file holding its own line.
const char* const kNames[] = {
    "readme.txt", "trace_events.c", "CMakeLists.txt", ".bashrc", "my  file.txt", "caf\xc3\xa9.txt", "esc\x1b.txt",
};

// Runs a bash script in `dir` ($'...' is bash's); "$0" in it is QFX.
ProcessResult runBash(const TempDir& dir, const std::string& script) {
    ProcessOptions options;
    options.args = {"-c", script, qfxBinary()};
    options.cwd = dir.path();
    return runProcess("/bin/bash", options);
}

// A run's output without its summary, which holds the elapsed time, and
// with the 8.3 alias of the temporary directory masked: other tests make
// and remove its siblings meanwhile, which renumbers it between runs.
std::string withoutSummary(const std::string& out) {
    const std::string shown = out.substr(0, out.rfind("\n====="));
    return std::regex_replace(shown, std::regex(R"(Z:\\TMP\\[^\\]+)"), "Z:\\TMP\\*");
}

// The lines after the file headers of a run's output.
std::vector<std::string> recordsOf(const std::string& out) {
    std::vector<std::string> records;
    const std::vector<std::string> lines = linesOf(out);
    for (size_t i = 0; i + 1 < lines.size(); ++i) {
        if (lines[i].rfind("--------  ", 0) == 0) records.push_back(lines[i + 1]);
    }
    return records;
}

TEST(RealNames, EveryHeaderPathOpensInAShell) {
    TempDir dir;
    std::vector<std::string> contents;
    for (const char* name : kNames) {
        contents.push_back(std::string("key in ") + name);
        dir.write(std::string("kernel dir/") + name, contents.back() + "\n");
    }
    std::string absolute = dir.path();
    for (char& c : absolute) c = c == '/' ? '\\' : c;
    for (const std::string& files : {std::string("'KERNEL~1\\*.*'"), "'Z:" + absolute + "\\KERNEL~1\\*.*'"}) {
        SCOPED_TRACE(files);
        const std::string run = "\"$0\" /I:E " + files + " key";
        const ProcessResult before = runBash(dir, run);
        ASSERT_EQ(before.exitCode, 0) << before.out;
        EXPECT_EQ(withoutSummary(runBash(dir, "QFX_NAMES=REAL " + run).out), withoutSummary(before.out));
        const std::vector<std::string> records = recordsOf(before.out);
        EXPECT_EQ(records.size(), std::size(kNames)) << before.out;
        // Each path the shell is given, in the order printed, opens the
        // file whose line the run without the setting printed there.
        const ProcessResult opened = runBash(
            dir, "QFX_NAMES=real " + run +
                     " | sed -n 's/^--------  //p' | while IFS= read -r p; do eval \"cat -- $p\" || echo \"$p\"; done");
        std::string expected;
        for (const std::string& record : records) expected += record + "\n";
        EXPECT_EQ(opened.out, expected);
    }
}

// The way a user takes the first file found: the path as printed, in
// double quotes.
TEST(RealNames, TheFirstHeaderPathIsTheFile) {
    TempDir dir;
    dir.write("kernel/trace/trace_events.c", "int x;\nspin_lock_irqsave(&lock, flags);\n");
    const ProcessResult run = runShell(
        dir,
        "cat \"$(QFX_NAMES=real \"$0\" /S 'KERNEL\\*.C' spin_lock_irqsave | sed -n 's/^--------  //p' | head -n 1)\"");
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_NE(run.out.find("spin_lock_irqsave(&lock, flags);"), std::string::npos) << run.out;
}

// The README's two recipes for scripts, on names that QFX quotes: the
// first file found through eval, and every file in a loop that reads the
// paths safely.
TEST(RealNames, TheReadmeRecipesOpenQuotedNames) {
    TempDir dir;
    dir.write("kernel/trace/it's a caf\xc3\xa9.c", "spin_lock_irqsave(&lock, flags);\n");
    dir.write("kernel/trace/two  blanks.c", "spin_lock_irqsave(&b, f);\nmore\n");
    const std::string find = "QFX_NAMES=real \"$0\" /S 'KERNEL\\*.C' spin_lock_irqsave | sed -n 's/^--------  //p'";
    const ProcessResult first = runBash(dir, "eval \"cat -- $(" + find + " | head -n 1)\"");
    EXPECT_EQ(first.exitCode, 0) << first.err;
    EXPECT_EQ(first.out, "spin_lock_irqsave(&lock, flags);\n");
    const ProcessResult every =
        runBash(dir, find + " | while IFS= read -r path; do eval \"set -- $path\"; wc -l < \"$1\"; done");
    EXPECT_EQ(every.exitCode, 0) << every.err;
    EXPECT_EQ(every.out, "1\n2\n") << every.err;
}

// What a Linux user types selects by the real names, on every core as on
// one: each file once, in the order of the 8.3 names.
TEST(RealNames, PatternsAndDirectoriesSelectByRealName) {
    TempDir dir;
    for (const char* name : {"doc/liblapack-dev/copyright", "doc/pkg/index.html", "doc/pkg/a.json", "src/x.h",
                             "src/x.hpp", "src/Makefile", "src/Makefile.am", "src/CMakeLists.txt"}) {
        dir.write(name, std::string("key in ") + name + "\n");
    }
    const struct {
        std::vector<std::string> args;
        std::vector<std::string> records;
    } cases[] = {
        {{"/SN", "*.HTML", "key"}, {"key in doc/pkg/index.html"}},
        {{"/SN", "*.JSON", "key"}, {"key in doc/pkg/a.json"}},
        {{"/SN", "*.H", "key"}, {"key in src/x.h"}},
        {{"/SN", "Make*", "key"}, {"key in src/Makefile", "key in src/Makefile.am"}},
        {{"doc\\liblapack-dev\\copyright,\\src\\CMakeLists.txt", "key"},
         {"key in doc/liblapack-dev/copyright", "key in src/CMakeLists.txt"}},
        {{"/SN", "/X=*.HPP,MAKE*,*.JSON,*.HTML", "*", "key"},
         {"key in doc/liblapack-dev/copyright", "key in src/CMakeLists.txt", "key in src/x.h"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args[c.args.size() - 2]);
        for (const char* threads : {"1", "4"}) {
            const ProcessResult run = runQfx(dir, c.args, {{"QFX_THREADS", threads}});
            EXPECT_EQ(run.exitCode, 0) << run.out;
            EXPECT_EQ(recordsOf(run.out), c.records) << run.out;
        }
    }
}

// Directories and files whose names differ only in case, made in either
// order: a directory typed on the command line, at the prompt, under /S or
// in /O and /R is the one of that real name; each file is found once, in
// the order of the 8.3 names (Docs is DOCS, docs is DOCS~1).
TEST(RealNames, TypedDirectoriesDifferingInCaseAreTheOnesNamed) {
    for (const bool lowerFirst : {false, true}) {
        SCOPED_TRACE(lowerFirst ? "docs made first" : "Docs made first");
        TempDir dir;
        for (const char* top :
             lowerFirst ? std::vector<const char*>{"docs", "Docs"} : std::vector<const char*>{"Docs", "docs"}) {
            for (const char* name : {"Read.txt", "read.txt", "in/x.txt"}) {
                dir.write(std::string(top) + "/" + name, std::string("key in ") + top + "/" + name + "\n");
            }
        }
        dir.write("docs/strings", "key\n");
        const std::vector<std::string> lower = {"key in docs/Read.txt", "key in docs/read.txt"};
        const std::vector<std::string> upper = {"key in Docs/Read.txt", "key in Docs/read.txt"};
        const struct {
            std::vector<std::string> args;
            std::vector<std::string> records;
        } cases[] = {
            {{"docs\\*.txt", "key"}, lower},
            {{"Docs\\*.txt", "key"}, upper},
            {{"DOCS\\*.TXT", "key"}, upper},
            {{"docs\\read.txt", "key"}, lower},
            {{"/SN", "docs\\*.txt", "key"}, {lower[0], lower[1], "key in docs/in/x.txt"}},
            {{"/SN", "docs\\in\\*.txt,\\Docs\\in\\*.txt", "key"}, {"key in docs/in/x.txt", "key in Docs/in/x.txt"}},
            {{"/SN", "*.txt", "key"},
             {upper[0], upper[1], "key in Docs/in/x.txt", lower[0], lower[1], "key in docs/in/x.txt"}},
            {{"/R=docs\\strings", "Docs\\*.txt"}, upper},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.args[0] + " " + c.args[1]);
            for (const char* threads : {"1", "4"}) {
                const ProcessResult run = runQfx(dir, c.args, {{"QFX_THREADS", threads}});
                EXPECT_EQ(run.exitCode, 0) << run.out;
                EXPECT_EQ(recordsOf(run.out), c.records) << run.out;
            }
        }
        const ProcessResult prompted = runShell(dir, "printf 'docs\\\\*.txt\\nkey\\n' | \"$0\" /A");
        EXPECT_EQ(recordsOf(prompted.out), lower) << prompted.out;
        const ProcessResult output = runQfx(dir, {"/O=docs\\found.lst", "Docs\\*.txt", "key"});
        EXPECT_EQ(output.exitCode, 0) << output.out;
        EXPECT_NE(dir.read("docs/found.lst").find("key in Docs/read.txt"), std::string::npos);
        EXPECT_FALSE(std::filesystem::exists(dir.at("Docs/found.lst")));
    }
}

}  // namespace
}  // namespace qfx::test
