#include "platform/controls/scrollbar.h"

#include <algorithm>

#include "platform/terminal/keys.h"
#include "platform/views/group.h"

namespace ui {

namespace {
constexpr uint8_t kUp = 0x1E, kDown = 0x1F, kLeft = 0x11, kRight = 0x10, kPage = 0xB1, kThumb = 0xFE;
}

ScrollBar::ScrollBar(const Rect& bounds) : View(bounds) {
    eventMask |= evMouseWheel;
    growMode = vertical() ? (gfGrowLoX | gfGrowHiX | gfGrowHiY) : (gfGrowLoY | gfGrowHiX | gfGrowHiY);
}

void ScrollBar::handleKeyboard(bool on) {
    if (on) options |= ofPostProcess;
    else options &= static_cast<uint16_t>(~ofPostProcess);
}

void ScrollBar::setParams(int v, int lo, int hi, int pg, int ar) {
    hi = std::max(hi, lo);
    v = std::clamp(v, lo, hi);
    const bool moved = v != value;
    const bool redraw = moved || lo != minVal || hi != maxVal;
    value = v;
    minVal = lo;
    maxVal = hi;
    pgStep = pg;
    arStep = ar;
    if (redraw) drawView();
    if (moved) scrollDraw();
}

void ScrollBar::scrollDraw() {
    if (owner) SendMessage(owner, evBroadcast, cmScrollBarChanged, this);
}

int ScrollBar::thumbPos() const {
    const int s = length() - 3;
    if (s <= 0) return 1;
    if (maxVal == minVal) return 1;
    return static_cast<int>((static_cast<long>(value - minVal) * s + (maxVal - minVal) / 2) / (maxVal - minVal)) + 1;
}

int ScrollBar::valueAt(int pos) const {
    const int s = length() - 3;
    if (s <= 0) return minVal;
    pos = std::clamp(pos, 1, s + 1) - 1;
    return minVal + static_cast<int>((static_cast<long>(pos) * (maxVal - minVal) + s / 2) / s);
}

ScrollBar::Part ScrollBar::partAt(Point p) const {
    if (!getExtent().contains(p)) return Outside;
    const int at = vertical() ? p.y : p.x;
    if (at == 0) return ArrowBack;
    if (at >= length() - 1) return ArrowForward;
    const int t = thumbPos();
    if (at == t) return Thumb;
    return at < t ? PageBack : PageForward;
}

void ScrollBar::draw() {
    const uint8_t page = getColor(Role::ScrollBarPage);
    const uint8_t controls = getColor(Role::ScrollBarControls);
    const int n = length();
    DrawBuffer b(n);
    b.moveChar(0, kPage, page, n);
    b.moveChar(0, vertical() ? kUp : kLeft, controls, 1);
    if (n > 1) b.moveChar(n - 1, vertical() ? kDown : kRight, controls, 1);
    if (n > 2) b.moveChar(thumbPos(), kThumb, controls, 1);
    if (vertical()) {
        for (int y = 0; y < n; ++y) writeBuf(0, y, 1, 1, b.data() + y);
    } else {
        writeLine(0, 0, n, 1, b);
    }
}

void ScrollBar::handleEvent(Event& e) {
    View::handleEvent(e);
    switch (e.what) {
        case evMouseWheel:
            setValue(value + 3 * arStep * e.mouse.wheel);
            clearEvent(e);
            break;
        case evMouseDown:
            if (owner) SendMessage(owner, evBroadcast, cmScrollBarClicked, this);
            trackMouse(e);
            clearEvent(e);
            break;
        case evKeyDown: {
            if (!(state & sfVisible)) break;
            int v = value;
            if (!keyValue(e.key.keyCode, v)) return;
            setValue(v);
            clearEvent(e);
            break;
        }
        default: break;
    }
}

// The thumb follows the mouse; an arrow or the page area steps while the button stays down over it.
void ScrollBar::trackMouse(Event& e) {
    const Part part = partAt(makeLocal(e.mouse.where));
    if (part == Thumb) {
        while (mouseEvent(e, evMouseMove)) {
            const Point p = makeLocal(e.mouse.where);
            setValue(valueAt(vertical() ? p.y : p.x));
        }
    } else if (part != Outside) {
        do {
            if (e.what == evMouseMove || partAt(makeLocal(e.mouse.where)) != part) continue;
            switch (part) {
                case ArrowBack: setValue(value - arStep); break;
                case ArrowForward: setValue(value + arStep); break;
                case PageBack: setValue(value - pgStep); break;
                case PageForward: setValue(value + pgStep); break;
                default: break;
            }
        } while (mouseEvent(e, evMouseAuto | evMouseMove));
    }
}

namespace {

// A bar's keys in its direction: a step back and on, a page back and on, the two ends.
struct BarKeys {
    uint16_t stepBack, step, pageBack, page, first, last;
};
constexpr BarKeys kVerticalKeys{term::kb::Up,   term::kb::Down,     term::kb::PgUp,
                                term::kb::PgDn, term::kb::CtrlPgUp, term::kb::CtrlPgDn};
constexpr BarKeys kHorizontalKeys{term::kb::Left,      term::kb::Right, term::kb::CtrlLeft,
                                  term::kb::CtrlRight, term::kb::Home,  term::kb::End};

}  // namespace

// The value a key moves the bar to, from `v`; false for a key that is not the bar's.
bool ScrollBar::keyValue(uint16_t code, int& v) const {
    const BarKeys& k = vertical() ? kVerticalKeys : kHorizontalKeys;
    if (code == k.stepBack) v -= arStep;
    else if (code == k.step) v += arStep;
    else if (code == k.pageBack) v -= pgStep;
    else if (code == k.page) v += pgStep;
    else if (code == k.first) v = minVal;
    else if (code == k.last) v = maxVal;
    else return false;
    return true;
}

}  // namespace ui
