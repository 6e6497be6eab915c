#include "platform/views/window.h"

#include <algorithm>

#include "platform/terminal/keys.h"
#include "platform/views/application.h"
#include "platform/views/frame.h"

namespace ui {

Window::Window(const Rect& bounds, std::string_view title, int number_)
    : Group(bounds), number(number_), title_(title) {
    state |= sfShadow;
    options |= ofSelectable | ofTopSelect | ofFirstClick | ofBuffered;
    growMode = gfGrowAll | gfGrowRel;
    dragMode = dmLimitAll;
    frame = initFrame(getExtent());
    if (frame) insert(frame);
}

Window::Window(svc::StreamableInit) : Group(svc::streamableInit) {}

Frame* Window::initFrame(const Rect& bounds) { return new Frame(bounds); }

std::string Window::getTitle(int) const { return title_; }

void Window::setTitle(std::string_view cp866Title) {
    title_ = cp866Title;
    if (frame) frame->drawView();
}

void Window::close() {
    if (!valid(cmClose)) return;
    DeleteLater(this);
}

bool Window::isZoomed() const {
    Point mn, mx;
    sizeLimits(mn, mx);
    return owner && size == mx;
}

void Window::zoom() {
    Point mn, mx;
    sizeLimits(mn, mx);
    if (size != mx) {
        zoomRect = getBounds();
        locate(Rect({0, 0}, mx));
    } else {
        // The place it had may lie off a desktop that shrank since.
        locate(owner ? FittedInto(zoomRect, owner->size) : zoomRect);
    }
    if (frame) frame->drawView();
}

void Window::sizeLimits(Point& min, Point& max) const {
    View::sizeLimits(min, max);
    min = kMinSize;
}

namespace {

// Every view inside a group, each before the views inside it.
void CollectViews(const Group& g, std::vector<View*>& out) {
    for (View* v : g.subviews()) {
        out.push_back(v);
        if (const auto* inner = dynamic_cast<const Group*>(v)) CollectViews(*inner, out);
    }
}

}  // namespace

void Window::keepLayout() {
    std::vector<View*> views;
    CollectViews(*this, views);
    layout_.clear();
    for (View* v : views) layout_.emplace_back(v, v->getBounds());
    layoutSize_ = size;
}

bool Window::restoreLayout() {
    if (layout_.empty()) return false;
    std::vector<View*> views;
    CollectViews(*this, views);
    bool same = views.size() == layout_.size();
    for (std::size_t i = 0; same && i < views.size(); ++i) same = views[i] == layout_[i].first;
    if (!same) {  // views came or went meanwhile: the deltas have to do
        layout_.clear();
        return false;
    }
    setBounds(Rect(origin, origin + layoutSize_));
    bufferValid_ = false;
    for (const auto& [v, r] : layout_) v->changeBounds(r);
    return true;
}

void Window::followOwnerResize(Point from) {
    if (!owner) return;
    const Point to = owner->size;
    if (!placed_ || getBounds() != placedBounds_) {
        homeBounds_ = getBounds();
        homeOwnerSize_ = from;
        homeGrowMode_ = growMode;  // a window may change its grow mode as it is resized
        // A zoomed window stays zoomed: it fills the desktop whatever the terminal becomes.
        if ((flags & wfGrow) && homeBounds_ == Rect({0, 0}, from))
            homeGrowMode_ = static_cast<uint8_t>(gfGrowHiX | gfGrowHiY);
    }
    const Rect r = grownBounds(homeGrowMode_, homeBounds_, homeOwnerSize_, to);
    Point mn, mx;
    sizeLimits(mn, mx);
    int w = homeBounds_.width(), h = homeBounds_.height();
    if (flags & wfGrow) {
        w = std::max(r.width(), mn.x);
        h = std::max(r.height(), mn.y);
        w = std::min(w, std::max(mn.x, to.x));
        h = std::min(h, std::max(mn.y, to.y));
    }
    const int x = std::clamp(r.a.x, 0, std::max(0, to.x - w));
    const int y = std::clamp(r.a.y, 0, std::max(0, to.y - h));
    changeBounds(Rect(x, y, x + w, y + h));
    placedBounds_ = getBounds();
    placed_ = true;
}

void Window::changeBounds(const Rect& bounds) {
    // Made smaller, the views inside follow by deltas that may shrink some to nothing; the
    // layout from before comes back first whenever the size changes again, so that growing
    // back (a resize, tile and cascade, the terminal) gives every view its place again.
    restoreLayout();
    const Point next = bounds.b - bounds.a;
    if (layout_.empty() && (next.x < size.x || next.y < size.y)) keepLayout();
    Group::changeBounds(bounds);
    if (!layout_.empty() && next.x >= layoutSize_.x && next.y >= layoutSize_.y) layout_.clear();
}

void Window::dragWindow(Event& e, uint8_t mode) {
    if (!owner) return;
    Point mn, mx;
    sizeLimits(mn, mx);
    dragView(e, static_cast<uint8_t>(dragMode | mode), owner->getExtent(), mn, mx);
}

void Window::setState(uint16_t f, bool enable) {
    // A window is active while it is the selected one, not because its owner became active.
    if (enable && (f & sfActive) && !(state & sfSelected) && !(f & sfSelected)) {
        f &= static_cast<uint16_t>(~sfActive);
        if (!f) return;
    }
    Group::setState(f, enable);
    if (f & sfSelected) {
        setState(sfActive, enable);
        auto apply = [&](uint16_t cmd, bool has) {
            if (!has) return;
            if (enable) enableCommand(cmd);
            else disableCommand(cmd);
        };
        apply(cmNext, true);
        apply(cmPrev, true);
        apply(cmResize, (flags & (wfMove | wfGrow)) != 0);
        apply(cmClose, (flags & wfClose) != 0);
        apply(cmZoom, (flags & wfZoom) != 0);
    }
}

void Window::handleEvent(Event& e) {
    Group::handleEvent(e);
    if (e.what == evCommand) {
        const bool mine = !e.message.infoPtr || e.message.infoPtr == this;
        switch (e.message.command) {
            case cmResize:
                if (flags & (wfMove | wfGrow)) {
                    clearEvent(e);
                    uint8_t mode = 0;
                    if (flags & wfMove) mode |= dmDragMove;
                    if (flags & wfGrow) mode |= dmDragGrow;
                    dragWindow(e, mode);
                }
                break;
            case cmClose:
                if ((flags & wfClose) && mine) {
                    clearEvent(e);
                    if (state & sfModal) putEvent(Event::command(cmCancel));
                    else close();
                }
                break;
            case cmZoom:
                if ((flags & wfZoom) && mine) {
                    clearEvent(e);
                    zoom();
                }
                break;
            default: break;
        }
    } else if (e.what == evKeyDown) {
        if (e.key.keyCode == term::kb::Tab) {
            focusNext(false);
            clearEvent(e);
        } else if (e.key.keyCode == term::kb::ShiftTab) {
            focusNext(true);
            clearEvent(e);
        }
    } else if (e.what == evBroadcast && e.message.command == cmSelectWindowNum) {
        if (number >= 0 && e.message.infoLong == number && (options & ofSelectable)) {
            select();
            clearEvent(e);
        }
    }
}

}  // namespace ui
