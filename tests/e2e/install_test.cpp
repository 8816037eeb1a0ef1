// QFX as an installed Linux tool: the install into a prefix, the manual
// page, and --help and --version with standard input empty or a terminal.
#include <sys/stat.h>
#include <unistd.h>

#include "e2e/e2e.h"
#include "support/tmux.h"

namespace qfx::test {
namespace {

// A directory can pass the X_OK test as well, so the file type is checked too; the && order keeps
// info from being read when stat fails.
bool isExecutableFile(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && access(path.c_str(), X_OK) == 0;
}

const char kUsageStart[] = "Usage:\n";

// Installed with DESTDIR under a temporary directory, the binary runs from
// there; the documentation file beside it is the one it writes itself.
TEST(Install, IntoATemporaryPrefixAndTheInstalledBinaryRuns) {
    TempDir stage;
    ProcessOptions install;
    // CMake puts DESTDIR in front of the prefix, so the files land in the stage directory under
    // opt/qfx and the real /opt stays untouched.
    install.args = {"--install", QFX_BUILD_DIR, "--prefix", "/opt/qfx"};
    install.env = {{"DESTDIR", stage.path()}};
    const ProcessResult installed = runProcess(QFX_CMAKE, install);
    // Everything below reads the installed files, so a failed install stops the test here and
    // shows its output.
    ASSERT_EQ(installed.exitCode, 0) << installed.out << installed.err;

    const std::string prefix = stage.at("opt/qfx");
    const std::string binary = prefix + "/bin/qfx";
    ASSERT_TRUE(isExecutableFile(binary));
    EXPECT_EQ(readFile(prefix + "/share/man/man1/qfx.1"), readFile(std::string(QFX_SOURCE_DIR) + "/doc/qfx.1"));
    EXPECT_EQ(readFile(prefix + "/share/doc/qfx/README.md"), readFile(std::string(QFX_SOURCE_DIR) + "/README.md"));

    ProcessOptions run;
    run.args = {"--version"};
    const ProcessResult version = runProcess(binary, run);
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_EQ(version.out, "QFX V1.50\n");

    TempDir work;
    work.write("notes.txt", "first line\r\nhello there\r\nlast line\r\n");
    // From here on the runs work in a directory of their own, where the file pattern and the
    // output file named in the arguments are looked up.
    run.cwd = work.path();
    run.args = {"/J", "*.TXT", "hello"};
    const ProcessResult search = runProcess(binary, run);
    EXPECT_EQ(search.exitCode, 0);
    // The file was written with CR LF, but the match goes to standard output with LF alone; the
    // pattern in capitals finds the name in small letters.
    EXPECT_EQ(search.out, "hello there\n");

    // The output file named in capitals is created as qfx.doc, the name read back below.
    run.args = {"/O=QFX.DOC", "/?"};
    ASSERT_EQ(runProcess(binary, run).exitCode, 0);
    const std::string documentation = readFile(prefix + "/share/doc/qfx/qfx.doc");
    // Without this check, two empty texts would pass the comparison that follows.
    EXPECT_NE(documentation.find("Some further info about switches:"), std::string::npos);
    EXPECT_EQ(documentation, work.read("qfx.doc"));
}

TEST(ManualPage, FormatsWithoutWarnings) {
    if (access("/usr/bin/groff", X_OK) != 0) GTEST_SKIP() << "groff is not installed";
    ProcessOptions options;
    // With -z groff formats the page but prints nothing, and -ww turns on all its warnings.
    // Warnings need not change the exit code, so standard error must be empty as well.
    options.args = {"-man", "-ww", "-z", std::string(QFX_SOURCE_DIR) + "/doc/qfx.1"};
    const ProcessResult result = runProcess("/usr/bin/groff", options);
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.err, "");
}

// Standard input empty (/dev/null, or a pipe with nothing in it): the two
// options end at once, without a prompt and with exit code 0.
TEST(LinuxOptions, HelpAndVersionEndWithoutAPrompt) {
    for (const bool pipe : {false, true}) {
        SCOPED_TRACE(pipe ? "empty pipe" : "/dev/null");
        TempDir dir;
        // Made anew in each pass, so the environment set for --help further down does not reach
        // the --version run of the next pass.
        ProcessOptions options;
        options.cwd = dir.path();
        options.feedStdin = pipe;
        options.args = {"--version"};
        const ProcessResult version = runProcess(qfxBinary(), options);
        EXPECT_EQ(version.exitCode, 0);
        EXPECT_EQ(version.out, "QFX V1.50\n");
        EXPECT_EQ(version.err, "");

        options.args = {"--help"};
        // The variable supplies switches as if they were typed. This /O would send output to a
        // file, yet the help must still arrive on standard output and no out.txt may appear.
        options.env = {{"QFX", "/O=OUT.TXT"}};
        const ProcessResult help = runProcess(qfxBinary(), options);
        EXPECT_EQ(help.exitCode, 0);
        EXPECT_NE(help.out.find(kUsageStart), std::string::npos) << help.out;
        EXPECT_EQ(help.out.find("Enter Switches:"), std::string::npos) << help.out;
        EXPECT_EQ(help.out.find("Disclaimer"), std::string::npos) << help.out;
        // A result of -1 from access means that the file does not exist.
        EXPECT_EQ(access(dir.at("out.txt").c_str(), F_OK), -1);
    }
}

TEST(LinuxOptions, HelpAndVersionOnATerminalEndWithoutAKey) {
    if (access("/usr/bin/tmux", X_OK) != 0) GTEST_SKIP() << "tmux is not installed";
    const struct {
        const char* option;
        const char* shown;
    } cases[] = {{"--help", "/#=n or /#H=n"}, {"--version", "QFX V1.50"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.option);
        // The single quotes keep a binary path with blanks in it one word when a shell reads the
        // command.
        TmuxSession session("'" + qfxBinary() + "' " + c.option);
        ASSERT_TRUE(session.started());
        // Waiting comes before the capture, so the pane is read only once the program has ended;
        // no key is ever sent, so a run that stopped for one would not get this far with code 0.
        EXPECT_EQ(session.waitForExit(), 0) << session.capture();
        const std::string pane = session.capture();
        EXPECT_NE(pane.find(c.shown), std::string::npos) << pane;
        EXPECT_EQ(pane.find("Enter Switches:"), std::string::npos) << pane;
        EXPECT_EQ(pane.find("Hit Any KEY"), std::string::npos) << pane;
    }
}

}  // namespace
}  // namespace qfx::test
