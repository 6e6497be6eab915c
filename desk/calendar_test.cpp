// The calendar: the month grid from Monday, turning months and years by keys and by the
// arrows of its top line, today's mark, the window's place and manners, and its stored fields.
#include <gtest/gtest.h>

#include <string>

#include "core/clock.h"
#include "core/cp866.h"
#include "desk/calendar.h"
#include "platform/services/stream.h"
#include "platform/terminal/headless.h"
#include "platform/views/application.h"
#include "platform/views/desktop.h"
#include "platform/views/testdriver.h"

namespace desk {

using namespace ui;

namespace {

core::LocalDateTime At(int day, int month, int year) {
    core::LocalDateTime t;
    t.day = day;
    t.month = month;
    t.year = year;
    t.hour = 12;
    return t;
}

struct DeskUiCalendar : ::testing::Test {
    // Today is 15 February 1996 unless a test sets another clock before it opens the window.
    core::ScopedClock clock{core::FixedClock(At(15, 2, 1996))};
    term::HeadlessBackend backend{80, 25};
    Application app{backend};
    HeadlessDriver driver{app, backend};
    CalendarWindow* window = nullptr;

    CalendarView* open() {
        window = new CalendarWindow();
        EXPECT_EQ(app.insertWindow(window), window);
        driver.runUntilIdle();
        return window->view();
    }
    // The view's line as cp866 text; the interior starts one cell inside the window's frame.
    std::string line(int y) const {
        const Point o = window->origin + app.desktop->origin + Point{1, 1};
        std::string s;
        for (int x = 0; x < 20; ++x) s += static_cast<char>(backend.charAt(o.x + x, o.y + y));
        return s;
    }
    uint8_t attrAt(int x, int y) const {
        const Point o = window->origin + app.desktop->origin + Point{1, 1};
        return backend.attr(o.x + x, o.y + y);
    }
    Point screenPoint(int x, int y) const { return window->origin + app.desktop->origin + Point{1 + x, 1 + y}; }
    void show(CalendarView* v, int month, int year) {
        v->setMonth(month, year);
        driver.runUntilIdle();
    }
};

std::string TitleLine(std::string_view month, std::string_view year) {
    std::string s(month);
    s.resize(11, ' ');
    s += year;
    s += " \x1E \x1F ";
    return s;
}

}  // namespace

TEST_F(DeskUiCalendar, MonthGridStartsOnMonday) {
    CalendarView* v = open();
    EXPECT_EQ(v->month(), 1);
    EXPECT_EQ(v->year(), 1996);
    // February 1996: 29 days from a Thursday.
    EXPECT_EQ(line(0), TitleLine("Февраль"_cp, "1996"));
    EXPECT_EQ(line(1), "Пн Вт Ср Чт Пт Сб Вс"_cp);
    EXPECT_EQ(line(2), "          1  2  3  4");
    EXPECT_EQ(line(3), " 5  6  7  8  9 10 11");
    EXPECT_EQ(line(6), "26 27 28 29         ");
    EXPECT_EQ(line(7), std::string(20, ' '));

    // February 1995: 28 days from a Wednesday.
    show(v, 1, 1995);
    EXPECT_EQ(line(0), TitleLine("Февраль"_cp, "1995"));
    EXPECT_EQ(line(2), "       1  2  3  4  5");
    EXPECT_EQ(line(6), "27 28               ");

    // December 1996 starts on a Sunday, in the last column, and needs the sixth line.
    show(v, 11, 1996);
    EXPECT_EQ(line(0), TitleLine("Декабрь"_cp, "1996"));
    EXPECT_EQ(line(2), "                   1");
    EXPECT_EQ(line(6), "23 24 25 26 27 28 29");
    EXPECT_EQ(line(7), "30 31               ");

    // A month that starts on a Monday begins in the first column: January 1996.
    show(v, 0, 1996);
    EXPECT_EQ(line(2), " 1  2  3  4  5  6  7");
}

TEST_F(DeskUiCalendar, KeysTurnMonthsAcrossYears) {
    CalendarView* v = open();
    struct Case {
        int month, year;
        const char* keys;
        int wantMonth, wantYear;
    } cases[] = {
        {11, 1995, "\"+\"", 0, 1996},
        {11, 1995, "Down", 0, 1996},
        {0, 1996, "\"-\"", 11, 1995},
        {0, 1996, "Up", 11, 1995},
        {5, 2000, "\"++-\" Down Down", 8, 2000},
        {0, 1996, "\"a\" Left", 0, 1996},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        show(v, c.month, c.year);
        ASSERT_TRUE(driver.run(c.keys));
        EXPECT_EQ(v->month(), c.wantMonth);
        EXPECT_EQ(v->year(), c.wantYear);
    }
    show(v, 12, 1995);  // no such month: the last case's January 1996 stays
    EXPECT_EQ(v->month(), 0);
    EXPECT_EQ(v->year(), 1996);
    show(v, 11, 1995);
    driver.run("Down");
    EXPECT_EQ(line(0), TitleLine("Январь"_cp, "1996"));
}

TEST_F(DeskUiCalendar, ArrowsOfTheTopLineAnswerClicks) {
    CalendarView* v = open();
    show(v, 11, 1995);
    auto click = [&](int x) {
        const Point p = screenPoint(x, 0);
        backend.pushClick(p.x, p.y);
        driver.runUntilIdle();
    };
    click(CalendarView::kNextColumn);
    EXPECT_EQ(v->month(), 0);
    EXPECT_EQ(v->year(), 1996);
    click(CalendarView::kPrevColumn);
    click(CalendarView::kPrevColumn);
    EXPECT_EQ(v->month(), 10);
    EXPECT_EQ(v->year(), 1995);
    // The year's digits, the blank between the arrows, the month's name: nothing.
    for (int x : {11, 14, 17, 19, 2}) click(x);
    EXPECT_EQ(v->month(), 10);
    EXPECT_EQ(v->year(), 1995);
    EXPECT_EQ(line(0), TitleLine("Ноябрь"_cp, "1995"));

    // A held button repeats.
    term::MouseInput m;
    const Point p = screenPoint(CalendarView::kNextColumn, 0);
    m.x = p.x;
    m.y = p.y;
    m.kind = term::MouseInput::Down;
    m.buttons = m.changed = 1;
    backend.pushMouse(m);
    m.kind = term::MouseInput::AutoRepeat;
    backend.pushMouse(m);
    backend.pushMouse(m);
    m.kind = term::MouseInput::Up;
    m.buttons = 0;
    backend.pushMouse(m);
    driver.runUntilIdle();
    EXPECT_EQ(v->month(), 1);
    EXPECT_EQ(v->year(), 1996);
}

TEST_F(DeskUiCalendar, TodayIsMarkedOnlyInItsOwnMonthAndYear) {
    CalendarView* v = open();
    const uint8_t normal = v->getColor(Role::ScrollerNormal);
    const uint8_t today = v->getColor(Role::ScrollerSelected);
    ASSERT_NE(normal, today);
    // 15 February 1996 is the Thursday of the third week: line 4, column 9.
    EXPECT_EQ(line(4).substr(9, 2), "15");
    EXPECT_EQ(attrAt(9, 4), today);
    EXPECT_EQ(attrAt(10, 4), today);
    EXPECT_EQ(attrAt(11, 4), normal);
    EXPECT_EQ(attrAt(6, 4), normal);  // the 14th

    auto marked = [&] {
        int n = 0;
        for (int y = 2; y < 8; ++y)
            for (int x = 0; x < 20; ++x) n += attrAt(x, y) == today;
        return n;
    };
    EXPECT_EQ(marked(), 2);
    show(v, 1, 1997);  // the same month a year later
    EXPECT_EQ(marked(), 0);
    show(v, 2, 1996);
    EXPECT_EQ(marked(), 0);
    show(v, 1, 1996);
    EXPECT_EQ(marked(), 2);
}

TEST_F(DeskUiCalendar, WindowPlaceAndManners) {
    open();
    EXPECT_EQ(window->title(), "Календарь"_cp);
    EXPECT_EQ(window->getBounds(), Rect(1, 1, 23, 11));
    EXPECT_EQ(window->number, Window::kNoNumber);
    EXPECT_EQ(window->view()->getBounds(), Rect(1, 1, 21, 9));
    EXPECT_EQ(app.desktop->current(), window);
    // The view has no help context of its own: the one the desk gives the window counts.
    window->helpCtx = 5;
    EXPECT_EQ(app.getHelpCtx(), 5);

    driver.run("F5");  // zoom: refused
    EXPECT_EQ(window->getBounds(), Rect(1, 1, 23, 11));
    backend.pushResize(100, 40);
    driver.runUntilIdle();
    EXPECT_EQ(window->getBounds(), Rect(1, 1, 23, 11));

    driver.run("Alt+F3");
    EXPECT_EQ(app.desktop->current(), nullptr);
}

TEST_F(DeskUiCalendar, StoredFieldsKeepTheShownMonth) {
    CalendarView* v = open();
    show(v, 7, 1993);
    svc::MemoryStream out;
    v->storeFields(out);
    ASSERT_TRUE(out.ok());
    const std::string& img = out.bytes();
    ASSERT_EQ(img.size(), 4u);
    EXPECT_EQ(static_cast<uint8_t>(img[1]), 7);
    EXPECT_EQ(static_cast<uint8_t>(img[2]), 1993 & 0xFF);
    EXPECT_EQ(static_cast<uint8_t>(img[3]), 1993 >> 8);

    // Loaded on another day: the saved month, with the new today marked in it.
    core::ScopedClock later{core::FixedClock(At(3, 8, 1993))};
    CalendarView loaded(Rect(0, 0, 20, 8));
    svc::MemoryStream in(img);
    loaded.loadFields(in);
    EXPECT_TRUE(in.ok());
    EXPECT_EQ(loaded.month(), 7);
    EXPECT_EQ(loaded.year(), 1993);

    // A month byte no calendar writes is damage; a short image fails as the stream says.
    std::string bad = img;
    bad[1] = 12;
    svc::MemoryStream damaged(bad);
    CalendarView other(Rect(0, 0, 20, 8));
    other.loadFields(damaged);
    EXPECT_EQ(damaged.status(), core::IoStatus::BadData);
    EXPECT_EQ(other.month(), 7);  // today's month, as constructed
    svc::MemoryStream shortImage(img.substr(0, 3));
    other.loadFields(shortImage);
    EXPECT_EQ(shortImage.status(), core::IoStatus::ReadPastEnd);
    EXPECT_EQ(other.year(), 1993);
}

}  // namespace desk
