#include "platform/terminal/mouse.h"

namespace term {
namespace {

uint8_t BitOf(int button) {
    switch (button) {
        case 0: return 1;  // left
        case 1: return 4;  // middle
        case 2: return 2;  // right
        default: return 0;
    }
}

}  // namespace

void MouseTracker::report(const MouseReport& r, int64_t nowMs, std::vector<MouseInput>& out) {
    MouseInput m;
    m.x = r.x;
    m.y = r.y;
    m.shift = r.shift;
    shift_ = r.shift;
    switch (r.kind) {
        case MouseReport::Press:
            if (!press(r, nowMs, m)) return;  // a button the desks do not know
            out.push_back(m);
            break;
        case MouseReport::Release: release(r, m, out); break;
        case MouseReport::Motion:
            if (r.x == x_ && r.y == y_) break;
            m.kind = MouseInput::Move;
            m.buttons = buttons_;
            out.push_back(m);
            break;
        case MouseReport::WheelUp:
        case MouseReport::WheelDown:
            m.kind = r.kind == MouseReport::WheelUp ? MouseInput::WheelUp : MouseInput::WheelDown;
            m.buttons = buttons_;
            out.push_back(m);
            break;
    }
    x_ = r.x;
    y_ = r.y;
}

// A button down, a double click when it is the same button on the same cell soon enough.
bool MouseTracker::press(const MouseReport& r, int64_t nowMs, MouseInput& m) {
    const uint8_t bit = BitOf(r.button);
    if (!bit) return false;
    m.kind = MouseInput::Down;
    m.changed = bit;
    buttons_ |= bit;
    m.buttons = buttons_;
    m.doubleClick =
        bit == lastPressButton_ && r.x == lastPressX_ && r.y == lastPressY_ && nowMs - lastPressMs_ <= kDoubleClickMs;
    // A third click starts over: it is a single click again.
    lastPressMs_ = m.doubleClick ? -1000000 : nowMs;
    lastPressButton_ = bit;
    lastPressX_ = r.x;
    lastPressY_ = r.y;
    nextRepeatMs_ = nowMs + kRepeatDelayMs;
    return true;
}

// Each button let go, one event apiece; a report that does not say which button (X10) releases
// all of them.
void MouseTracker::release(const MouseReport& r, MouseInput m, std::vector<MouseInput>& out) {
    const uint8_t bits = r.button == 3 ? buttons_ : static_cast<uint8_t>(BitOf(r.button) & buttons_);
    for (uint8_t bit : {uint8_t{1}, uint8_t{2}, uint8_t{4}}) {
        if (!(bits & bit)) continue;
        buttons_ &= static_cast<uint8_t>(~bit);
        m.kind = MouseInput::Up;
        m.changed = bit;
        m.buttons = buttons_;
        out.push_back(m);
    }
}

void MouseTracker::tick(int64_t nowMs, std::vector<MouseInput>& out) {
    if (!buttons_ || nowMs < nextRepeatMs_) return;
    MouseInput m;
    m.kind = MouseInput::AutoRepeat;
    m.x = x_;
    m.y = y_;
    m.buttons = buttons_;
    m.shift = shift_;
    out.push_back(m);
    nextRepeatMs_ = nowMs + kRepeatIntervalMs;
}

}  // namespace term
