// How the desk accessories are stored in object streams (the platform's layout of the views
// they derive from is in platform/views/viewstream.cpp):
//
//   CalendarView      View, then 4 bytes: the day counter (signed byte), the month (signed
//                     byte, 0-11), the year (16-bit little-endian).
//   CalendarWindow    Window, nothing more. Its subviews are the frame and the calendar view.
//   CalcDisplay       View, then 25 bytes: status (byte), the number (length byte and 15
//                     bytes), sign (byte), operator (byte), operand (6-byte real).
//   CalculatorWindow  Dialog, nothing more. Its subviews are the frame, the dialog's arrow
//                     navigator, the display and the twenty buttons, which go as the platform's
//                     plain buttons (their title "&" and the character, their command 60000
//                     plus the character): reading makes calculator buttons of them again.
//
// A window whose subviews are not what its type builds (no calendar view; for the calculator
// anything but exactly those views, or a button in focus) is damage: the stream's status
// becomes IoStatus::BadData and readObject gives no window.
#include "desk/accessorystream.h"

#include <typeinfo>

#include "desk/calculator.h"
#include "desk/calendar.h"
#include "platform/services/objstream.h"
#include "platform/views/frame.h"
#include "platform/views/viewstream.h"

namespace desk {

void CalendarView::write(svc::ObjectStream& s) const {
    ui::View::write(s);
    storeFields(s.stream());
}

void CalendarView::read(svc::ObjectStream& s) {
    ui::View::read(s);
    if (s.ok()) loadFields(s.stream());
}

void CalendarWindow::read(svc::ObjectStream& s) {
    ui::Window::read(s);
    if (!s.ok()) return;
    for (ui::View* v : subviews()) {
        view_ = dynamic_cast<CalendarView*>(v);
        if (view_) return;
    }
    s.setError(core::IoStatus::BadData);
}

void CalcDisplay::write(svc::ObjectStream& s) const {
    ui::View::write(s);
    storeFields(s.stream());
}

void CalcDisplay::read(svc::ObjectStream& s) {
    ui::View::read(s);
    if (s.ok()) loadFields(s.stream());
}

namespace {

template <class T>
bool Exactly(const ui::View* v) {
    return typeid(*v) == typeid(T);
}

// The index in kCalcButtonChars of the button a loaded plain button stands for, or -1.
int CalcButtonIndex(const ui::View* v) {
    if (!Exactly<ui::Button>(v)) return -1;
    const auto* b = static_cast<const ui::Button*>(v);
    if (b->command <= kCalcCommandBase || b->command > kCalcCommandBase + 0xFF) return -1;
    const auto ch = static_cast<char>(b->command - kCalcCommandBase);
    const std::size_t i = kCalcButtonChars.find(ch);
    return i == std::string_view::npos ? -1 : static_cast<int>(i);
}

}  // namespace

void CalculatorWindow::read(svc::ObjectStream& s) {
    ui::Dialog::read(s);
    // Closed here, before any subview is replaced, so that nothing the stream still keeps of
    // the group points to a view that is gone.
    s.endGroup();
    if (!s.ok()) return;

    ui::Button* loaded[20] = {};
    for (ui::View* v : subviews()) {
        const int i = CalcButtonIndex(v);
        if (i >= 0 && !loaded[i] && v != current()) {
            loaded[i] = static_cast<ui::Button*>(v);
        } else if (Exactly<CalcDisplay>(v) && !display_) {
            display_ = static_cast<CalcDisplay*>(v);
        } else if (!(v == frame && Exactly<ui::Frame>(v)) && !Exactly<ui::ArrowNavigator>(v)) {
            display_ = nullptr;
            s.setError(core::IoStatus::BadData);
            return;
        }
    }
    for (ui::Button* b : loaded) {
        if (!b || !display_) {
            display_ = nullptr;
            s.setError(core::IoStatus::BadData);
            return;
        }
    }
    for (int i = 0; i < 20; ++i) {
        ui::Button* old = loaded[i];
        auto* b = new CalcButton(old->getBounds(), static_cast<uint8_t>(kCalcButtonChars[i]));
        b->cursor = old->cursor;
        b->state = old->state;
        // A calculator key never takes the focus, whatever the stream says of the plain button.
        b->options = static_cast<uint16_t>(old->options & ~ui::ofSelectable);
        b->eventMask = old->eventMask;
        b->growMode = old->growMode;
        b->dragMode = old->dragMode;
        b->helpCtx = old->helpCtx;
        insertBefore(b, old);
        destroy(old);
        buttons_[i] = b;
    }
}

void RegisterDeskUiTypes(svc::StreamRegistry* registry) {
    svc::StreamRegistry& r = registry ? *registry : svc::StreamRegistry::global();
    ui::RegisterViewTypes(&r);
    r.add<CalendarView>("CalendarView");
    r.add<CalendarWindow>("CalendarWindow");
    r.add<CalcDisplay>("CalcDisplay");
    r.add<CalculatorWindow>("CalculatorWindow");
}

}  // namespace desk
