// The accessories through object streams: a desktop holding a calendar and a calculator in the
// middle of a calculation comes back with the same month, display, operator, place and focus,
// and goes on working; a stream that is cut short or damaged gives an error and no window.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <random>
#include <string>

#include "core/clock.h"
#include "core/cp866.h"
#include "desk/accessorystream.h"
#include "desk/calculator.h"
#include "desk/calendar.h"
#include "platform/services/objstream.h"
#include "platform/services/stream.h"
#include "platform/terminal/headless.h"
#include "platform/views/application.h"
#include "platform/views/desktop.h"
#include "platform/views/statictext.h"
#include "platform/views/testdriver.h"

namespace desk {

using namespace ui;

namespace {

// A running program with a calendar showing August 1993 and, in front of it and moved from its
// corner, a calculator where "200+1" has been typed.
struct Session {
    term::HeadlessBackend backend{80, 25};
    Application app{backend};
    HeadlessDriver driver{app, backend};
    CalendarWindow* calendar = nullptr;
    CalculatorWindow* calculator = nullptr;

    void fill() {
        calendar = new CalendarWindow();
        app.insertWindow(calendar);
        calendar->view()->setMonth(7, 1993);
        calculator = new CalculatorWindow();
        app.insertWindow(calculator);
        calculator->moveTo(40, 3);
        driver.run("\"200+1\"");
        driver.runUntilIdle();
    }
    // Puts a desktop read from a stream in place of the application's own.
    void replaceDesktop(Desktop* d) {
        app.destroy(app.desktop);
        app.desktop = d;
        app.insertBefore(d, app.first());
        app.setCurrent(d, Group::NormalSelect);
        driver.runUntilIdle();
    }
};

std::string ImageOf(const svc::Streamable* obj) {
    svc::MemoryStream mem;
    svc::ObjectStream out(mem);
    out.writeObject(obj);
    EXPECT_TRUE(out.ok());
    return mem.bytes();
}

// Reads one object of type T; on failure checks that the status says so.
template <class T>
std::unique_ptr<T> ReadBack(const std::string& image, core::IoStatus* status = nullptr) {
    svc::MemoryStream mem(image);
    svc::ObjectStream in(mem);
    std::unique_ptr<T> obj = in.readObject<T>();
    if (status) *status = in.status();
    if (!obj) {
        EXPECT_NE(in.status(), core::IoStatus::Ok);
    }
    return obj;
}

struct DeskUiAccessoryStreams : ::testing::Test {
    core::ScopedClock clock{core::FixedClock(core::LocalDateTime{.year = 1996, .month = 2, .day = 15, .hour = 12})};
    void SetUp() override { RegisterDeskUiTypes(); }
};

}  // namespace

TEST_F(DeskUiAccessoryStreams, DesktopComesBackWithItsAccessoriesInTheirState) {
    Session first;
    first.fill();
    ASSERT_EQ(first.calculator->display()->shownText(), " 1");
    const std::string image = ImageOf(first.app.desktop);

    Session second;
    std::unique_ptr<Desktop> loaded = ReadBack<Desktop>(image);
    ASSERT_NE(loaded, nullptr);
    ASSERT_EQ(loaded->subviews().size(), 3u);
    auto* calendar = dynamic_cast<CalendarWindow*>(loaded->subviews()[1]);
    auto* calculator = dynamic_cast<CalculatorWindow*>(loaded->subviews()[2]);
    ASSERT_NE(calendar, nullptr);
    ASSERT_NE(calculator, nullptr);

    ASSERT_NE(calendar->view(), nullptr);
    EXPECT_EQ(calendar->view()->month(), 7);
    EXPECT_EQ(calendar->view()->year(), 1993);
    EXPECT_EQ(calendar->current(), calendar->view());
    EXPECT_EQ(calendar->getBounds(), first.calendar->getBounds());

    const CalcDisplay* d = calculator->display();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->status(), CalcDisplay::csValid);
    EXPECT_EQ(d->shownText(), " 1");
    EXPECT_EQ(d->pendingOperator(), '+');
    EXPECT_EQ(d->operand(), 200);
    EXPECT_EQ(calculator->getBounds(), first.calculator->getBounds());
    EXPECT_EQ(calculator->current(), d);
    for (int i = 0; i < 20; ++i) {
        ASSERT_NE(calculator->button(i), nullptr) << i;
        EXPECT_EQ(calculator->button(i)->character(), static_cast<uint8_t>(kCalcButtonChars[i]));
        EXPECT_EQ(calculator->button(i)->getBounds(), first.calculator->button(i)->getBounds());
        EXPECT_EQ(calculator->button(i)->owner, calculator);
    }
    EXPECT_EQ(loaded->current(), calculator);

    second.replaceDesktop(loaded.release());
    EXPECT_TRUE(d->getState(sfFocused));
    // The same picture, the change-of-sign button's "+/-" included.
    for (int y = 0; y < 25; ++y) EXPECT_EQ(second.backend.rowText(y), first.backend.rowText(y)) << "row " << y;
    EXPECT_EQ(second.backend.screen(), first.backend.screen());

    // The calculation goes on where it stopped, by typed keys and by a click on a button.
    ASSERT_TRUE(second.driver.run("\"=\""));
    EXPECT_EQ(d->shownText(), " 201");
    const int sign = static_cast<int>(kCalcButtonChars.find(static_cast<char>(kCalcSign)));
    const Point click = second.app.desktop->origin + calculator->origin + Point{(sign % 4) * 5 + 3, (sign / 4) * 2 + 4};
    second.backend.pushClick(click.x, click.y);
    second.driver.runUntilIdle();
    EXPECT_EQ(d->shownText(), "-201");
}

TEST_F(DeskUiAccessoryStreams, WindowsNotAsTheirTypesBuildThemAreRefused) {
    struct Case {
        const char* what;
        std::function<Window*()> make;
    } cases[] = {
        {"calendar without its view",
         [] {
             auto* w = new CalendarWindow();
             w->destroy(w->view());
             return w;
         }},
        {"calculator without a button",
         [] {
             auto* w = new CalculatorWindow();
             w->destroy(w->button(7));
             return w;
         }},
        {"calculator without its display",
         [] {
             auto* w = new CalculatorWindow();
             w->destroy(w->display());
             return w;
         }},
        {"calculator with a button twice",
         [] {
             auto* w = new CalculatorWindow();
             w->insert(new Button(Rect(0, 0, 5, 2), "&7"_cp, kCalcCommandBase + '7', bfBroadcast));
             return w;
         }},
        {"calculator with a stranger",
         [] {
             auto* w = new CalculatorWindow();
             w->insert(new Label(Rect(1, 1, 5, 2), "~C~"_cp, w->button(0)));
             return w;
         }},
        {"calculator with a button in focus",
         [] {
             auto* w = new CalculatorWindow();
             w->button(3)->options |= ofSelectable;
             w->button(3)->select();
             return w;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<Window> w(c.make());
        core::IoStatus status = core::IoStatus::Ok;
        EXPECT_EQ(ReadBack<Window>(ImageOf(w.get()), &status), nullptr);
        EXPECT_EQ(status, core::IoStatus::BadData);
    }
    // A month no calendar shows is refused with the window around it.
    CalendarWindow calendar;
    calendar.view()->setMonth(7, 1993);
    std::string image = ImageOf(&calendar);
    const std::size_t month = image.find("\x07\xC9\x07");  // the month, then 1993
    ASSERT_NE(month, std::string::npos);
    image[month] = 12;
    core::IoStatus status = core::IoStatus::Ok;
    EXPECT_EQ(ReadBack<Window>(image, &status), nullptr);
    EXPECT_EQ(status, core::IoStatus::BadData);
}

// Keys stored as selectable (damage that still reads) never take the focus when read: the
// window read writes an image that reads again.
TEST_F(DeskUiAccessoryStreams, CalculatorKeysNeverTakeTheFocus) {
    CalculatorWindow w;
    for (int i = 0; i < 20; ++i) w.button(i)->options |= ofSelectable;
    w.setCurrent(nullptr, Group::NormalSelect);
    std::unique_ptr<CalculatorWindow> back = ReadBack<CalculatorWindow>(ImageOf(&w));
    ASSERT_NE(back, nullptr);
    for (int i = 0; i < 20; ++i) EXPECT_NE(back->current(), back->button(i)) << i;
    EXPECT_NE(ReadBack<CalculatorWindow>(ImageOf(back.get())), nullptr);
}

TEST_F(DeskUiAccessoryStreams, DamagedDesktopsGiveAnErrorAndNeverCrash) {
    Session first;
    first.fill();
    const std::string image = ImageOf(first.app.desktop);

    for (std::size_t cut = 0; cut < image.size(); ++cut) {
        core::IoStatus status = core::IoStatus::Ok;
        EXPECT_EQ(ReadBack<Desktop>(image.substr(0, cut), &status), nullptr) << cut;
        EXPECT_NE(status, core::IoStatus::Ok) << cut;
    }
    // Bytes changed at random: either the stream reports the damage and gives nothing, or what
    // it gives is a whole desktop that can be drawn and used.
    std::mt19937 gen(1993);
    std::uniform_int_distribution<std::size_t> where(0, image.size() - 1);
    std::uniform_int_distribution<int> value(0, 255);
    int refused = 0;
    for (int round = 0; round < 400; ++round) {
        std::string bad = image;
        for (int k = 0; k < 1 + round % 4; ++k) bad[where(gen)] = static_cast<char>(value(gen));
        core::IoStatus status = core::IoStatus::Ok;
        std::unique_ptr<Desktop> d = ReadBack<Desktop>(bad, &status);
        if (!d) {
            ++refused;
            continue;
        }
        EXPECT_EQ(status, core::IoStatus::Ok);
        Session s;
        s.replaceDesktop(d.release());
        s.driver.run("\"12+3=\"");
    }
    EXPECT_GT(refused, 0);
}

}  // namespace desk
