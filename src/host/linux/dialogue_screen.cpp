// The plain screen for the run, the terminal for the talk with the user.
#include "host/linux/dialogue_screen.h"

#include <unistd.h>

namespace qfx {

DialogueScreen::DialogueScreen(BreakLine& breakLine, int terminalFd, const PlainSetup& plain)
    : ScreenServices(breakLine),
      terminalFd_(terminalFd),
      terminal_(breakLine, terminalSetupFor(terminalFd)),
      plain_(breakLine, plain),
      current_(&plain_) {}

DialogueScreen::~DialogueScreen() {
    restore();
    ::close(terminalFd_);
}

void DialogueScreen::setDialogue(bool on) {
    if (on == (current_ == &terminal_)) return;
    current_->flush();
    if (on) {
        // One reader of the terminal at a time: its modes are saved once.
        plain_.releaseKeys();
        terminal_.initialise();
        current_ = &terminal_;
        return;
    }
    terminal_.restore();
    plain_.takeKeys();
    current_ = &plain_;
}

void DialogueScreen::restore() {
    terminal_.restore();
    plain_.restore();
}

}  // namespace qfx
