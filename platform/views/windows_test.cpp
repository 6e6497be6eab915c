// Windows on the desktop: moving and resizing by keys and by mouse, zoom, close, shadows,
// numbers and Alt+digit, the next window, tile and cascade and when they are offered.
#include <gtest/gtest.h>

#include "core/cp866.h"
#include "platform/services/tasks.h"
#include "platform/terminal/keys.h"
#include "platform/views/application.h"
#include "platform/views/desktop.h"
#include "platform/views/frame.h"
#include "platform/views/menus.h"
#include "platform/views/msgbox.h"
#include "platform/views/testdriver.h"
#include "platform/views/window.h"

using namespace ui;

namespace {

class WindowApp : public Application {
public:
    explicit WindowApp(term::Backend& b) : Application(b) { init(); }
    MenuBar* initMenuBar(Rect r) override {
        r.b.y = r.a.y + 1;
        return new MenuBar(r, MakeMenu({SubMenu("&Окна"_cp, 18,
                                                {
                                                    MakeMenuItem("&Черепицей"_cp, cmTile, 0, 21),
                                                    MakeMenuItem("&Каскадом"_cp, cmCascade, 0, 22),
                                                    MakeMenuItem("&Закрыть"_cp, cmClose, 0, 25, "Alt+F3"),
                                                })}));
    }
};

struct ViewsWindows : ::testing::Test {
    term::HeadlessBackend backend{80, 25};
    WindowApp app{backend};
    HeadlessDriver driver{app, backend};

    Window* open(const Rect& r, int number = 1, bool tileable = false) {
        auto* w = new Window(r, "Окно"_cp, number);
        if (tileable) w->options |= ofTileable;
        app.insertWindow(w);
        driver.runUntilIdle();
        return w;
    }
    void drag(Point from, Point to) {
        backend.pushDrag(from.x, from.y, to.x, to.y);
        driver.runUntilIdle();
    }
};

}  // namespace

TEST_F(ViewsWindows, MovedAndResizedByKeys) {
    Window* w = open(Rect(10, 5, 40, 15));
    driver.then([&] {
        EXPECT_TRUE(w->getState(sfDragging));
        EXPECT_EQ(backend.screen().at(12, 7).ch, 0xDA);  // a single frame while it moves
        backend.pushScript("Enter");
    });
    driver.run("Ctrl+F5 Right Right Down");
    EXPECT_FALSE(driver.starved());
    EXPECT_FALSE(w->getState(sfDragging));
    EXPECT_EQ(w->getBounds(), Rect(12, 6, 42, 16));
    EXPECT_EQ(backend.screen().at(12, 7).ch, 0xC9);  // ╔ at its new place

    driver.run("Ctrl+F5 Shift+Right Shift+Right Shift+Down Shift+Left Enter");
    EXPECT_EQ(w->getBounds(), Rect(12, 6, 43, 17));
    // Esc puts it back where the command found it.
    driver.run("Ctrl+F5 Left Left Shift+Up Esc");
    EXPECT_EQ(w->getBounds(), Rect(12, 6, 43, 17));
    // It stays inside the desktop and keeps its minimum size.
    driver.run("Ctrl+F5 Home PgUp Enter");
    EXPECT_EQ(w->origin, (Point{0, 0}));
    driver.run("Ctrl+F5 Left Up Enter");
    EXPECT_EQ(w->origin, (Point{0, 0}));
    std::string shrink = "Ctrl+F5";
    for (int i = 0; i < 40; ++i) shrink += " Shift+Left Shift+Up";
    driver.run(shrink + " Enter");
    EXPECT_EQ(w->size, Window::kMinSize);
}

// The screen shrinks while a window is being moved: the moves keep to the desktop as it is
// now, and Esc puts the window back where it was only as far as the new desktop allows.
TEST_F(ViewsWindows, MoveOutlivesAResizeOfTheScreen) {
    backend.pushResize(120, 50);
    driver.runUntilIdle();
    Window* w = open(Rect(60, 30, 90, 45));
    driver.run("Ctrl+F5 Left Resize:80x25 Esc");
    Rect on = w->getBounds();
    on.intersect(app.desktop->getExtent());
    EXPECT_FALSE(on.empty()) << w->origin.x << "," << w->origin.y;
    driver.run("Ctrl+F5 Resize:120x50 Resize:80x25 End PgDn Enter");
    EXPECT_EQ(w->getBounds().b, app.desktop->getExtent().b);
    // A desktop smaller than the window's least size: its top left stays on it.
    w->dragMode = dmLimitAll;
    driver.run("Ctrl+F5 Resize:30x6 Left Esc");
    EXPECT_GE(w->origin.x, 0);
    EXPECT_GE(w->origin.y, 0);
    EXPECT_LT(w->origin.y, app.desktop->size.y);
}

// Zoomed back after the screen shrank: the window comes back within the desktop as it is now.
TEST_F(ViewsWindows, UnzoomKeepsToADesktopThatShrank) {
    Window* w = open(Rect(40, 10, 70, 20));
    driver.run("F5 Resize:30x12");
    ASSERT_TRUE(w->isZoomed());
    driver.run("F5");
    Rect on = w->getBounds();
    on.intersect(app.desktop->getExtent());
    EXPECT_EQ(on, w->getBounds()) << w->origin.x << "," << w->origin.y;
}

TEST_F(ViewsWindows, MovedAndResizedByMouse) {
    Window* w = open(Rect(10, 5, 40, 15));
    // The title line lies on screen row 6 (the desktop starts on row 1).
    drag({20, 6}, {25, 8});
    EXPECT_EQ(w->getBounds(), Rect(15, 7, 45, 17));
    // The bottom right corner resizes.
    drag({44, 17}, {49, 19});
    EXPECT_EQ(w->getBounds(), Rect(15, 7, 50, 19));
    EXPECT_FALSE(driver.starved());
}

TEST_F(ViewsWindows, ZoomFillsTheDesktopAndComesBack) {
    Window* w = open(Rect(10, 5, 40, 15));
    driver.run("F5");
    EXPECT_EQ(w->getBounds(), app.desktop->getExtent());
    EXPECT_TRUE(w->isZoomed());
    EXPECT_EQ(backend.screen().at(app.desktop->size.x - 4, 1).ch, 0x12);  // [↕]
    driver.run("F5");
    EXPECT_EQ(w->getBounds(), Rect(10, 5, 40, 15));
    EXPECT_EQ(backend.screen().at(36, 6).ch, 0x18);  // [↑]
    backend.pushClick(36, 6);
    driver.runUntilIdle();
    EXPECT_TRUE(w->isZoomed());
    backend.pushClick(30, 1, true);  // a double click on the title line
    driver.runUntilIdle();
    EXPECT_EQ(w->getBounds(), Rect(10, 5, 40, 15));
}

TEST_F(ViewsWindows, ClosedByIconAndByKeyAndDisablesWindowCommands) {
    Window* w = open(Rect(10, 5, 40, 15));
    EXPECT_TRUE(View::commandEnabled(cmClose));
    EXPECT_EQ(backend.screen().at(13, 6).ch, 0xFE);  // [■]
    backend.pushClick(13, 6);
    driver.runUntilIdle();
    EXPECT_EQ(app.desktop->indexOf(w), -1);
    EXPECT_FALSE(View::commandEnabled(cmClose));
    EXPECT_EQ(backend.screen().at(13, 6).ch, 0xB0);

    open(Rect(10, 5, 40, 15));
    driver.run("Alt+F3");
    EXPECT_EQ(app.desktop->subviews().size(), 1u);
}

TEST_F(ViewsWindows, AClosedWindowIsDeletedByTheEndOfThePass) {
    class Noted : public Window {
    public:
        Noted(bool& gone) : Window(Rect(10, 5, 40, 15), "Окно"_cp, 1), gone_(gone) {}
        ~Noted() override { gone_ = true; }
        bool& gone_;
    };
    bool gone = false;
    app.insertWindow(new Noted(gone));
    driver.run("Alt+F3");
    EXPECT_TRUE(gone);

    // Closed in the idle step, by the last step of a task.
    gone = false;
    Window* w = app.insertWindow(new Noted(gone));
    svc::TaskHandle task = svc::TaskScheduler::global().start([w](svc::TaskContext&) -> svc::Task {
        w->close();
        co_return;
    });
    driver.runUntilIdle();
    EXPECT_FALSE(task.active());
    EXPECT_TRUE(gone);
    EXPECT_EQ(app.desktop->subviews().size(), 1u);
}

TEST_F(ViewsWindows, ShadowDarkensWhatLiesBehind) {
    open(Rect(10, 5, 40, 15));
    const auto& s = backend.screen();
    EXPECT_EQ(s.at(40, 7).attr, 0x08);  // right of the window, one row down
    EXPECT_EQ(s.at(40, 7).ch, 0xB0);
    EXPECT_EQ(s.at(41, 16).attr, 0x08);  // below it, two columns in
    EXPECT_EQ(s.at(11, 16).attr, 0x17);
    EXPECT_EQ(s.at(40, 6).attr, 0x17);
}

TEST_F(ViewsWindows, NumbersSelectWindowsAndNextCyclesThem) {
    Window* a = open(Rect(0, 0, 30, 10), app.desktop->firstFreeNumber());
    Window* b = open(Rect(5, 5, 35, 15), app.desktop->firstFreeNumber());
    Window* c = open(Rect(10, 8, 40, 18), app.desktop->firstFreeNumber());
    EXPECT_EQ(a->number, 1);
    EXPECT_EQ(b->number, 2);
    EXPECT_EQ(c->number, 3);
    EXPECT_EQ(app.desktop->firstFreeNumber(0), 0);
    EXPECT_EQ(backend.screen().at(10 + 30 - 7, 9).ch, '3');
    driver.run("Alt+1");
    EXPECT_EQ(app.desktop->current(), a);
    EXPECT_EQ(app.desktop->last(), a);
    driver.run("Alt+9");  // no such window: nothing changes
    EXPECT_EQ(app.desktop->current(), a);
    driver.run("F6");
    EXPECT_EQ(app.desktop->current(), b);
    driver.run("F6");
    EXPECT_EQ(app.desktop->current(), c);
    driver.run("F6");
    EXPECT_EQ(app.desktop->current(), a);
    driver.run("Shift+F6");
    EXPECT_EQ(app.desktop->current(), c);
    // A window in front of the current one (as a progress window stands before the list that
    // keeps the focus) is the next one.
    Window* front = open(Rect(2, 2, 32, 12), app.desktop->firstFreeNumber());
    app.desktop->setCurrent(c, Group::NormalSelect);
    ASSERT_EQ(app.desktop->current(), c);
    driver.run("F6");
    EXPECT_EQ(app.desktop->current(), front);
    a->close();
    driver.runUntilIdle();
    EXPECT_EQ(app.desktop->firstFreeNumber(), 1);
}

TEST_F(ViewsWindows, TileAndCascadeOnlyWithTileableWindows) {
    auto tileOffered = [&] { return View::commandEnabled(cmTile) && View::commandEnabled(cmCascade); };
    EXPECT_FALSE(tileOffered());
    open(Rect(0, 0, 30, 10), 1, false);
    EXPECT_FALSE(tileOffered());
    driver.then([&] {
        int x, y;
        ASSERT_TRUE(backend.find("Черепицей", x, y));
        EXPECT_EQ(backend.attr(x, y), 0x28);  // highlighted, grey
        ASSERT_TRUE(backend.find("Каскадом", x, y));
        EXPECT_EQ(backend.attr(x, y), 0x78);
        backend.pushScript("Enter Esc");
    });
    driver.run("Alt+J");  // "&Окна": О lies on J
    EXPECT_FALSE(driver.starved());

    Window* a = open(Rect(0, 0, 30, 10), 2, true);
    Window* b = open(Rect(5, 5, 35, 15), 3, true);
    EXPECT_TRUE(tileOffered());
    driver.run("Alt+J Enter");
    const Point d = app.desktop->size;
    EXPECT_EQ(b->getBounds(), Rect(0, 0, d.x / 2, d.y));  // the front window first
    EXPECT_EQ(a->getBounds(), Rect(d.x / 2, 0, d.x, d.y));
    driver.run("Alt+J Down Enter");
    EXPECT_EQ(a->getBounds(), Rect(0, 0, d.x, d.y));
    EXPECT_EQ(b->getBounds(), Rect(1, 1, d.x, d.y));
}

TEST_F(ViewsWindows, SubviewsFollowTheirGrowModes) {
    Window* w = open(Rect(10, 5, 40, 15));
    auto* bottom = new View(Rect(1, 8, 29, 9));
    bottom->growMode = gfGrowLoY | gfGrowHiY | gfGrowHiX;
    auto* fixed = new View(Rect(1, 1, 5, 2));
    w->insert(bottom);
    w->insert(fixed);
    w->locate(Rect(10, 5, 50, 20));
    EXPECT_EQ(bottom->getBounds(), Rect(1, 13, 39, 14));
    EXPECT_EQ(fixed->getBounds(), Rect(1, 1, 5, 2));
    EXPECT_EQ(w->frame->size, w->size);
}

TEST_F(ViewsWindows, AfterAModalDialogTheFocusReturns) {
    Window* a = open(Rect(0, 0, 30, 10), 1);
    Window* b = open(Rect(5, 5, 35, 15), 2);
    backend.pushScript("Esc");
    MessageBox("x", mfError | mfOKButton);
    EXPECT_EQ(app.desktop->current(), b);
    EXPECT_TRUE(b->getState(sfSelected | sfActive | sfFocused));
    EXPECT_FALSE(a->getState(sfSelected));
    // The window that had the focus closes while the dialog runs: the next one takes it.
    driver.then([&] {
        b->close();
        backend.pushScript("Esc");
    });
    MessageBox("x", mfError | mfOKButton);
    driver.runUntilIdle();
    EXPECT_EQ(app.desktop->current(), a);
    EXPECT_TRUE(a->getState(sfSelected | sfActive));
    EXPECT_TRUE(View::commandEnabled(cmClose));
}

// A title longer than the frame has room for is cut before the number and the icons: the close
// icon, the number and the zoom icon stay whole, each with a line cell beside the title; a short
// title stays centred, active or not.
TEST_F(ViewsWindows, ALongTitleLeavesTheNumberAndTheIconsVisible) {
    // Whether the window's title line starts so on the screen.
    auto titleStarts = [&](Window* w, std::string_view utf8) {
        return backend.rowText(1 + w->origin.y).starts_with(utf8);
    };
    Window* w = open(Rect(0, 0, 40, 10), 1);
    w->flags = wfMove | wfGrow | wfClose | wfZoom;
    w->setTitle("/home/buh/Документы/Платежи за 2026 год/BANK.PLA"_cp);
    driver.runUntilIdle();
    EXPECT_TRUE(titleStarts(w, "╔═[■]═ /home/buh/Документы/Плат ═1═[↑]═╗"));
    w->setTitle("BANK.PLA"_cp);
    driver.runUntilIdle();
    EXPECT_TRUE(titleStarts(w, "╔═[■]══════════ BANK.PLA ════════1═[↑]═╗"));
    open(Rect(40, 0, 80, 10), 2);  // w is no longer the active window
    EXPECT_TRUE(titleStarts(w, "┌────────────── BANK.PLA ────────1─────┐"));
}
