// The view tree: drawing into the screen, the desktop background, buffered groups, the cursor,
// focus and Tab order, command sets, the screen resize, validation before insertion, the
// cooperative tasks in the idle step.
#include <gtest/gtest.h>

#include "core/cp866.h"
#include "core/cyrillic.h"
#include "platform/services/tasks.h"
#include "platform/terminal/keys.h"
#include "platform/views/application.h"
#include "platform/views/desktop.h"
#include "platform/views/dialog.h"
#include "platform/views/memory.h"
#include "platform/views/menus.h"
#include "platform/views/statictext.h"
#include "platform/views/statusline.h"
#include "platform/views/testdriver.h"
#include "platform/views/window.h"

using namespace ui;

namespace {

struct Fixture {
    term::HeadlessBackend backend{80, 25};
    Application app{backend};
    HeadlessDriver driver{app, backend};
};

// A view that shows its cursor and records the keys it is given.
class Typist : public View {
public:
    explicit Typist(const Rect& r) : View(r) {
        options |= ofSelectable;
        showCursor();
    }
    void handleEvent(Event& e) override {
        View::handleEvent(e);
        if (e.what == evKeyDown && e.key.charCode() >= 0x20) {
            typed += static_cast<char>(e.key.charCode());
            clearEvent(e);
        }
    }
    std::string typed;
};

}  // namespace

TEST(ViewsTree, StartScreenShowsBarDesktopAndStatusLine) {
    Fixture f;
    const auto& s = f.backend.screen();
    EXPECT_EQ(s.at(0, 0).attr, 0x70);  // the menu bar
    EXPECT_EQ(s.at(10, 5).ch, 0xB0);   // the desktop's ░
    EXPECT_EQ(s.at(10, 5).attr, 0x17);
    EXPECT_NE(f.backend.rowText(24).find("Alt-X"), std::string::npos);
    EXPECT_EQ(s.at(1, 24).attr, 0x74);  // "Alt-X" highlighted in red
    EXPECT_EQ(s.at(12, 24).attr, 0x70);
}

TEST(ViewsTree, MonochromeTerminalGetsTheMonochromePalette) {
    term::HeadlessBackend backend(80, 25);
    backend.setMonochrome(true);
    Application app(backend);
    HeadlessDriver driver(app, backend);
    EXPECT_EQ(backend.screen().at(10, 5).attr, 0x07);
    EXPECT_EQ(backend.screen().at(0, 0).attr, 0x70);
}

TEST(ViewsTree, TypedCyrillicPassesKeyXlatAndReachesTheFocusedView) {
    Fixture f;
    auto* w = new Window(Rect(5, 3, 40, 12), "Окно"_cp, 1);
    auto* t = new Typist(Rect(1, 1, 20, 2));
    w->insert(t);
    f.app.insertWindow(w);
    f.driver.run("\"Ан\"");
    EXPECT_EQ(t->typed, "\x80\xAD");
    EXPECT_EQ(f.backend.cursorShape(), term::CursorShape::Underline);
    EXPECT_EQ(f.backend.cursorX(), 6);
    EXPECT_EQ(f.backend.cursorY(), 5);
}

TEST(ViewsTree, KeyXlatAppliesToCharactersFrom80h) {
    Fixture f;
    auto* w = new Window(Rect(5, 3, 40, 12), "Окно"_cp, 1);
    auto* t = new Typist(Rect(1, 1, 20, 2));
    w->insert(t);
    f.app.insertWindow(w);
    core::KeyXlat[0xAD - 0x80] = 'H';
    f.driver.run("\"н\"");
    core::KeyXlat[0xAD - 0x80] = 0xAD;
    EXPECT_EQ(t->typed, "H");
}

TEST(ViewsTree, CursorHiddenWhereAViewInFrontCoversIt) {
    Fixture f;
    auto* w = new Window(Rect(5, 3, 40, 12), "Окно"_cp, 1);
    auto* t = new Typist(Rect(1, 1, 20, 2));
    w->insert(t);
    f.app.insertWindow(w);
    f.driver.runUntilIdle();
    EXPECT_NE(f.backend.cursorShape(), term::CursorShape::Hidden);
    // A second window over the first takes the focus; the first window's cursor goes with it.
    auto* front = new Window(Rect(0, 0, 30, 10), "Другое"_cp, 2);
    f.app.insertWindow(front);
    f.driver.runUntilIdle();
    EXPECT_EQ(f.backend.cursorShape(), term::CursorShape::Hidden);
}

TEST(ViewsTree, BufferedWindowRepaintsOnlyWhenAskedAndKeepsCp866) {
    Fixture f;
    auto* w = new Window(Rect(5, 3, 40, 12), "Окно"_cp, 1);
    auto* text = new StaticText(Rect(2, 2, 30, 3), "Сумма"_cp);
    w->insert(text);
    f.app.insertWindow(w);
    f.driver.runUntilIdle();
    // Cells stay cp866 in the screen grid: the backend translates them on the way out.
    EXPECT_EQ(f.backend.screen().at(7, 6).ch, 0x91);  // С
    text->setText("Итог"_cp);
    f.driver.runUntilIdle();
    EXPECT_NE(f.backend.rowText(6).find("Итог"), std::string::npos);
    const int presents = f.backend.presentCount();
    f.driver.runUntilIdle();
    EXPECT_EQ(f.backend.presentCount(), presents);  // nothing changed, nothing sent
}

TEST(ViewsTree, TabMovesFocusInInsertionOrder) {
    Fixture f;
    auto* w = new Window(Rect(5, 3, 40, 12), "Окно"_cp, 1);
    auto* a = new Typist(Rect(1, 1, 10, 2));
    auto* b = new Typist(Rect(1, 2, 10, 3));
    auto* c = new Typist(Rect(1, 3, 10, 4));
    w->insert(a);
    w->insert(b);
    w->insert(c);
    f.app.insertWindow(w);
    EXPECT_EQ(w->current(), a);
    f.driver.run("Tab");
    EXPECT_EQ(w->current(), b);
    f.driver.run("Tab Tab");
    EXPECT_EQ(w->current(), a);
    f.driver.run("Shift+Tab");
    EXPECT_EQ(w->current(), c);
}

TEST(ViewsTree, ResizeReLaysTheApplicationOut) {
    Fixture f;
    auto* w = new Window(Rect(40, 10, 78, 22), "Окно"_cp, 1);
    f.app.insertWindow(w);
    f.driver.run("Resize:100x30");
    EXPECT_EQ(f.app.size, (Point{100, 30}));
    EXPECT_EQ(f.app.statusLine->origin.y, 29);
    EXPECT_EQ(f.app.menuBar->size.x, 100);
    EXPECT_EQ(f.app.desktop->size, (Point{100, 28}));
    EXPECT_EQ(f.backend.screen().width(), 100);
    EXPECT_NE(f.backend.rowText(29).find("Alt-X"), std::string::npos);
    f.driver.run("Resize:80x25");
    const Rect r = w->getBounds();
    EXPECT_LE(r.b.x, f.app.desktop->size.x);
    EXPECT_LE(r.b.y, f.app.desktop->size.y);
    EXPECT_EQ(f.app.statusLine->origin.y, 24);
}

// Through a terminal too small for them and back: a window the user cannot resize keeps its
// size, one the user can is made smaller and gets its size and its views' layout back; a window
// the user moves meanwhile stays where the user put it.
TEST(ViewsTree, WindowsComeBackFromATinyTerminal) {
    Fixture f;
    auto* fixed = new Window(Rect(30, 2, 60, 14), "Твердое"_cp, 1);
    fixed->flags = wfMove | wfClose;
    fixed->growMode = 0;
    auto* inside = new Typist(Rect(1, 1, 29, 11));
    fixed->insert(inside);
    auto* sizable = new Window(Rect(2, 3, 42, 21), "Гибкое"_cp, 2);
    sizable->growMode = 0;
    auto* grows = new Typist(Rect(1, 1, 39, 5));  // shrinks to nothing on the way
    grows->growMode = gfGrowHiX | gfGrowHiY;
    auto* bottom = new Typist(Rect(2, 16, 12, 17));
    bottom->growMode = gfGrowLoY | gfGrowHiY;
    sizable->insert(grows);
    sizable->insert(bottom);
    auto* scaled = new Window(Rect(40, 11, 80, 23), "Растет"_cp, 3);  // grows with the desktop
    f.app.insertWindow(fixed);
    f.app.insertWindow(sizable);
    f.app.insertWindow(scaled);

    f.driver.run("Resize:20x8");  // a desktop of 20 × 6
    EXPECT_EQ(fixed->size, (Point{30, 12}));
    EXPECT_EQ(fixed->origin, (Point{0, 0}));
    EXPECT_EQ(inside->getBounds(), Rect(1, 1, 29, 11));
    EXPECT_EQ(sizable->getBounds(), Rect(0, 0, 20, 6));
    EXPECT_EQ(grows->size.y, 0);
    f.driver.run("Resize:30x10 Resize:80x25");
    EXPECT_EQ(fixed->getBounds(), Rect(30, 2, 60, 14));
    EXPECT_EQ(sizable->getBounds(), Rect(2, 3, 42, 21));
    EXPECT_EQ(grows->getBounds(), Rect(1, 1, 39, 5));
    EXPECT_EQ(bottom->getBounds(), Rect(2, 16, 12, 17));
    EXPECT_EQ(scaled->getBounds(), Rect(40, 11, 80, 23));
    // In front, its bottom frame line is drawn where it was (the desktop starts on row 1).
    fixed->select();
    f.driver.runUntilIdle();
    EXPECT_EQ(f.backend.screen().at(31, 1 + 2 + 11).ch, 0xCD);

    // Larger than before: the windows keep their places (the scaled one scales from them).
    f.driver.run("Resize:100x30 Resize:80x25");
    EXPECT_EQ(sizable->getBounds(), Rect(2, 3, 42, 21));
    EXPECT_EQ(scaled->getBounds(), Rect(40, 11, 80, 23));

    // Moved while the terminal is small: that is its place from then on.
    f.driver.run("Resize:40x12");
    sizable->locate(Rect(1, 1, 17, 7));
    f.driver.run("Resize:80x25");
    EXPECT_EQ(sizable->getBounds(), Rect(1, 1, 17, 7));
    // Made as large again by the user (or by tile and cascade), it has its layout back too.
    sizable->locate(Rect(2, 3, 42, 21));
    EXPECT_EQ(grows->getBounds(), Rect(1, 1, 39, 5));
    EXPECT_EQ(bottom->getBounds(), Rect(2, 16, 12, 17));
}

// A zoomed window fills the desktop through every terminal size, a tiny one on the way too;
// its grow mode (a dialog's is none) does not matter.
TEST(ViewsTree, AZoomedWindowFollowsTheTerminal) {
    Fixture f;
    auto* w = new Window(Rect(10, 3, 50, 20), "Окно"_cp, 1);
    w->growMode = 0;
    f.app.insertWindow(w);
    w->zoom();
    ASSERT_TRUE(w->isZoomed());
    for (const char* size : {"Resize:120x35", "Resize:20x8", "Resize:100x30", "Resize:80x25"}) {
        f.driver.run(size);
        EXPECT_EQ(w->getBounds(), Rect({0, 0}, f.app.desktop->size)) << size;
    }
    // Zoomed back, it has the place it had before the zoom.
    w->zoom();
    EXPECT_EQ(w->getBounds(), Rect(10, 3, 50, 20));
}

TEST(ViewsTree, DisabledCommandsAreAnnouncedAtIdle) {
    Fixture f;
    int announcements = 0;
    class Listener : public View {
    public:
        explicit Listener(int& n) : View(Rect(0, 0, 0, 0)), n_(n) { eventMask |= evBroadcast; }
        void handleEvent(Event& e) override {
            if (e.what == evBroadcast && e.message.command == cmCommandSetChanged) ++n_;
        }
        int& n_;
    };
    f.app.insert(new Listener(announcements));
    View::disableCommand(300);
    EXPECT_FALSE(View::commandEnabled(300));
    f.driver.runUntilIdle();
    EXPECT_EQ(announcements, 1);
    f.driver.runUntilIdle();
    EXPECT_EQ(announcements, 1);
    View::enableCommand(300);
    f.driver.runUntilIdle();
    EXPECT_EQ(announcements, 2);
}

TEST(ViewsTree, NewViewsAreValidatedBeforeInsertion) {
    struct App : Application {
        using Application::Application;
        void outOfMemory() override { ++shortages; }
        int shortages = 0;
    };
    term::HeadlessBackend backend(80, 25);
    App app(backend);
    app.init();
    class Refusing : public Window {
    public:
        Refusing(bool& gone) : Window(Rect(0, 0, 20, 8), "X", 1), gone_(gone) {}
        ~Refusing() override { gone_ = true; }
        bool valid(uint16_t cmd) override { return cmd != cmValid && Window::valid(cmd); }
        bool& gone_;
    };
    bool gone = false;
    EXPECT_EQ(app.insertWindow(new Refusing(gone)), nullptr);
    EXPECT_TRUE(gone);
    EXPECT_EQ(app.shortages, 0);

    EXPECT_EQ(app.insertWindow(nullptr), nullptr);  // a window that could not be made
    EXPECT_EQ(app.shortages, 1);

    SafetyPool::simulateShortage(true);
    EXPECT_EQ(app.insertWindow(new Window(Rect(0, 0, 20, 8), "Y", 1)), nullptr);
    EXPECT_EQ(app.executeDialog(new Dialog(Rect(0, 0, 20, 8), "Z"), nullptr), cmCancel);
    SafetyPool::simulateShortage(false);
    EXPECT_EQ(app.shortages, 3);
    EXPECT_EQ(app.desktop->subviews().size(), 1u);  // the background alone
    EXPECT_FALSE(SafetyPool::lowMemory());
}

TEST(ViewsTree, StaticTextCentresBreaksAndHighlights) {
    const auto lines = StaticText::layout("\x03~Принтер~ не готов\x0Dпервая вторая третья"_cp, 12);
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0].text, "~Принтер~ не"_cp);  // "~" takes no column
    EXPECT_TRUE(lines[0].centred);
    EXPECT_EQ(lines[1].text, "готов"_cp);
    EXPECT_TRUE(lines[1].centred);
    EXPECT_EQ(lines[2].text, "первая"_cp);
    EXPECT_FALSE(lines[2].centred);
    EXPECT_EQ(lines[4].text, "третья"_cp);

    Fixture f;
    auto* d = new Dialog(Rect(10, 5, 40, 12), "Т"_cp);
    d->insert(new StaticText(Rect(2, 2, 28, 4), "\x03~Итог~\x0Dсумма"_cp));
    f.app.desktop->insert(d);
    f.driver.runUntilIdle();
    // Dialog at desktop row 5 (screen row 6), text at column 12; "Итог" centred in 26 columns.
    int x, y;
    ASSERT_TRUE(f.backend.find("Итог", x, y));
    EXPECT_EQ(y, 8);
    EXPECT_EQ(x, 12 + (26 - 4) / 2);
    EXPECT_EQ(f.backend.attr(x, y), 0x7E);
    ASSERT_TRUE(f.backend.find("сумма", x, y));
    EXPECT_EQ(x, 12);
    EXPECT_EQ(f.backend.attr(x, y), 0x70);
}

TEST(ViewsTree, NewScreenCodePageRepaintsEverything) {
    Fixture f;
    auto* w = new Window(Rect(5, 3, 40, 12), "Окно"_cp, 1);
    f.app.insertWindow(w);
    f.driver.runUntilIdle();
    EXPECT_NE(f.backend.displayedRow(4).find("Oкнo"), std::string::npos);  // Latin look-alikes
    const int presents = f.backend.presentCount();
    core::SetScreenCodePage(0, false);
    f.driver.runUntilIdle();
    EXPECT_GT(f.backend.presentCount(), presents);
    EXPECT_NE(f.backend.displayedRow(4).find("Окно"), std::string::npos);
    core::SetScreenCodePage(0, true);
}

TEST(ViewsTree, PlainViewIsAnEmptyAreaInTheBackgroundColour) {
    Fixture f;
    auto* row = new View(Rect(0, 0, 80, 1));
    row->growMode = gfGrowHiX;
    f.app.insert(row);
    f.driver.runUntilIdle();
    EXPECT_EQ(f.backend.screen().at(3, 0).ch, ' ');
    EXPECT_EQ(f.backend.screen().at(3, 0).attr, 0x17);
}

namespace {

// The payroll desk's screen: a title row on row 0, the menu bar on row 1 with a clock over its
// last six columns, the desktop from row 2 to H-2, the status line with an indicator.
class TitledApp : public Application {
public:
    explicit TitledApp(term::Backend& b) : Application(b) {
        init();
        const Rect r = getExtent();
        titleRow = new View(Rect(0, 0, r.b.x, 1));
        titleRow->growMode = gfGrowHiX;
        insert(titleRow);
        clock = new View(Rect(r.b.x - 6, 1, r.b.x, 2));
        clock->growMode = gfGrowLoX | gfGrowHiX;
        insert(clock);
        heap = new View(Rect(r.b.x - 7, r.b.y - 1, r.b.x - 1, r.b.y));
        heap->growMode = gfGrowAll;
        insert(heap);
    }
    Desktop* initDesktop(Rect r) override {
        r.a.y += 2;
        r.b.y -= 1;
        return new Desktop(r);
    }
    MenuBar* initMenuBar(Rect r) override {
        r.a.y = 1;
        r.b.y = 2;
        return new MenuBar(r, MakeMenu({SubMenu("&Файлы"_cp, 0, {MakeMenuItem("Вы&ход"_cp, cmQuit)})}));
    }
    View* titleRow = nullptr;
    View* clock = nullptr;
    View* heap = nullptr;
};

}  // namespace

TEST(ViewsTree, ExtraRowsAndIndicatorsFollowTheScreenSize) {
    term::HeadlessBackend backend(80, 25);
    TitledApp app(backend);
    HeadlessDriver driver(app, backend);
    EXPECT_EQ(app.menuBar->getBounds(), Rect(0, 1, 80, 2));
    EXPECT_EQ(app.desktop->getBounds(), Rect(0, 2, 80, 24));
    EXPECT_EQ(backend.screen().at(5, 2).ch, 0xB0);
    EXPECT_EQ(backend.screen().at(5, 1).attr, 0x70);
    // The menu drops from row 1.
    driver.then([&] {
        int x, y;
        ASSERT_TRUE(backend.find("Выход", x, y));
        EXPECT_EQ(y, 3);
        backend.pushScript("Esc");
    });
    driver.run("Alt+A");
    driver.run("Resize:100x30");
    EXPECT_EQ(app.titleRow->getBounds(), Rect(0, 0, 100, 1));
    EXPECT_EQ(app.menuBar->getBounds(), Rect(0, 1, 100, 2));
    EXPECT_EQ(app.clock->getBounds(), Rect(94, 1, 100, 2));
    EXPECT_EQ(app.desktop->getBounds(), Rect(0, 2, 100, 29));
    EXPECT_EQ(app.statusLine->getBounds(), Rect(0, 29, 100, 30));
    EXPECT_EQ(app.heap->getBounds(), Rect(93, 29, 99, 30));
}

TEST(ViewsTree, OutsideProgramGetsTheTerminalAndTheScreenComesBackWhole) {
    Fixture f;
    const int presents = f.backend.presentCount();
    f.app.suspend();
    EXPECT_EQ(f.backend.suspendCount(), 1);
    f.app.resume();
    EXPECT_EQ(f.backend.resumeCount(), 1);
    EXPECT_GT(f.backend.presentCount(), presents);
    EXPECT_EQ(f.backend.screen().at(10, 5).ch, 0xB0);
}

namespace {

// The headless screen, noting how long each poll was allowed to wait.
class TimedBackend : public term::HeadlessBackend {
public:
    using HeadlessBackend::HeadlessBackend;
    bool poll(term::Input& in, int timeoutMs) override {
        waits.push_back(timeoutMs);
        return HeadlessBackend::poll(in, timeoutMs);
    }
    std::vector<int> waits;
};

}  // namespace

TEST(ViewsIdle, TasksStepInTheIdleStepAndTheWaitIsZeroWhileTheyHaveWork) {
    TimedBackend backend(80, 25);
    Application app(backend);
    HeadlessDriver driver(app, backend);
    std::vector<std::string> log;
    svc::TaskHandle task = svc::TaskScheduler::global().start([&](svc::TaskContext& ctx) -> svc::Task {
        for (int line = 1; line <= 3; ++line) {
            log.push_back("line" + std::to_string(line));
            co_await ctx.yield();
        }
    });
    ASSERT_TRUE(task);

    // Each fetch with nothing to handle idles once: one step, and no sleep while more is left.
    Event e;
    app.getEvent(e);
    EXPECT_EQ(log, std::vector<std::string>{"line1"});
    EXPECT_EQ(backend.waits.back(), 0);
    // A key waiting is handled first; the task goes on when the loop is idle again.
    backend.pushScript("a");
    app.getEvent(e);
    EXPECT_EQ(e.what, evKeyDown);
    EXPECT_EQ(log.size(), 1u);
    driver.runUntilIdle();
    EXPECT_EQ(log.size(), 2u);
    app.getEvent(e);
    app.getEvent(e);  // the task's last resumption: it ends there
    EXPECT_EQ(log, (std::vector<std::string>{"line1", "line2", "line3"}));
    EXPECT_FALSE(task.active());
    EXPECT_EQ(backend.waits.back(), 100);
}
