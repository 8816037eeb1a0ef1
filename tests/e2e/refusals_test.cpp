// A refused request on the real binary, as a script sees it: the message
// that names the word and the reason, no prompt reading the script's own
// input, and exit code 1.
#include "e2e/e2e.h"

namespace qfx::test {
namespace {

// In a loop that reads its own input, a refusal neither takes a line of
// it as a prompt answer nor ends with success.
TEST(Refusals, AScriptSeesTheReasonAndTheExitCode) {
    TempDir dir;
    dir.write("a.txt", "hello\n");
    const ProcessResult run = runShell(dir, R"(
        printf 'one\ntwo\n' | while read x; do "$0" /W=99 '*.TXT' hello; echo "$x rc=$?"; done
    )");
    EXPECT_EQ(occurrences(run.out, "%QFX-ERR-Invalid switch /W=99 (at most 32 lines)\n"), 2u) << run.out;
    EXPECT_NE(run.out.find("one rc=1\n"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("two rc=1\n"), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find("Enter "), std::string::npos) << run.out;

    const ProcessResult unknown = runShell(dir, R"("$0" /Q '*.TXT' hello < /dev/null)");
    EXPECT_EQ(unknown.exitCode, 1);
    EXPECT_NE(unknown.out.find("%QFX-ERR-Unknown switch /Q\n"), std::string::npos) << unknown.out;
}

// No string to search for is no success either, also when an /R file
// holds none.
TEST(Refusals, NoSearchStringEndsWithExitCode1) {
    TempDir dir;
    dir.write("a.txt", "hello\n");
    dir.write("empty.lst", "");
    const ProcessResult run = runShell(dir, R"("$0" /R=EMPTY.LST '*.TXT' < /dev/null)");
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.out.find("%QFX-ERR-No search strings entered"), std::string::npos) << run.out;
    EXPECT_EQ(runShell(dir, R"("$0" /? > /dev/null)").exitCode, 0);
}

}  // namespace
}  // namespace qfx::test
