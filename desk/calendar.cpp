#include "desk/calendar.h"

#include <cstdio>

#include "core/cp866.h"
#include "core/dates.h"
#include "platform/services/stream.h"
#include "platform/terminal/keys.h"
#include "platform/views/drawbuffer.h"

namespace desk {

CalendarView::CalendarView(const ui::Rect& bounds) : ui::View(bounds) {
    options |= ui::ofSelectable;
    eventMask |= ui::evMouseAuto;
    takeToday();
    month_ = static_cast<int8_t>(todayMonth_);
    year_ = todayYear_;
}

void CalendarView::takeToday() {
    const core::PackedDate today = core::Today();
    todayDay_ = today.day;
    todayMonth_ = today.month;
    todayYear_ = today.year;
}

void CalendarView::setMonth(int month, int year) {
    if (month < 0 || month > 11 || year < 0 || year > 0xFFFF) return;
    month_ = static_cast<int8_t>(month);
    year_ = static_cast<uint16_t>(year);
    drawView();
}

void CalendarView::nextMonth() {
    if (++month_ > 11) {
        month_ = 0;
        ++year_;
    }
    drawView();
}

void CalendarView::prevMonth() {
    if (--month_ < 0) {
        month_ = 11;
        --year_;
    }
    drawView();
}

void CalendarView::draw() {
    const uint8_t normal = getColor(ui::Role::ScrollerNormal);
    const uint8_t today = getColor(ui::Role::ScrollerSelected);

    ui::DrawBuffer b(size.x);
    b.moveChar(0, ' ', normal, size.x);
    b.moveStr(0, core::MonthNames[static_cast<std::size_t>(month())], normal);
    char yearText[16];
    std::snprintf(yearText, sizeof yearText, "%4u \x1E \x1F", static_cast<unsigned>(year_));
    b.moveStr(11, yearText, normal);
    writeLine(0, 0, size.x, 1, b);

    b.moveChar(0, ' ', normal, size.x);
    b.moveStr(0, "Пн Вт Ср Чт Пт Сб Вс"_cp, normal);
    writeLine(0, 1, size.x, 1, b);

    const int days = core::DaysInMonth(month_, year_);
    const core::PackedDate first{0, static_cast<uint8_t>(month_), year_};
    dayCounter_ = static_cast<int8_t>(-core::DayOfWeek(first));
    for (int week = 0; week < 6; ++week) {
        b.moveChar(0, ' ', normal, size.x);
        for (int cell = 0; cell < 7; ++cell, ++dayCounter_) {
            if (dayCounter_ < 0 || dayCounter_ >= days) continue;
            char dayText[8];
            std::snprintf(dayText, sizeof dayText, "%2d", dayCounter_ + 1);
            const bool isToday =
                static_cast<uint8_t>(dayCounter_) == todayDay_ && month() == todayMonth_ && year_ == todayYear_;
            b.moveStr(cell * 3, dayText, isToday ? today : normal);
        }
        writeLine(0, week + 2, size.x, 1, b);
    }
}

void CalendarView::handleEvent(ui::Event& e) {
    ui::View::handleEvent(e);
    if (!(state & ui::sfSelected)) return;
    if (e.what == ui::evMouseDown) {
        do {
            const ui::Point p = makeLocal(e.mouse.where);
            if (p.y == 0 && p.x == kNextColumn) nextMonth();
            else if (p.y == 0 && p.x == kPrevColumn) prevMonth();
        } while (mouseEvent(e, ui::evMouseAuto));
    } else if (e.what == ui::evKeyDown) {
        const uint8_t ch = e.key.charCode();
        if (ch == '+' || e.key.keyCode == term::kb::Down) {
            nextMonth();
            clearEvent(e);
        } else if (ch == '-' || e.key.keyCode == term::kb::Up) {
            prevMonth();
            clearEvent(e);
        }
        drawView();
    }
}

void CalendarView::storeFields(svc::Stream& s) const {
    s.write8(static_cast<uint8_t>(dayCounter_));
    s.write8(static_cast<uint8_t>(month_));
    s.write16(year_);
}

void CalendarView::loadFields(svc::Stream& s) {
    const auto counter = static_cast<int8_t>(s.read8());
    const auto month = static_cast<int8_t>(s.read8());
    const uint16_t year = s.read16();
    if (!s.ok()) return;
    if (month < 0 || month > 11) {
        s.setError(core::IoStatus::BadData);
        return;
    }
    dayCounter_ = counter;
    month_ = month;
    year_ = year;
    takeToday();
    drawView();
}

// ---- CalendarWindow ----

CalendarWindow::CalendarWindow() : ui::Window(ui::Rect(1, 1, 23, 11), "Календарь"_cp, kNoNumber) {
    flags = ui::wfMove | ui::wfClose;
    growMode = 0;
    ui::Rect r = getExtent();
    r.grow(-1, -1);
    view_ = new CalendarView(r);
    insert(view_);
}

}  // namespace desk
