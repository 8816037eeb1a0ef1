// Delivery of Ctrl-Break / Ctrl-C to the program. Both service sets of the
// host poll it at the start of their operations; once a handler is installed
// a pending break calls it, and the handler never returns.
#pragma once

#include <csignal>

namespace qfx {

class BreakLine {
public:
    using Handler = void (*)(void* context);

    // `raised` is the flag an asynchronous source (a signal handler, a test)
    // sets; null means breaks never arrive.
    explicit BreakLine(volatile std::sig_atomic_t* raised = nullptr) : raised_(raised) {}

    void install(Handler handler, void* context) {
        handler_ = handler;
        context_ = context;
    }
    void remove() {
        handler_ = nullptr;
        context_ = nullptr;
    }
    bool installed() const { return handler_ != nullptr; }

    bool checking() const { return checking_; }
    void setChecking(bool on) { checking_ = on; }

    // True while a break waits to be delivered.
    bool pending() const { return raised_ != nullptr && *raised_ != 0; }

    // Delivers a pending break to the handler. Without a handler the break
    // stays pending until one is installed.
    void poll() {
        if (!pending() || handler_ == nullptr) return;
        *raised_ = 0;
        handler_(context_);
    }

    // For hosts whose breaks come from the host itself (tests).
    void raise() {
        if (raised_ != nullptr) *raised_ = 1;
    }

private:
    volatile std::sig_atomic_t* raised_;
    Handler handler_ = nullptr;
    void* context_ = nullptr;
    bool checking_ = false;
};

}  // namespace qfx
