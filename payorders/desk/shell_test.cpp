// The shell: the commands it enables, opening lists (and the questions of a missing or damaged
// file), right clicks, the accessories, quitting with a changed list.
#include "payorders/desk/payordersdesk_test_support.h"

#include <fstream>

#include "core/cp866.h"
#include "desk/calculator.h"
#include "desk/calendar.h"
#include "desk/indicators.h"
#include "payorders/desk/commands.h"
#include "platform/controls/filedialog.h"
#include "platform/controls/helpwindow.h"
#include "platform/views/desktop.h"
#include "platform/views/memory.h"
#include "platform/views/menus.h"

namespace orders::testing {
namespace {

using ui::View;

struct ShellTest : DeskFixture {
    int windows() const { return static_cast<int>(app.desktop->subviews().size()) - 1; }  // less the background
    // Every row of the screen while a modal loop waits, then the keys that answer it.
    std::function<void()> answer(std::string& seen, const char* keys) {
        return [this, &seen, keys] {
            seen = backend.text();
            backend.pushScript(keys);
        };
    }
};

TEST_F(ShellTest, AtTheStartTheListCommandsAreDisabledAndF2DoesNothing) {
    for (uint16_t c : {cmSaveFile, cmNewOrder, cmDeleteOrder, cmEditOrder, cmPrintOrder, cmDuplicateOrder, cmFindOrder,
                       cmPrintMarked})
        EXPECT_FALSE(View::commandEnabled(c)) << c;
    EXPECT_TRUE(View::commandEnabled(cmOpenFile));
    keys("F2");
    EXPECT_FALSE(driver.starved());
    EXPECT_EQ(windows(), 0);
    // The clock at the right end of the menu line, the memory figure before the last column.
    EXPECT_EQ(app.clock->getBounds(), ui::Rect(71, 0, 80, 1));
    EXPECT_EQ(app.heap->getBounds(), ui::Rect(70, 24, 79, 25));
    EXPECT_TRUE(shows("F2 Записать"));
    // They keep their places at a new screen size.
    keys("Resize:100x30");
    EXPECT_EQ(app.clock->getBounds(), ui::Rect(91, 0, 100, 1));
    EXPECT_EQ(app.heap->getBounds(), ui::Rect(90, 29, 99, 30));
}

TEST_F(ShellTest, TheOpenDialogOpensAListAndCancellingItChangesNothing) {
    WriteList(path("L.PLA"), {SampleOrder(1, 10)});
    std::string seen;
    driver.then(answer(seen, "Esc"));
    keys("F3");
    EXPECT_NE(seen.find("Открыть базу"), std::string::npos);
    EXPECT_NE(seen.find("*.PLA"), std::string::npos);
    EXPECT_EQ(windows(), 0);

    const std::string typed = "\"" + path("L.PLA").string() + "\" Enter";
    driver.thenType(typed);
    keys("F3");
    ASSERT_NE(active(), nullptr);
    EXPECT_EQ(active()->list()->size(), 1u);
    EXPECT_TRUE(View::commandEnabled(cmEditOrder));
    // The window is centred on the desktop.
    EXPECT_EQ(active()->getBounds(), ui::Rect(20, 0, 60, 22));
}

TEST_F(ShellTest, AMissingFileIsCreatedOnYesAndRefusedOtherwise) {
    std::string seen;
    driver.then(answer(seen, "Enter"));  // "&Да"
    OrderListWindow* w = open("NEW.PLA");
    ASSERT_NE(w, nullptr);
    EXPECT_NE(seen.find("не найден"), std::string::npos);
    EXPECT_EQ(std::filesystem::file_size(path("NEW.PLA")), 46u);
    EXPECT_TRUE(View::commandEnabled(cmNewOrder));
    EXPECT_FALSE(View::commandEnabled(cmEditOrder));

    std::string load;
    driver.then(answer(seen, "Esc")).then(answer(load, "Esc"));
    EXPECT_EQ(open("OTHER.PLA"), nullptr);
    EXPECT_NE(load.find("Ошибка загрузки файла"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(path("OTHER.PLA")));
    EXPECT_EQ(windows(), 1);
}

TEST_F(ShellTest, OpeningAFileAlreadyOpenBringsItsWindowToTheFront) {
    WriteList(path("L.PLA"), {SampleOrder(1, 10)});
    WriteList(path("M.PLA"), {SampleOrder(2, 20)});
    OrderListWindow* first = open("L.PLA");
    ASSERT_NE(first, nullptr);
    keys("Right Ins");  // a change only this window holds
    OrderListWindow* other = open("M.PLA");
    ASSERT_EQ(active(), other);
    std::filesystem::create_symlink(path("L.PLA"), path("LINK.PLA"));
    for (const std::string name : {"L.PLA", "./L.PLA", "LINK.PLA"}) {
        other->select();
        driver.runUntilIdle();
        ASSERT_EQ(active(), other) << name;
        EXPECT_EQ(app.openList((dir / name).string()), first) << name;
        driver.runUntilIdle();
        EXPECT_EQ(active(), first) << name;
        EXPECT_EQ(windows(), 2) << name;
        EXPECT_TRUE(first->list()->modified()) << name;
    }
    // Through the open dialog as well.
    other->select();
    driver.thenType("\"" + path("L.PLA").string() + "\" Enter");
    keys("F3");
    EXPECT_EQ(active(), first);
    EXPECT_EQ(windows(), 2);
    // After a save the file is a new one on disk, and still the window's own.
    keys("F2");
    EXPECT_EQ(app.openList(path("L.PLA").string()), first);
}

TEST_F(ShellTest, NewListWindowsOpenCascadedAndCanBeTiledAndCascaded) {
    EXPECT_FALSE(View::commandEnabled(ui::cmTile));
    EXPECT_FALSE(View::commandEnabled(ui::cmCascade));
    std::vector<OrderListWindow*> ws;
    for (const char* name : {"A.PLA", "B.PLA", "C.PLA"}) {
        WriteList(path(name), {SampleOrder(1, 10)});
        ws.push_back(open(name));
        ASSERT_NE(ws.back(), nullptr) << name;
    }
    // The first centred, each next one a cell right and down, as far down as the desktop has room.
    EXPECT_EQ(ws[0]->getBounds(), ui::Rect(20, 0, 60, 22));
    EXPECT_EQ(ws[1]->getBounds(), ui::Rect(21, 1, 61, 23));
    EXPECT_EQ(ws[2]->getBounds(), ui::Rect(22, 1, 62, 23));
    EXPECT_TRUE(View::commandEnabled(ui::cmTile));
    EXPECT_TRUE(View::commandEnabled(ui::cmCascade));

    app.putEvent(ui::Event::command(ui::cmTile));
    driver.runUntilIdle();
    for (OrderListWindow* w : ws) EXPECT_LE(w->size.x, 40);
    EXPECT_EQ(ws[2]->getBounds(), ui::Rect(0, 0, 40, 23));  // the front one first
    app.putEvent(ui::Event::command(ui::cmCascade));
    driver.runUntilIdle();
    EXPECT_EQ(ws[0]->getBounds(), ui::Rect(0, 0, 80, 23));
    EXPECT_EQ(ws[2]->getBounds(), ui::Rect(2, 2, 80, 23));
    // Cascaded at full size again, the list has its layout back.
    EXPECT_EQ(ws[0]->listView()->getBounds(), ui::Rect(1, 1, 79, 17));
}

TEST_F(ShellTest, ADamagedFileShowsTheLoadError) {
    std::ofstream(path("BAD.PLA"), std::ios::binary) << "not a list file at all, not at all";
    std::string seen;
    driver.then(answer(seen, "Esc"));
    EXPECT_EQ(open("BAD.PLA"), nullptr);
    EXPECT_NE(seen.find("Ошибка загрузки файла"), std::string::npos);
    EXPECT_EQ(windows(), 0);
}

TEST_F(ShellTest, RightAndMiddleClicksDoNothing) {
    WriteList(path("L.PLA"), {SampleOrder(1, 10), SampleOrder(2, 20)});
    OrderListWindow* w = open("L.PLA");
    for (uint8_t button : {uint8_t(ui::mbRightButton), uint8_t(ui::mbMiddleButton)}) {
        for (term::MouseInput::Kind k : {term::MouseInput::Down, term::MouseInput::Up}) {
            term::MouseInput m;
            m.kind = k;
            m.x = 3;  // on "Файлы" of the menu bar
            m.y = 0;
            m.changed = button;
            m.buttons = k == term::MouseInput::Down ? button : 0;
            backend.pushMouse(m);
        }
        driver.runUntilIdle();
        EXPECT_FALSE(app.menuBar->active());
        EXPECT_FALSE(driver.starved());
    }
    // "F3 Открыть" on the status line, clicked with the right button, opens nothing.
    int sx, sy;
    ASSERT_TRUE(backend.find("F3 Открыть", sx, sy));
    for (term::MouseInput::Kind k : {term::MouseInput::Down, term::MouseInput::Up}) {
        term::MouseInput m;
        m.kind = k;
        m.x = sx + 1;
        m.y = sy;
        m.changed = ui::mbRightButton;
        m.buttons = k == term::MouseInput::Down ? ui::mbRightButton : 0;
        backend.pushMouse(m);
    }
    driver.runUntilIdle();
    EXPECT_FALSE(driver.starved());
    EXPECT_EQ(app.desktop->current(), w);
    // The second row of the list, clicked with the right button: the focus stays.
    term::MouseInput m;
    m.kind = term::MouseInput::Down;
    m.x = 25;
    m.y = 3;
    m.changed = m.buttons = ui::mbRightButton;
    backend.pushMouse(m);
    driver.runUntilIdle();
    EXPECT_EQ(w->listView()->focused, 0);
    backend.pushClick(25, 3);
    driver.runUntilIdle();
    EXPECT_EQ(w->listView()->focused, 1);
}

TEST_F(ShellTest, TheAccessoriesOpenFromTheirMenu) {
    app.putEvent(ui::Event::command(cmCalendar));
    driver.runUntilIdle();
    EXPECT_NE(dynamic_cast<desk::CalendarWindow*>(app.desktop->current()), nullptr);
    app.putEvent(ui::Event::command(cmCalculator));
    driver.runUntilIdle();
    EXPECT_NE(dynamic_cast<desk::CalculatorWindow*>(app.desktop->current()), nullptr);
}

TEST_F(ShellTest, TheCalendarAndTheListWindowsComeBackFromATinyTerminal) {
    WriteList(path("L.PLA"), {SampleOrder(1, 10), SampleOrder(2, 20)});
    OrderListWindow* w = open("L.PLA");
    ASSERT_NE(w, nullptr);
    app.putEvent(ui::Event::command(cmCalendar));
    driver.runUntilIdle();
    auto* calendar = dynamic_cast<desk::CalendarWindow*>(app.desktop->current());
    ASSERT_NE(calendar, nullptr);
    const ui::Rect calendarAt = calendar->getBounds(), listAt = w->getBounds();
    std::vector<ui::Rect> inside;
    for (View* v : w->subviews()) inside.push_back(v->getBounds());
    // The screen above the status line, whose free-memory figure changes by itself.
    auto screen = [&] {
        std::string all;
        for (int y = 0; y < 24; ++y) all += row(y) + "\n";
        return all;
    };
    const std::string before = screen();

    keys("Resize:24x8");
    EXPECT_EQ(calendar->size, calendarAt.b - calendarAt.a);  // the calendar cannot be resized
    EXPECT_LE(w->size.x, 24);
    keys("Resize:80x25");
    EXPECT_EQ(calendar->getBounds(), calendarAt);
    EXPECT_EQ(w->getBounds(), listAt);
    std::vector<ui::Rect> after;
    for (View* v : w->subviews()) after.push_back(v->getBounds());
    EXPECT_EQ(after, inside);
    // The screen is as it was: the calendar's last week inside its frame, the list whole.
    EXPECT_EQ(screen(), before);
}

// F1 shows the topic of what the user works with, from the help file beside the program (the
// test's own directory holds one); the open dialog's "&Помощь" does the same.
TEST_F(ShellTest, F1ShowsTheHelpOfWhatIsInUseAndF9TheCalculator) {
    auto helpWindow = [&] {
        return dynamic_cast<ui::HelpWindow*>(
            app.firstThat([](ui::View* v) { return dynamic_cast<ui::HelpWindow*>(v) != nullptr; }));
    };
    int context = -1;
    std::vector<int> contexts;
    std::string title;
    auto seeHelp = [&](const char* then = "Esc") {
        return [&, then] {
            context = helpWindow() ? helpWindow()->viewer->context() : -1;
            contexts.push_back(context);
            title = backend.text();
            backend.pushScript(then);
        };
    };
    driver.then(seeHelp());
    keys("F1");
    EXPECT_EQ(context, hcOrdersDesk);
    EXPECT_NE(title.find("Программа платежных поручений"), std::string::npos);

    WriteList(path("L.PLA"), {SampleOrder(1, 10)});
    ASSERT_NE(open("L.PLA"), nullptr);
    driver.then(seeHelp());
    keys("F1");
    EXPECT_EQ(context, hcOrderList);
    EXPECT_NE(title.find("Окно списка поручений"), std::string::npos);
    EXPECT_EQ(helpWindow(), nullptr);

    // In the editor, and in its date field; Esc leaves the help, then the editor.
    driver.thenType("F1").then(seeHelp("Esc")).thenType("PgUp Tab F1").then(seeHelp("Esc")).thenType("Esc");
    app.putEvent(ui::Event::command(cmEditOrder));
    driver.runUntilIdle();
    ASSERT_GE(contexts.size(), 2u);
    EXPECT_EQ(contexts[contexts.size() - 2], hcOrderEditor);
    EXPECT_EQ(context, hcOrderDate);
    EXPECT_EQ(driver.stepsLeft(), 0u);

    // "&Помощь" of the open dialog (Alt+G: the key the Russian П lies on).
    driver.thenType("Alt+G").then(seeHelp()).thenType("Esc");
    keys("F3");
    EXPECT_EQ(context, hcOrdersOpen);
    EXPECT_NE(title.find("Открыть список поручений"), std::string::npos);

    keys("F9");
    EXPECT_NE(dynamic_cast<desk::CalculatorWindow*>(app.desktop->current()), nullptr);
    driver.then(seeHelp());
    keys("F1");
    EXPECT_EQ(context, hcCalculator);
}

TEST_F(ShellTest, LowMemoryRefusesTheWindowAndSaysSo) {
    ui::SimulatedShortage shortage;
    std::string seen;
    driver.then(answer(seen, "Enter"));
    app.putEvent(ui::Event::command(cmCalendar));
    driver.runUntilIdle();
    EXPECT_NE(seen.find("Недостаточно памяти"), std::string::npos);
    EXPECT_EQ(windows(), 0);
}

TEST_F(ShellTest, QuittingWithAChangedListAsksOnceAndCancelKeepsTheDeskRunning) {
    WriteList(path("L.PLA"), {SampleOrder(1, 10), SampleOrder(2, 20)});
    OrderListWindow* w = open("L.PLA");
    keys("Right Right Ins");  // sorted by amount: a change
    ASSERT_TRUE(w->list()->modified());
    int asked = 0;
    auto count = [&](const char* key) {
        return [this, &asked, key] {
            if (shows("Сохранить изменения ?")) ++asked;
            backend.pushScript(key);
        };
    };
    driver.then(count("Esc"));
    keys("Alt+X");
    EXPECT_EQ(asked, 1);
    EXPECT_FALSE(driver.quit());
    EXPECT_EQ(active(), w);

    driver.then(count("Enter"));  // "&Да": saved, then the desk ends
    keys("Alt+X");
    EXPECT_EQ(asked, 2);
    EXPECT_TRUE(driver.quit());
    auto reread = orders::ParseOrderFile([&] {
        std::ifstream f(path("L.PLA"), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(f), {});
    }());
    ASSERT_NE(reread, nullptr);
    EXPECT_EQ(reread->sortKey(), orders::kSortByAmount);
}

TEST_F(ShellTest, SavingWithF2ClearsTheChangeMark) {
    WriteList(path("L.PLA"), {SampleOrder(1, 10), SampleOrder(2, 20)});
    OrderListWindow* w = open("L.PLA");
    keys("Right Ins");
    EXPECT_EQ(w->indicator()->text()[1], '*');
    keys("F2");
    EXPECT_FALSE(w->list()->modified());
    EXPECT_NE(w->indicator()->text()[1], '*');
    EXPECT_FALSE(View::commandEnabled(cmSaveFile));
    keys("Alt+F3");
    EXPECT_EQ(windows(), 0);
}

}  // namespace
}  // namespace orders::testing
