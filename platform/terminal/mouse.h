// From the terminal's mouse reports to the platform's mouse events: buttons held, double clicks
// (a second press of the same button at the same cell within the double-click time) and the
// auto-repeat events generated while a button is held. A pure class, time passed in.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/terminal/backend.h"
#include "platform/terminal/decoder.h"

namespace term {

class MouseTracker {
public:
    // The platform's timings in BIOS ticks (18.2 a second): 8 ticks for a double click and
    // before the first repeat, then one repeat a tick.
    static constexpr int kDoubleClickMs = 440;
    static constexpr int kRepeatDelayMs = 440;
    static constexpr int kRepeatIntervalMs = 55;

    void report(const MouseReport& r, int64_t nowMs, std::vector<MouseInput>& out);
    // The time of the next auto-repeat event, or -1 while no button is held.
    int64_t deadline() const { return buttons_ ? nextRepeatMs_ : -1; }
    void tick(int64_t nowMs, std::vector<MouseInput>& out);
    uint8_t buttons() const { return buttons_; }
    // Forgets held buttons (the terminal was handed to another program).
    void reset() { buttons_ = 0; }

private:
    bool press(const MouseReport& r, int64_t nowMs, MouseInput& m);
    void release(const MouseReport& r, MouseInput m, std::vector<MouseInput>& out);

    uint8_t buttons_ = 0;
    int x_ = 0, y_ = 0;
    uint8_t shift_ = 0;
    int64_t nextRepeatMs_ = 0;
    int64_t lastPressMs_ = -1000000;
    uint8_t lastPressButton_ = 0;
    int lastPressX_ = -1, lastPressY_ = -1;
};

}  // namespace term
