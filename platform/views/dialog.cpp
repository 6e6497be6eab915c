#include "platform/views/dialog.h"

#include <cstdint>
#include <limits>
#include <vector>

#include "platform/terminal/keys.h"

namespace ui {

Dialog::Dialog(const Rect& bounds, std::string_view title) : Window(bounds, title, kNoNumber) {
    growMode = 0;
    flags = wfMove | wfClose;
    palette = PaletteKind::GrayDialog;
    insert(new ArrowNavigator());
}

void Dialog::handleEvent(Event& e) {
    Window::handleEvent(e);
    switch (e.what) {
        case evKeyDown:
            if (e.key.keyCode == term::kb::Esc) {
                clearEvent(e);
                putEvent(Event::command(cmCancel));
            } else if (e.key.keyCode == term::kb::Enter) {
                clearEvent(e);
                putEvent(Event::command(cmDefault, nullptr, evBroadcast));
            }
            break;
        case evCommand:
            switch (e.message.command) {
                case cmOK:
                case cmCancel:
                case cmYes:
                case cmNo:
                    if (state & sfModal) {
                        endModal(e.message.command);
                        clearEvent(e);
                    }
                    break;
                default: break;
            }
            break;
        default: break;
    }
}

bool Dialog::valid(uint16_t command) { return command == cmCancel || Window::valid(command); }

// ---- ArrowNavigator ----

ArrowNavigator::ArrowNavigator() : View(Rect(0, 0, 0, 0)) {
    eventMask = evKeyDown;
    options |= ofPostProcess;
    state &= static_cast<uint16_t>(~sfVisible);
}

namespace {

Point Centre(const View* v) { return {v->origin.x + v->size.x / 2, v->origin.y + v->size.y / 2}; }

}  // namespace

View* ArrowNavigator::target(uint16_t keyCode) const {
    const Group* dlg = owner;
    if (!dlg || dlg->subviews().empty()) return nullptr;
    const View* cur = dlg->current();
    const Point c = cur ? Centre(cur) : Point{0, 0};
    switch (keyCode) {
        case term::kb::Up: return cur ? nextInDirection(cur, 0, -1) : nullptr;
        case term::kb::Down: return cur ? nextInDirection(cur, 0, 1) : nullptr;
        case term::kb::Left: return cur ? nextInDirection(cur, -1, 0) : nullptr;
        case term::kb::Right: return cur ? nextInDirection(cur, 1, 0) : nullptr;
        case term::kb::Home:
        case term::kb::CtrlLeft: return nearestTo(cur, {1, c.y});
        case term::kb::End:
        case term::kb::CtrlRight: return nearestTo(cur, {dlg->size.x, c.y});
        case term::kb::PgUp:
        case term::kb::CtrlUp: return nearestTo(cur, {c.x, 1});
        case term::kb::PgDn:
        case term::kb::CtrlDown: return nearestTo(cur, {c.x, dlg->size.y});
        default: return nullptr;
    }
}

// A control the focus may go to from `cur`.
bool ArrowNavigator::isCandidate(const View* v, const View* cur) const {
    return v != cur && v != this && (v->options & ofSelectable) && (v->state & sfVisible) && !(v->state & sfDisabled);
}

// An arrow: the nearest control on that side of `cur`, a step across counting four along.
View* ArrowNavigator::nextInDirection(const View* cur, int dx, int dy) const {
    const auto& all = owner->subviews();
    const Point c = Centre(cur);
    // Visited from the last control, then from the first onwards.
    std::vector<View*> order;
    order.push_back(all.back());
    for (std::size_t i = 0; i + 1 < all.size(); ++i) order.push_back(all[i]);
    View* best = nullptr;
    long bestDistance = std::numeric_limits<long>::max();
    for (View* v : order) {
        if (!isCandidate(v, cur)) continue;
        const Point p = Centre(v);
        const long along = dx ? (p.x - c.x) * dx : (p.y - c.y) * dy;
        if (along <= 0) continue;
        const long across = dx ? std::labs(static_cast<long>(p.y - c.y)) : std::labs(static_cast<long>(p.x - c.x));
        // The desks computed 4 × offset in 16 bits; a candidate beyond that is ignored.
        if (4 * across > std::numeric_limits<int16_t>::max()) continue;
        const long distance = along + 4 * across;
        if (distance < bestDistance) {
            bestDistance = distance;
            best = v;
        }
    }
    return best;
}

// Home, End, PgUp, PgDn: the control nearest to a point on the dialog's edge.
View* ArrowNavigator::nearestTo(const View* cur, Point goal) const {
    View* best = nullptr;
    long bestDistance = std::numeric_limits<long>::max();
    for (View* v : owner->subviews()) {
        if (!isCandidate(v, cur)) continue;
        const Point p = Centre(v);
        const long ddx = p.x - goal.x, ddy = p.y - goal.y;
        const long d = ddx * ddx + ddy * ddy;
        if (d < bestDistance) {
            bestDistance = d;
            best = v;
        }
    }
    return best;
}

void ArrowNavigator::handleEvent(Event& e) {
    if (e.what != evKeyDown) return;
    View* t = target(e.key.keyCode);
    if (t && t->focus()) clearEvent(e);
}

}  // namespace ui
