// The view tree through object streams: a desktop with its windows written and read back gives
// the same tree and the same picture; damaged data gives no view at all.
#include <gtest/gtest.h>

#include "core/cp866.h"
#include "platform/services/objstream.h"
#include "platform/services/stream.h"
#include "platform/views/application.h"
#include "platform/views/button.h"
#include "platform/views/desktop.h"
#include "platform/views/dialog.h"
#include "platform/views/frame.h"
#include "platform/views/statictext.h"
#include "platform/views/testdriver.h"
#include "platform/views/viewstream.h"
#include "platform/views/window.h"

using namespace ui;

namespace {

struct ViewsStreams : ::testing::Test {
    void SetUp() override { RegisterViewTypes(); }

    // Puts a desktop read from a stream in place of the application's own.
    static void replaceDesktop(Application& app, Desktop* d) {
        app.destroy(app.desktop);
        app.desktop = d;
        app.insertBefore(d, app.first());
        app.setCurrent(d, Group::NormalSelect);
    }

    static void fill(Application& app) {
        auto* w = new Window(Rect(2, 1, 40, 12), "Сотрудники"_cp, 2);
        w->options |= ofTileable;
        w->insert(new StaticText(Rect(2, 2, 30, 3), "\x03~Итого~ за месяц"_cp));
        app.insertWindow(w);
        auto* d = new Dialog(Rect(30, 5, 70, 18), "Поиск"_cp);
        auto* ok = new Button(Rect(4, 9, 14, 11), "&Готово"_cp, cmOK, bfDefault);
        auto* cancel = new Button(Rect(16, 9, 26, 11), "Сброс"_cp, cmCancel, bfNormal);
        d->insert(new Label(Rect(2, 2, 12, 3), "&Кнопка"_cp, cancel));
        d->insert(ok);
        d->insert(cancel);
        app.insertWindow(d);
        cancel->focus();
    }
};

}  // namespace

TEST_F(ViewsStreams, DesktopWrittenAndReadBackLooksTheSame) {
    term::HeadlessBackend first(80, 25);
    Application appA(first);
    HeadlessDriver driverA(appA, first);
    fill(appA);
    driverA.runUntilIdle();

    svc::MemoryStream mem;
    svc::ObjectStream out(mem);
    out.writeObject(appA.desktop);
    ASSERT_TRUE(out.ok());

    // The second program is running when it reads the desktop, as a restore happens.
    term::HeadlessBackend second(80, 25);
    Application appB(second);
    HeadlessDriver driverB(appB, second);
    mem.seek(0);
    svc::ObjectStream in(mem);
    std::unique_ptr<Desktop> loaded = in.readObject<Desktop>();
    ASSERT_TRUE(in.ok());
    ASSERT_NE(loaded, nullptr);
    ASSERT_EQ(loaded->subviews().size(), 3u);
    EXPECT_EQ(loaded->background, loaded->first());
    auto* w = dynamic_cast<Window*>(loaded->subviews()[1]);
    auto* d = dynamic_cast<Dialog*>(loaded->subviews()[2]);
    ASSERT_NE(w, nullptr);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(w->title(), "Сотрудники"_cp);
    EXPECT_EQ(w->number, 2);
    EXPECT_TRUE(w->options & ofTileable);
    EXPECT_EQ(w->frame, w->first());
    EXPECT_EQ(loaded->current(), d);
    EXPECT_EQ(d->palette, PaletteKind::GrayDialog);
    auto* label = dynamic_cast<Label*>(d->subviews()[2]);
    auto* cancel = dynamic_cast<Button*>(d->subviews()[4]);
    ASSERT_NE(label, nullptr);
    ASSERT_NE(cancel, nullptr);
    EXPECT_EQ(label->link, cancel);
    EXPECT_EQ(d->current(), cancel);

    replaceDesktop(appB, loaded.release());
    driverB.runUntilIdle();
    for (int y = 0; y < 25; ++y) EXPECT_EQ(second.rowText(y), first.rowText(y)) << "row " << y;
    EXPECT_EQ(second.screen(), first.screen());
    // The restored tree works as the one that was written.
    driverB.run("Alt+F3");
    EXPECT_EQ(appB.desktop->subviews().size(), 2u);
}

TEST_F(ViewsStreams, ADesktopLeavesOutWindowsOfTypesNotRegisteredAsThemselves) {
    // A window kind of a program's own that registered nothing answers with the identifier of
    // its base: written, it would come back as a plain window.
    struct Progress : Window {
        Progress() : Window(Rect(10, 4, 40, 10), "Ход работы"_cp, 4) {}
    };
    term::HeadlessBackend backend(80, 25);
    Application app(backend);
    HeadlessDriver driver(app, backend);
    fill(app);
    auto* progress = new Progress();
    app.insertWindow(progress);
    driver.runUntilIdle();
    ASSERT_EQ(app.desktop->current(), progress);

    svc::MemoryStream mem;
    svc::ObjectStream out(mem);
    out.writeObject(app.desktop);
    ASSERT_TRUE(out.ok());
    mem.seek(0);
    svc::ObjectStream in(mem);
    std::unique_ptr<Desktop> loaded = in.readObject<Desktop>();
    ASSERT_NE(loaded, nullptr);
    ASSERT_EQ(loaded->subviews().size(), 3u);
    EXPECT_EQ(dynamic_cast<Window*>(loaded->subviews()[1])->title(), "Сотрудники"_cp);
    EXPECT_EQ(dynamic_cast<Window*>(loaded->subviews()[2])->title(), "Поиск"_cp);
    // The front one of those kept is current in its place.
    EXPECT_EQ(loaded->current(), loaded->subviews()[2]);
    EXPECT_NE(dynamic_cast<Dialog*>(loaded->subviews()[2]), nullptr);
}

TEST_F(ViewsStreams, DamagedDataGivesNoView) {
    term::HeadlessBackend backend(80, 25);
    Application app(backend);
    HeadlessDriver driver(app, backend);
    fill(app);
    svc::MemoryStream mem;
    svc::ObjectStream out(mem);
    out.writeObject(app.desktop);
    const std::string image = mem.bytes();

    for (std::size_t cut : {std::size_t{10}, image.size() / 2, image.size() - 1}) {
        svc::MemoryStream part(image.substr(0, cut));
        svc::ObjectStream in(part);
        EXPECT_EQ(in.readObject<Desktop>(), nullptr) << cut;
        EXPECT_FALSE(in.ok()) << cut;
    }
    // A size no screen has, or none at all: damage, not a view to draw for seconds.
    for (Point size : {Point{30000, 10}, Point{10, 2000}, Point{-1, 5}}) {
        Window w(Rect(0, 0, 20, 10), "x", 1);
        w.size = size;
        svc::MemoryStream one;
        svc::ObjectStream o(one);
        o.writeObject(&w);
        one.seek(0);
        svc::ObjectStream i(one);
        EXPECT_EQ(i.readObject<Window>(), nullptr) << size.x << "x" << size.y;
        EXPECT_EQ(i.status(), core::IoStatus::BadData);
    }
    // A subview index beyond the subviews.
    std::string bad = image;
    bad[bad.size() - 1] = 0x7F;
    svc::MemoryStream damaged(bad);
    svc::ObjectStream in(damaged);
    EXPECT_EQ(in.readObject<Desktop>(), nullptr);
    EXPECT_EQ(in.status(), core::IoStatus::BadData);
}
