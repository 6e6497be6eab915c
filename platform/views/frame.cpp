#include "platform/views/frame.h"

#include <algorithm>

#include "platform/views/window.h"

namespace ui {
namespace {

struct BorderSet {
    uint8_t topLeft, top, topRight, side, bottomLeft, bottomRight;
};
constexpr BorderSet kDouble{0xC9, 0xCD, 0xBB, 0xBA, 0xC8, 0xBC};
constexpr BorderSet kSingle{0xDA, 0xC4, 0xBF, 0xB3, 0xC0, 0xD9};

}  // namespace

Frame::Frame(const Rect& bounds) : View(bounds) {
    growMode = gfGrowHiX | gfGrowHiY;
    eventMask |= evBroadcast;
}

Window* Frame::window() const { return dynamic_cast<Window*>(owner); }

void Frame::setState(uint16_t flags, bool enable) {
    View::setState(flags, enable);
    if (flags & (sfActive | sfDragging)) drawView();
}

void Frame::draw() {
    Window* w = window();
    const bool active = (state & sfActive) != 0;
    const bool dragging = (state & sfDragging) != 0;
    const uint8_t frameAttr = dragging || active ? getColor(Role::FrameActive) : getColor(Role::FramePassive);
    const uint8_t interior = getColor(Role::FramePassive);
    const uint8_t icon = getColor(Role::FrameIcon);
    const BorderSet& b = active && !dragging ? kDouble : kSingle;
    const int W = size.x, H = size.y;
    if (W <= 0 || H <= 0) return;

    DrawBuffer line(W);
    line.moveChar(0, b.top, frameAttr, W);
    line.putChar(0, b.topLeft);
    line.putChar(W - 1, b.topRight);
    if (w) drawTitleBar(line, *w, frameAttr, icon, active && !dragging);
    writeLine(0, 0, W, 1, line);

    DrawBuffer middle(W);
    middle.moveChar(0, ' ', interior, W);
    middle.moveChar(0, b.side, frameAttr, 1);
    middle.moveChar(W - 1, b.side, frameAttr, 1);
    if (H > 2) writeLine(0, 1, W, H - 2, middle);

    if (H > 1) {
        DrawBuffer bottom(W);
        bottom.moveChar(0, b.top, frameAttr, W);
        bottom.putChar(0, b.bottomLeft);
        bottom.putChar(W - 1, b.bottomRight);
        if (w && active && !dragging && (w->flags & wfGrow) && W > 2) {
            bottom.moveChar(W - 2, 0xC4, icon, 1);
            bottom.moveChar(W - 1, 0xD9, icon, 1);
        }
        writeLine(0, H - 1, W, 1, bottom);
    }
}

// The top line's title, the window's number and, with `icons` (an active frame not being
// dragged), the close and zoom icons.
void Frame::drawTitleBar(DrawBuffer& line, const Window& w, uint8_t frameAttr, uint8_t icon, bool icons) const {
    const int W = size.x;
    const bool numbered = w.number >= 0 && w.number <= 9;
    const int numberX = (w.flags & wfZoom) ? W - 7 : W - 3;
    // The title keeps clear of the close icon, the number and the zoom icon, with a line
    // cell between, active or not, so that it neither hides them nor is hidden by them.
    const int left = (w.flags & wfClose) ? kCloseIconX + 4 : 2;
    int right = (w.flags & wfZoom) ? zoomIconX() - 1 : W - 2;
    if (numbered) right = std::min(right, numberX - 1);
    const int room = right - left - 2;
    if (room > 0) {
        std::string t = w.getTitle(room);
        if (!t.empty()) {
            if (static_cast<int>(t.size()) > room) t.resize(static_cast<std::size_t>(room));
            const std::string shown = " " + t + " ";
            const int n = static_cast<int>(shown.size());
            const int x = std::clamp((W - n) / 2, left, right - n);
            line.moveStr(x, shown, frameAttr);
        }
    }
    if (numbered && numberX > 1) line.putChar(numberX, static_cast<uint8_t>('0' + w.number));
    if (!icons) return;
    if ((w.flags & wfClose) && W > 6) line.moveStr(kCloseIconX, "[\xFE]", icon);
    if ((w.flags & wfZoom) && W > 10) line.moveStr(zoomIconX(), w.isZoomed() ? "[\x12]" : "[\x18]", icon);
}

bool Frame::trackIcon(Event& e, int x) {
    auto over = [&] {
        const Point p = makeLocal(e.mouse.where);
        return p.y == 0 && p.x >= x && p.x < x + 3;
    };
    while (mouseEvent(e, evMouseMove)) {
    }
    return e.what == evMouseUp && over();
}

void Frame::handleEvent(Event& e) {
    View::handleEvent(e);
    Window* w = window();
    if (!w || e.what != evMouseDown) return;
    const Point p = makeLocal(e.mouse.where);
    const bool active = (state & sfActive) != 0;
    if (p.y == 0) {
        if (active && (w->flags & wfClose) && p.x >= kCloseIconX && p.x < kCloseIconX + 3) {
            if (trackIcon(e, kCloseIconX)) putEvent(Event::command(cmClose, w));
            clearEvent(e);
            return;
        }
        if (active && (w->flags & wfZoom) && p.x >= zoomIconX() && p.x < zoomIconX() + 3) {
            if (trackIcon(e, zoomIconX())) putEvent(Event::command(cmZoom, w));
            clearEvent(e);
            return;
        }
        if (e.mouse.doubleClick && (w->flags & wfZoom)) {
            putEvent(Event::command(cmZoom, w));
            clearEvent(e);
            return;
        }
        if (w->flags & wfMove) {
            w->dragWindow(e, dmDragMove);
            clearEvent(e);
        }
        return;
    }
    if (active && (w->flags & wfGrow) && p.y == size.y - 1 && p.x >= size.x - 2) {
        w->dragWindow(e, dmDragGrow);
        clearEvent(e);
    }
}

}  // namespace ui
