#include "platform/views/testdriver.h"

#include "platform/views/hotkeys.h"

namespace ui {

HeadlessDriver::HeadlessDriver(Application& app, term::HeadlessBackend& backend) : app_(app), backend_(backend) {
    app_.init();
    app_.starvedHook = [this] { return onStarved(); };
    app_.idle();
    app_.flushScreen();
}

HeadlessDriver::~HeadlessDriver() { app_.starvedHook = nullptr; }

bool HeadlessDriver::onStarved() {
    // The top level is the driver's own loop; only modal loops inside it wait for steps.
    if (app_.execDepth == 0) return true;
    if (steps_.empty()) {
        starved_ = true;
        return false;
    }
    auto step = std::move(steps_.front());
    steps_.pop_front();
    step();
    return true;
}

void HeadlessDriver::runUntilIdle() {
    app_.resetInputEnded();
    starved_ = false;
    while (!quit_ && (backend_.hasPendingInput() || app_.hasPendingEvent() || (ModifierTapLatch & 0x08))) {
        app_.handleNext();
        if (app_.endState() != 0) {
            if (app_.valid(app_.endState())) quit_ = true;
            else app_.endModal(0);
        }
    }
    // As the loop would before its next fetch: what was closed is gone before the idle step
    // (a task's window is not there for the task's next step), and what the idle step closed
    // (a task that ended) is gone when the pass returns.
    app_.deleteDeferred();
    app_.idle();
    app_.deleteDeferred();
    app_.flushScreen();
}

bool HeadlessDriver::run(std::string_view script) {
    if (!backend_.pushScript(script)) return false;
    runUntilIdle();
    return true;
}

HeadlessDriver& HeadlessDriver::then(std::function<void()> step) {
    steps_.push_back(std::move(step));
    return *this;
}

HeadlessDriver& HeadlessDriver::thenType(std::string_view script) {
    std::string s(script);
    return then([this, s] { backend_.pushScript(s); });
}

}  // namespace ui
