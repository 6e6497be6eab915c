// What the tests of the controls share: an application on the headless screen, a dialog to put
// controls in, and a spy for the keys no control used.
#pragma once

#include <gtest/gtest.h>

#include "platform/terminal/headless.h"
#include "platform/views/application.h"
#include "platform/views/dialog.h"
#include "platform/views/testdriver.h"

namespace ui {

class ControlsApp : public Application {
public:
    explicit ControlsApp(term::Backend& b) : Application(b) { init(); }
};

struct ControlsFixture : ::testing::Test {
    term::HeadlessBackend backend{80, 25};
    ControlsApp app{backend};
    HeadlessDriver driver{app, backend};

    Dialog* openDialog(const Rect& r, std::string_view title = "Test") {
        auto* d = new Dialog(r, title);
        app.insertWindow(d);
        driver.runUntilIdle();
        return d;
    }
    // A left-button drag from one cell to another, then runs it.
    void drag(Point from, Point to) {
        backend.pushDrag(from.x, from.y, to.x, to.y);
        driver.runUntilIdle();
    }
    // n screen characters from a cell on, as cp866.
    std::string cells(Point at, int n) const {
        std::string s;
        for (int i = 0; i < n; ++i) s += static_cast<char>(backend.charAt(at.x + i, at.y));
        return s;
    }
};

// Sees, after every control, the keys with one character that nobody used, and counts them.
class KeySpy : public View {
public:
    KeySpy(int& count, uint8_t ch) : View(Rect(0, 0, 0, 0)), count_(count), ch_(ch) {
        eventMask = evKeyDown;
        options |= ofPostProcess;
        state &= static_cast<uint16_t>(~sfVisible);
    }
    void handleEvent(Event& e) override {
        if (e.what == evKeyDown && e.key.charCode() == ch_) {
            ++count_;
            clearEvent(e);
        }
    }

private:
    int& count_;
    uint8_t ch_;
};

}  // namespace ui
