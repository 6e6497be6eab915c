#include "platform/views/button.h"

#include "platform/terminal/keys.h"
#include "platform/views/group.h"
#include "platform/views/hotkeys.h"

namespace ui {

Button::Button(const Rect& bounds, std::string_view title_, uint16_t command_, uint8_t flags_)
    : View(bounds), title(title_), command(command_), flags(flags_), amDefault_((flags_ & bfDefault) != 0) {
    options |= ofSelectable | ofFirstClick | ofPreProcess | ofPostProcess;
    eventMask |= evBroadcast;
    if (!commandEnabled(command)) state |= sfDisabled;
}

void Button::draw() { drawState(down_); }

void Button::drawState(bool down) {
    const bool disabled = (state & sfDisabled) != 0;
    uint8_t face;
    if (disabled) face = getColor(Role::ButtonDisabled);
    else if (state & sfSelected) face = getColor(Role::ButtonSelected);
    else if (amDefault_) face = getColor(Role::ButtonDefault);
    else face = getColor(Role::ButtonNormal);
    const uint8_t hot = disabled ? face : getColor(Role::ButtonHot);
    const uint8_t shadow = getColor(Role::ButtonShadow);
    const int W = size.x;
    const int faceWidth = W - 1;
    const int faceRows = size.y > 1 ? size.y - 1 : 1;
    const int titleRow = (faceRows - 1) / 2;
    // Pressed, the face moves one cell right into its shadow.
    const int shift = down ? 1 : 0;
    for (int y = 0; y < size.y; ++y) {
        DrawBuffer b(W);
        b.moveChar(0, ' ', shadow, W);
        if (y >= faceRows) {
            if (!down) b.moveChar(1, 0xDF, shadow, W - 1);
        } else {
            b.moveChar(shift, ' ', face, faceWidth);
            if (!down) b.moveChar(W - 1, y == 0 ? 0xDC : 0xDB, shadow, 1);
            if (y == titleRow) {
                const int len = ShownLength(title);
                int x = (flags & bfLeftJust) ? 1 : (faceWidth - len) / 2;
                if (x < 0) x = 0;
                b.moveCStr(x + shift, title, face, hot);
            }
        }
        writeLine(0, y, W, 1, b);
    }
}

void Button::setState(uint16_t f, bool enable) {
    View::setState(f, enable);
    if (f & sfFocused) {
        // A focused button takes the default role while it has the focus.
        if (!(flags & bfDefault)) {
            amDefault_ = enable;
            if (owner) SendMessage(owner, evBroadcast, enable ? cmGrabDefault : cmReleaseDefault, this);
        }
        drawView();
    }
    if (f & (sfSelected | sfActive)) drawView();
}

void Button::press() {
    if (owner) SendMessage(owner, evBroadcast, cmRecordHistory, nullptr);
    if (flags & bfBroadcast) SendMessage(owner, evBroadcast, command, this);
    else putEvent(Event::command(command, this));
}

void Button::handleEvent(Event& e) {
    if (e.what == evMouseDown) {
        if (!(state & sfDisabled)) trackMouse(e);
        clearEvent(e);
        return;
    }
    View::handleEvent(e);
    if (e.what == evKeyDown) {
        if (state & sfDisabled) return;
        const bool post = owner && owner->phase() == Group::PostProcess;
        if (MatchesHotKey(title, e.key.keyCode, post) ||
            ((state & sfFocused) && owner && owner->phase() == Group::Focused && e.key.keyCode == term::kb::Space)) {
            press();
            clearEvent(e);
        }
    } else if (e.what == evBroadcast) {
        takeBroadcast(e);
    }
}

// The button is shown pressed while the mouse is over it, and pressed when let go there.
void Button::trackMouse(Event& e) {
    if ((flags & bfGrabFocus) || !(state & sfSelected)) focus();
    bool inside = true;
    do {
        const bool now = mouseInView(e.mouse.where);
        if (now != down_) {
            down_ = now;
            drawView();
        }
        inside = now;
    } while (mouseEvent(e, evMouseMove));
    if (e.what == evMouseUp) inside = mouseInView(e.mouse.where);
    if (down_) {
        down_ = false;
        drawView();
    }
    if (inside && e.what == evMouseUp) press();
}

// The dialog's default button, its hand-over, and the command set turning the button on or off.
void Button::takeBroadcast(Event& e) {
    switch (e.message.command) {
        case cmDefault:
            if (amDefault_ && !(state & sfDisabled)) {
                press();
                clearEvent(e);
            }
            break;
        case cmGrabDefault:
        case cmReleaseDefault:
            if (flags & bfDefault) {
                amDefault_ = e.message.command == cmReleaseDefault;
                drawView();
            }
            break;
        case cmCommandSetChanged: {
            const bool off = !commandEnabled(command);
            if (off != ((state & sfDisabled) != 0)) setState(sfDisabled, off);
            break;
        }
        default: break;
    }
}

}  // namespace ui
