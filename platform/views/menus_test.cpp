// Menus and the status line driven by keys and the mouse: hot letters by key position (Russian
// and Latin letters of one key are one hot letter), Alt+letter, the Alt tap, submenus,
// accelerators, disabled items, help contexts, and the application's filter of mouse presses.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "core/cp866.h"
#include "platform/terminal/keys.h"
#include "platform/views/application.h"
#include "platform/views/desktop.h"
#include "platform/views/menus.h"
#include "platform/views/statusline.h"
#include "platform/views/testdriver.h"
#include "platform/views/window.h"

using namespace ui;

namespace {

uint16_t Key(const char* name) { return term::KeyCodeByName(name).value(); }

class MenuApp : public Application {
public:
    explicit MenuApp(term::Backend& b) : Application(b) { init(); }

    MenuBar* initMenuBar(Rect r) override {
        r.b.y = r.a.y + 1;
        return new MenuBar(r, MakeMenu({
                                  SubMenu("&Ё"_cp, 7,
                                          {
                                              MakeMenuItem("&О системе"_cp, 1002, term::kb::AltSpace, 8),
                                              SeparatorLine(),
                                              MakeMenuItem("Ка&лендарь"_cp, 1004, 0, 10),
                                          }),
                                  SubMenu("&Файлы"_cp, 13,
                                          {
                                              MakeMenuItem("&Открыть..."_cp, 800, Key("F3"), 14, "F3"),
                                              MakeMenuItem("&Записать..."_cp, 18, Key("F2"), 15, "F2"),
                                              SeparatorLine(),
                                              MakeMenuItem("Вы&ход"_cp, cmQuit, Key("Alt+X"), 17, "Alt-X"),
                                          }),
                                  SubMenu("&База"_cp, 0,
                                          {
                                              MakeMenuItem("&Открыть..."_cp, 180, Key("F4"), 0, "F4"),
                                              SubMenu("&Сводки"_cp, 0,
                                                      {
                                                          MakeMenuItem("Сводка &начислений..."_cp, 190),
                                                          MakeMenuItem("Сводка &удержаний..."_cp, 191),
                                                      }),
                                              SeparatorLine(),
                                              MakeMenuItem("&Табель"_cp, 184),
                                          }),
                              }));
    }
    StatusLine* initStatusLine(Rect r) override {
        r.a.y = r.b.y - 1;
        StatusDef common{0,
                         99,
                         {MakeStatusItem("~F10~ Меню"_cp, Key("F10"), cmMenu),
                          MakeStatusItem("~F2~ Записать"_cp, Key("F2"), 18), MakeStatusItem({}, Key("F9"), 1005)}};
        StatusDef other{100, 200, {MakeStatusItem("~F7~ Другое"_cp, Key("F7"), 700)}};
        return new StatusLine(r, {common, other});
    }
    // Commands that no view carried out.
    void eventError(Event& e) override {
        if (e.what == evCommand) commands.push_back(e.message.command);
    }
    bool sent(uint16_t cmd) const { return std::find(commands.begin(), commands.end(), cmd) != commands.end(); }
    std::vector<uint16_t> commands;
};

struct ViewsMenus : ::testing::Test {
    void SetUp() override { View::enableCommands({18, 800, 180, 190, 191, 184, 1002, 1004, 1005, 700}); }
    term::HeadlessBackend backend{80, 25};
    MenuApp app{backend};
    HeadlessDriver driver{app, backend};
    bool barHighlighted(int x) const { return backend.attr(x, 0) == 0x20; }
};

}  // namespace

TEST_F(ViewsMenus, ItemChosenByRussianAndByLatinHotLetters) {
    struct Case {
        const char* script;
        uint16_t command;
    };
    // Ф lies on the key A, О on J, С on C, у on E; both spellings of a key choose the same item.
    const Case cases[] = {
        {"F10 \"фо\"", 800},  {"F10 a j", 800},     {"F10 \"Ф\" J", 800},
        {"F10 A \"о\"", 800}, {"F10 \"бсу\"", 191}, {"F10 , c e", 191},
    };
    for (const Case& c : cases) {
        app.commands.clear();
        driver.run(c.script);
        EXPECT_TRUE(app.sent(c.command)) << c.script;
        EXPECT_FALSE(driver.starved()) << c.script;
        EXPECT_EQ(app.current(), app.desktop) << c.script;
    }
}

TEST_F(ViewsMenus, AltLetterOpensTheMenuAndEnterChooses) {
    driver
        .then([&] {
            EXPECT_TRUE(backend.contains("Открыть..."));
            EXPECT_TRUE(backend.contains("F3"));
            EXPECT_TRUE(barHighlighted(4));
            EXPECT_EQ(app.getHelpCtx(), 14);  // the help context of the highlighted item
            backend.pushScript("Down");
        })
        .then([&] {
            EXPECT_EQ(app.getHelpCtx(), 15);
            backend.pushScript("Enter");
        });
    driver.run("Alt+A");
    EXPECT_TRUE(app.sent(18));
    EXPECT_FALSE(driver.starved());
    EXPECT_FALSE(backend.contains("Открыть..."));
    // Alt with the key of Б (the comma key) opens "База" the same way.
    driver.run("Alt+, Enter");
    EXPECT_TRUE(app.sent(180));
}

TEST_F(ViewsMenus, AltSpaceOpensTheMenuOfTheLetterYo) {
    // Alt+Space is the Alt key word of Ё (F0h), the hot letter of the accessory menu.
    driver.then([&] {
        EXPECT_TRUE(backend.contains("О системе"));
        EXPECT_EQ(app.getHelpCtx(), 8);
        backend.pushScript("Esc");
    });
    driver.run("Alt+Space");
    EXPECT_FALSE(driver.starved());
    EXPECT_TRUE(app.commands.empty());
}

TEST_F(ViewsMenus, AltTapOpensAndClosesTheMenuBar) {
    driver.then([&] {
        EXPECT_EQ(app.current(), app.menuBar);
        EXPECT_TRUE(barHighlighted(1));
        EXPECT_FALSE(backend.contains("О системе"));  // highlighted, not pulled down
        backend.pushAltTap();
    });
    driver.run("AltTap");
    EXPECT_FALSE(driver.starved());
    EXPECT_EQ(app.current(), app.desktop);
    EXPECT_FALSE(barHighlighted(1));
    // With a box pulled down the tap closes it all as well.
    driver.then([&] { backend.pushAltTap(); });
    driver.run("Alt+A");
    EXPECT_FALSE(driver.starved());
    EXPECT_FALSE(backend.contains("Открыть..."));
    EXPECT_TRUE(app.commands.empty());
}

TEST_F(ViewsMenus, SubmenusLeftRightAndEsc) {
    driver.run("F10 Right Right Down Down Right Down Enter");
    EXPECT_TRUE(app.sent(191));
    app.commands.clear();
    // Right from a box moves to the next menu's box; Esc closes everything.
    driver.then([&] {
        EXPECT_TRUE(backend.contains("Табель"));
        EXPECT_FALSE(backend.contains("Записать..."));
        backend.pushScript("Esc");
    });
    driver.run("Alt+A Right");
    EXPECT_FALSE(driver.starved());
    EXPECT_FALSE(backend.contains("Табель"));
    EXPECT_TRUE(app.commands.empty());
}

TEST_F(ViewsMenus, DisabledItemIsGreyAndCannotBeChosen) {
    View::disableCommand(18);
    driver
        .then([&] {
            int x, y;
            ASSERT_TRUE(backend.find("Записать", x, y));
            EXPECT_EQ(backend.attr(x, y), 0x78);
            // Its hot letter is not answered either; Enter on it does nothing.
            backend.pushScript("\"з\" Down Enter");
        })
        .then([&] {
            EXPECT_TRUE(backend.contains("Записать"));
            backend.pushScript("Esc");
        });
    driver.run("Alt+A");
    EXPECT_FALSE(app.sent(18));
    EXPECT_FALSE(driver.starved());
    driver.run("F2");  // neither the accelerator nor the status key sends it
    EXPECT_FALSE(app.sent(18));
}

TEST_F(ViewsMenus, AcceleratorsSendTheirCommands) {
    driver.run("F3");
    EXPECT_TRUE(app.sent(800));
    View::disableCommand(800);
    app.commands.clear();
    driver.run("F3");
    EXPECT_TRUE(app.commands.empty());
}

TEST_F(ViewsMenus, MouseOpensAndChooses) {
    driver.then([&] {
        int x, y;
        ASSERT_TRUE(backend.find("Календарь", x, y));
        backend.pushClick(x, y);
    });
    backend.pushClick(2, 0);  // "Ё"
    driver.runUntilIdle();
    EXPECT_TRUE(app.sent(1004));
    // A press outside every menu closes it.
    app.commands.clear();
    driver.then([&] { backend.pushClick(40, 12); });
    backend.pushClick(6, 0);
    driver.runUntilIdle();
    EXPECT_FALSE(driver.starved());
    EXPECT_TRUE(app.commands.empty());
    EXPECT_FALSE(backend.contains("Открыть..."));
}

TEST_F(ViewsMenus, StatusLineFollowsTheHelpContextAndKeysWithoutTextAct) {
    EXPECT_TRUE(backend.contains("Записать"));
    int x, y;
    ASSERT_TRUE(backend.find("F2", x, y));
    EXPECT_EQ(y, 24);
    EXPECT_EQ(backend.attr(x, y), 0x74);
    EXPECT_EQ(backend.attr(x + 3, y), 0x70);
    driver.run("F9");
    EXPECT_TRUE(app.sent(1005));

    auto* w = new Window(Rect(0, 0, 30, 10), "Окно"_cp, 1);
    w->helpCtx = 150;
    app.insertWindow(w);
    driver.runUntilIdle();
    EXPECT_TRUE(backend.contains("Другое"));
    EXPECT_FALSE(backend.contains("Записать"));
    driver.run("F7");
    EXPECT_TRUE(app.sent(700));
}

TEST_F(ViewsMenus, StatusItemClickedSendsItsCommand) {
    int x, y;
    ASSERT_TRUE(backend.find("Записать", x, y));
    backend.pushClick(x, y);
    driver.runUntilIdle();
    EXPECT_TRUE(app.sent(18));
}

namespace {

// The desks' filter: a mouse press with any button but the left one alone is dropped. F9, a key
// of the status line, is kept from it too; the keys the filter saw are noted.
class FilteringApp : public MenuApp {
public:
    using MenuApp::MenuApp;
    void filterEvent(Event& e) override {
        if (e.what == evKeyDown) keysSeen.push_back(e.key.keyCode);
        if (e.what == evMouseDown && e.mouse.buttons != mbLeftButton) e.what = evNothing;
        if (e.what == evKeyDown && e.key.keyCode == Key("F9")) e.what = evNothing;
    }
    std::vector<uint16_t> keysSeen;
};

term::MouseInput MousePress(int x, int y, uint8_t button, term::MouseInput::Kind kind) {
    term::MouseInput m;
    m.kind = kind;
    m.x = x;
    m.y = y;
    m.changed = button;
    m.buttons = kind == term::MouseInput::Down ? button : 0;
    return m;
}

}  // namespace

TEST(ViewsEventFilter, RightClicksAreDroppedWhereTheApplicationSaysSo) {
    term::HeadlessBackend backend(80, 25);
    FilteringApp app(backend);
    HeadlessDriver driver(app, backend);
    auto* w = new Window(Rect(10, 5, 40, 15), "Окно"_cp, 1);
    app.insertWindow(w);
    const Point before = w->origin;
    for (const Point at : {Point{6, 0}, Point{20, 6}, Point{1, 24}}) {
        backend.pushMouse(MousePress(at.x, at.y, mbRightButton, term::MouseInput::Down));
        backend.pushMouse(MousePress(at.x + 3, at.y + 2, mbRightButton, term::MouseInput::Move));
        backend.pushMouse(MousePress(at.x + 3, at.y + 2, mbRightButton, term::MouseInput::Up));
        driver.runUntilIdle();
        EXPECT_FALSE(driver.starved());
        EXPECT_TRUE(app.commands.empty());
    }
    EXPECT_FALSE(backend.contains("Открыть..."));
    EXPECT_EQ(w->origin, before);
    // A right click released on a status item: the status line never saw the press.
    int sx, sy;
    ASSERT_TRUE(backend.find("Записать", sx, sy));
    backend.pushMouse(MousePress(sx, sy, mbRightButton, term::MouseInput::Down));
    backend.pushMouse(MousePress(sx, sy, mbRightButton, term::MouseInput::Up));
    driver.runUntilIdle();
    EXPECT_FALSE(app.sent(18));
    backend.pushClick(sx, sy);
    driver.runUntilIdle();
    EXPECT_TRUE(app.sent(18));

    // The filter sees keys before the status line makes them commands, and a key it clears
    // is no command.
    app.commands.clear();
    driver.run("F2 F9");
    EXPECT_EQ(app.keysSeen, (std::vector<uint16_t>{Key("F2"), Key("F9")}));
    EXPECT_EQ(app.commands, std::vector<uint16_t>{18});

    // The left button works as usual, and in a modal loop the filter still applies: a right
    // click does not choose from the open menu.
    int ix = 0, iy = 0;
    driver
        .then([&] {
            ASSERT_TRUE(backend.find("Вы", ix, iy));  // "Вы&ход" of the open menu
            backend.pushMouse(MousePress(ix, iy, mbRightButton, term::MouseInput::Down));
            backend.pushMouse(MousePress(ix, iy, mbRightButton, term::MouseInput::Up));
        })
        .then([&] {
            EXPECT_TRUE(backend.contains("Открыть..."));
            backend.pushScript("Esc Esc");
        });
    backend.pushClick(6, 0);
    driver.runUntilIdle();
    EXPECT_FALSE(driver.starved());
    EXPECT_EQ(driver.stepsLeft(), 0u);
    EXPECT_FALSE(driver.quit());
}
