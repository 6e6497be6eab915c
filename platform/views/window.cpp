#include "platform/views/window.h"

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
    deleteLater(this);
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
        locate(zoomRect);
    }
    if (frame) frame->drawView();
}

void Window::sizeLimits(Point& min, Point& max) const {
    View::sizeLimits(min, max);
    min = kMinSize;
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
            if (enable)
                enableCommand(cmd);
            else
                disableCommand(cmd);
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
                    if (state & sfModal)
                        putEvent(Event::command(cmCancel));
                    else
                        close();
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
