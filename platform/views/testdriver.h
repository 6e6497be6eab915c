// Drives an application on the in-memory screen as a user would: scripted input goes in, the
// loop runs until it has used all of it, and the test reads the screen.
//
// Modal loops (dialogs, menus, dragging, the critical-error line) run inside the events that
// start them. When such a loop runs out of input, the driver runs the next step queued with
// `then` (which may look at the screen and push more input); with no step left the loop ends as
// if Esc had been pressed, and `starved()` says so.
#pragma once

#include <deque>
#include <functional>
#include <string_view>

#include "platform/terminal/headless.h"
#include "platform/views/application.h"

namespace ui {

class HeadlessDriver {
public:
    HeadlessDriver(Application& app, term::HeadlessBackend& backend);
    ~HeadlessDriver();

    // Handles every pending input and event, then idles once and repaints; views closed with
    // deleteLater meanwhile, also in the idle step, are deleted by the time it returns.
    void runUntilIdle();
    // Pushes a script (term::HeadlessBackend::pushScript) and runs it; false for a bad script.
    bool run(std::string_view script);
    // A step for the next time a modal loop waits for input.
    HeadlessDriver& then(std::function<void()> step);
    HeadlessDriver& thenType(std::string_view script);

    bool quit() const { return quit_; }
    // Whether a modal loop ran out of input since the last run.
    bool starved() const { return starved_; }
    std::size_t stepsLeft() const { return steps_.size(); }

private:
    bool onStarved();

    Application& app_;
    term::HeadlessBackend& backend_;
    std::deque<std::function<void()>> steps_;
    bool quit_ = false;
    bool starved_ = false;
};

}  // namespace ui
