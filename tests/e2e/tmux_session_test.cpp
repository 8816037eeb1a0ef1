// The tmux helper itself: a command's screen, typed keys and exit code.
#include <gtest/gtest.h>

#include "support/tmux.h"

namespace qfx::test {
namespace {

TEST(TmuxSession, RunsACommandTakesKeysAndReportsTheExitCode) {
    TmuxSession session("printf 'name? '; read answer; printf '%s \\342\\226\\210\\n' \"$answer\"; exit 7",
                        TmuxOptions{40, 10, "", {}});
    ASSERT_TRUE(session.started());
    ASSERT_TRUE(session.waitForText("name?"));
    session.typeText("qfx");
    session.sendKeys({"Enter"});
    EXPECT_EQ(session.waitForExit(), 7);
    EXPECT_NE(session.capture().find("qfx █"), std::string::npos) << session.capture();
}

}  // namespace
}  // namespace qfx::test
