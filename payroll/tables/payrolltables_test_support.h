// What the tables' tests share: an application laid out as the payroll desk's (the database row
// 0, a menu bar in row 1, the desktop from row 2, the status line), a database open on it in a
// scratch directory, and helpers to open its windows and read them back.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>
#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>

#include "core/clock.h"
#include "core/cp866.h"
#include "payroll/data/employeefile.h"
#include "payroll/tables/databaseview.h"
#include "payroll/tables/employeewindows.h"
#include "payroll/tables/tablecommands.h"
#include "platform/terminal/headless.h"
#include "platform/views/application.h"
#include "platform/views/desktop.h"
#include "platform/views/menus.h"
#include "platform/views/statusline.h"
#include "platform/views/testdriver.h"

namespace payroll::testing {

class TablesApp : public ui::Application {
public:
    explicit TablesApp(term::Backend& b) : ui::Application(b) { init(); }
    ui::Desktop* initDesktop(ui::Rect r) override {
        r.a.y += 2;
        r.b.y -= 1;
        return new ui::Desktop(r);
    }
    ui::MenuBar* initMenuBar(ui::Rect r) override {
        r.a.y += 1;
        r.b.y = r.a.y + 1;
        return new ui::MenuBar(r, ui::MakeMenu({}));
    }
    ui::StatusLine* initStatusLine(ui::Rect r) override {
        r.a.y = r.b.y - 1;
        ui::StatusDef def;
        def.items = {
            ui::MakeStatusItem("~F2~ Записать"_cp, term::FunctionKey(2, 0), cmSaveBase),
            ui::MakeStatusItem({}, term::FunctionKey(5, 0), ui::cmZoom),
            ui::MakeStatusItem({}, term::FunctionKey(5, term::kCtrlShift), ui::cmResize),
            ui::MakeStatusItem({}, term::FunctionKey(6, 0), ui::cmNext),
            ui::MakeStatusItem({}, term::FunctionKey(3, term::kAltShift), ui::cmClose),
        };
        return new ui::StatusLine(r, {def});
    }
};

struct TablesFixture : ::testing::Test {
    std::filesystem::path dir;
    std::unique_ptr<term::HeadlessBackend> backend;
    std::unique_ptr<TablesApp> app;
    std::unique_ptr<ui::HeadlessDriver> driver;
    // The tables' own day, whatever day the tests run on: mid-June, so that the summaries have
    // their months and quarters. The ticks stay the real ones. A test that needs another day
    // sets its own clock.
    core::ScopedClock fixedDay{core::ClockSource{
        [] { return core::LocalDateTime{.year = 2024, .month = 6, .day = 14, .hour = 10, .dayOfWeek = 5}; }, {}}};

    void SetUp() override {
        char tmpl[] = "/tmp/payrolltables.XXXXXX";
        dir = ::mkdtemp(tmpl);
        makeApp(80, 25);
    }
    void TearDown() override {
        EXPECT_FALSE(driver->starved());
        EXPECT_EQ(driver->stepsLeft(), 0u);
        DatabaseView::close();
        driver.reset();
        app.reset();
        backend.reset();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    void makeApp(int width, int height) {
        DatabaseView::close();
        driver.reset();
        app.reset();
        backend = std::make_unique<term::HeadlessBackend>(width, height);
        app = std::make_unique<TablesApp>(*backend);
        driver = std::make_unique<ui::HeadlessDriver>(*app, *backend);
    }

    std::string path(const std::string& name) const { return (dir / name).string(); }

    // A database of employees with these names, saved, then opened as the desk opens it.
    DatabaseView* openDatabase(std::initializer_list<std::string_view> names) {
        const std::string file = path("OTDEL.MIB");
        {
            auto f = EmployeeFile::create(file);
            for (std::string_view n : names) EXPECT_EQ(HireByName(*f, n).outcome, HireResult::Hired);
            f->save();
            EXPECT_TRUE(f->streamOk());
        }
        auto f = EmployeeFile::open(file);
        EXPECT_TRUE(f->streamOk());
        DatabaseView* db = DatabaseView::open(std::move(f));
        driver->runUntilIdle();
        return db;
    }
    DatabaseView& db() { return *DatabaseView::current(); }
    EmployeeFile& file() { return *DatabaseView::current()->file(); }

    // Opens a window of a kind and runs until it is drawn.
    template <class W>
    W* open() {
        auto* w = new W(DatabaseView::current());
        EXPECT_EQ(app->insertWindow(w), w);
        driver->runUntilIdle();
        return w;
    }

    // A modal step that expects a text on the screen and then types a script.
    void answer(std::string_view expected, std::string_view keys) {
        std::string want(expected), k(keys);
        driver->then([this, want, k] {
            EXPECT_TRUE(backend->contains(want)) << "expected on the screen: " << want << "\n" << backend->text();
            backend->pushScript(k);
        });
    }

    // The text of a view's row y as the screen shows it (UTF-8).
    std::string viewRow(const ui::View& v, int y) const {
        const ui::Point at = v.makeGlobal({0, y});
        return core::cp866::ToUtf8(cells(at.x, at.y, v.size.x));
    }
    std::string cells(int x, int y, int n) const {
        std::string s;
        for (int i = 0; i < n; ++i) s += static_cast<char>(backend->charAt(x + i, y));
        return s;
    }
};

}  // namespace payroll::testing
