// The desktop file: a desktop with the database, its table windows, a summary, the calendar and
// the calculator saved and brought back by the next start as it was; the header and the file
// without a database; the messages of a file that is missing, foreign or damaged; the windows'
// consent; a summary restored on a later day; a failed and a killed save; every truncation and
// thousands of byte flips of a real file.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <typeinfo>
#include <vector>

#include "core/clock.h"
#include "core/cp866.h"
#include "core/cyrillic.h"
#include "core/savefault.h"
#include "core/twousers.h"
#include "desk/calculator.h"
#include "desk/calendar.h"
#include "payroll/data/periodtable.h"
#include "payroll/shell/desktopfile.h"
#include "payroll/shell/payrollshell_test_support.h"
#include "payroll/shell/shellcommands.h"
#include "payroll/tables/employeewindows.h"
#include "payroll/tables/summarywindows.h"
#include "payroll/tables/tablestreams.h"
#include "payroll/tables/tablewindows.h"
#include "platform/services/objstream.h"
#include "platform/services/stream.h"
#include "platform/views/desktop.h"
#include "platform/views/memory.h"
#include "platform/views/statictext.h"
#include "platform/views/window.h"

using namespace payroll;
using namespace payroll::testing;
namespace fs = std::filesystem;

namespace {

// A window that will not close.
class Stubborn : public ui::Window {
public:
    Stubborn() : ui::Window(ui::Rect(30, 5, 60, 12), "Упрямое"_cp, 3) {}
    bool valid(uint16_t command) override { return command != ui::cmClose && ui::Window::valid(command); }
};

core::LocalDateTime MorningOf(int year, int month, int d) {
    return core::LocalDateTime{.year = year, .month = month, .day = d, .hour = 10};
}

std::string ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteAll(const fs::path& p, std::string_view bytes) {
    // A new file rather than one cut short and rewritten, which the file system may flush at once.
    fs::remove(p);
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// What a desktop shows of itself, window by window, back to front.
struct WindowState {
    std::string type;
    ui::Rect bounds;
    std::string title;
    int number = 0;
    int current = -1;  // the subview in focus
    int gridFocused = -1, gridTop = -1, gridRows = -1, listFocused = -1, listTop = -1;
    bool operator==(const WindowState&) const = default;
};

std::ostream& operator<<(std::ostream& o, const WindowState& w) {
    return o << w.type << " " << w.bounds.a.x << "," << w.bounds.a.y << "-" << w.bounds.b.x << "," << w.bounds.b.y
             << " #" << w.number << " cur " << w.current << " grid " << w.gridFocused << "/" << w.gridTop << "/"
             << w.gridRows << " list " << w.listFocused << "/" << w.listTop;
}

std::vector<WindowState> Describe(const ui::Desktop& d) {
    std::vector<WindowState> out;
    for (const ui::View* v : d.subviews()) {
        const auto* w = dynamic_cast<const ui::Window*>(v);
        if (!w) continue;
        WindowState s{typeid(*w).name(), w->getBounds(), core::cp866::ToUtf8(w->title()), w->number,
                      w->indexOf(w->current())};
        if (const auto* t = dynamic_cast<const TableWindow*>(w)) {
            s.gridFocused = t->grid->focused;
            s.gridTop = t->grid->topItem;
            s.gridRows = t->grid->range;
            s.listFocused = t->listPane->focused;
            s.listTop = t->listPane->topItem;
        }
        out.push_back(s);
    }
    return out;
}

struct DesktopFile : ShellFixture {
    core::ScopedClock clock{core::FixedClock(MorningOf(1996, 3, 15))};

    void command(uint16_t c) {
        app->putEvent(ui::Event::command(c));
        driver->runUntilIdle();
    }
    // A department of 40, so that the tables scroll.
    void openDepartment() {
        auto f = EmployeeFile::create(path("OTDEL.MIB"));
        ASSERT_TRUE(f->streamOk());
        for (int i = 0; i < 40; ++i)
            ASSERT_EQ(HireByName(*f, std::string("Сотрудник Номер "_cp) + std::to_string(100 + i)).outcome,
                      HireResult::Hired);
        f->save();
        ASSERT_TRUE(f->streamOk());
        f.reset();
        app->openDatabaseFile("OTDEL.MIB");
        driver->runUntilIdle();
        ASSERT_NE(DatabaseView::current(), nullptr);
    }
    template <class W>
    W* linked(TableKind kind) const {
        return dynamic_cast<W*>(DatabaseView::current() ? DatabaseView::current()->link(kind) : nullptr);
    }
    // A new program in the same directory, started without parameters.
    void restart() {
        makeApp({});
        app->start({});
        driver->runUntilIdle();
    }
    // The message box the next modal loop shows, answered with Esc.
    void expectMessage(std::string& seen) {
        driver->then([this, &seen] {
            seen.clear();
            if (auto* d = dynamic_cast<ui::Group*>(app->desktop->current()))
                for (ui::View* v : d->subviews())
                    if (auto* t = dynamic_cast<ui::StaticText*>(v)) seen += core::cp866::ToUtf8(t->getText());
            backend.pushScript("Esc");
        });
    }
    fs::path desktopFile() const { return cwd.path() / "MIB2.DSK"; }
};

// The restore's messages as the box shows them.
const std::string kCannotOpen = "Не могу открыть файл состояния.";
const std::string kDamaged = "Файл состояния испорчен";
const std::string kCannotRead = "Не могу прочитать файл состояния.";

}  // namespace

TEST_F(DesktopFile, TheNextStartBringsBackTheWindowsAsTheyWere) {
    openDepartment();
    command(cmCalendar);
    auto* calendar = dynamic_cast<desk::CalendarWindow*>(app->desktop->current());
    ASSERT_NE(calendar, nullptr);
    calendar->view()->setMonth(7, 1993);
    command(cmTimesheet);
    command(cmResults);
    command(cmStaffInfo);
    auto* sheet = linked<TimesheetWindow>(TableKind::Timesheet);
    auto* results = linked<ResultsWindow>(TableKind::Results);
    auto* info = linked<StaffInfoWindow>(TableKind::StaffInfo);
    ASSERT_TRUE(sheet && results && info);
    command(cmPayrollFund);
    auto* fund = linked<PayrollFundWindow>(TableKind::PayrollFund);
    ASSERT_NE(fund, nullptr);
    command(cmCalculator);
    auto* calculator = dynamic_cast<desk::CalculatorWindow*>(app->desktop->current());
    ASSERT_NE(calculator, nullptr);
    driver->run("\"200+1\"");

    // Moved, resized, scrolled and focused apart from how they open.
    sheet->moveTo(2, 1);
    results->locate(ui::Rect(5, 3, 79, 21));
    info->moveTo(0, 0);
    sheet->grid->focusItemNum(27);
    results->listPane->focusItemNum(12);
    info->grid->focusItemNum(3);
    fund->moveTo(9, 0);
    calculator->moveTo(50, 2);
    sheet->select();
    sheet->grid->focus();
    driver->runUntilIdle();
    ASSERT_EQ(app->desktop->current(), sheet);
    ASSERT_GT(sheet->grid->topItem, 0);

    const std::vector<WindowState> before = Describe(*app->desktop);
    ASSERT_EQ(before.size(), 6u);
    std::vector<std::string> screen;
    for (int y = 0; y < 24; ++y) screen.push_back(row(y));

    command(cmSaveDesktop);
    ASSERT_TRUE(fs::exists(desktopFile()));
    EXPECT_FALSE(driver->starved()) << "no message on success";

    restart();
    ASSERT_NE(DatabaseView::current(), nullptr);
    EXPECT_EQ(DatabaseView::current()->file()->fileName(), path("OTDEL.MIB"));
    EXPECT_FALSE(backend.contains("Вы прочли")) << "the about box only comes without the file";
    const std::vector<WindowState> after = Describe(*app->desktop);
    ASSERT_EQ(after.size(), before.size());
    for (std::size_t i = 0; i < after.size(); ++i) EXPECT_EQ(after[i], before[i]) << i;
    for (int y = 0; y < 24; ++y) EXPECT_EQ(row(y), screen[static_cast<std::size_t>(y)]) << "row " << y;

    // The windows are the database's again, each in its link, with a tree of its kind.
    sheet = linked<TimesheetWindow>(TableKind::Timesheet);
    fund = linked<PayrollFundWindow>(TableKind::PayrollFund);
    ASSERT_TRUE(sheet && fund && linked<ResultsWindow>(TableKind::Results) &&
                linked<StaffInfoWindow>(TableKind::StaffInfo));
    EXPECT_EQ(app->desktop->current(), sheet);
    EXPECT_EQ(sheet->database, DatabaseView::current());
    ASSERT_NE(sheet->grid->tree(), nullptr);
    EXPECT_TRUE(sheet->grid->editable);
    EXPECT_FALSE(fund->grid->editable);
    EXPECT_TRUE(linked<StaffInfoWindow>(TableKind::StaffInfo)->nameList()->editable);
    EXPECT_FALSE(sheet->nameList()->editable);
    calculator = nullptr;
    calendar = nullptr;
    for (ui::View* v : app->desktop->subviews()) {
        if (auto* c = dynamic_cast<desk::CalculatorWindow*>(v)) calculator = c;
        if (auto* c = dynamic_cast<desk::CalendarWindow*>(v)) calendar = c;
    }
    ASSERT_TRUE(calculator && calendar);
    EXPECT_EQ(calculator->display()->shownText(), " 1");
    EXPECT_EQ(calculator->display()->pendingOperator(), '+');
    EXPECT_EQ(calculator->display()->operand(), 200);
    EXPECT_EQ(calendar->view()->month(), 7);
    EXPECT_EQ(calendar->view()->year(), 1993);

    // And they work: the calculator goes on with its sum, the timesheet shows its rows and closes.
    calculator->select();
    driver->run("\"=\"");
    EXPECT_EQ(calculator->display()->shownText(), " 201");
    sheet->select();
    driver->runUntilIdle();
    const std::string name =
        core::cp866::ToUtf8(core::CyrillicLookWords(DatabaseView::current()->file()->at(27)->fullName().view()));
    EXPECT_NE(row(sheet->origin.y + 2 + sheet->grid->headerRows + 27 - sheet->grid->topItem).find(name.substr(0, 10)),
              std::string::npos);
    driver->run("Alt+F3");
    EXPECT_EQ(linked<TimesheetWindow>(TableKind::Timesheet), nullptr);
}

TEST_F(DesktopFile, EveryTypeTheFileMayHoldIsRegisteredByTheDesk) {
    // The desk's own (5004 is not used), the help file's, the calendar's and the calculator's.
    std::vector<uint16_t> ids = {10000, 10001, 10020, 10021, 10040, 10041};
    for (uint16_t id = 5000; id <= 5013; ++id)
        if (id != 5004) ids.push_back(id);
    for (uint16_t id : ids) EXPECT_NE(svc::StreamRegistry::global().find(id), nullptr) << id;
    EXPECT_EQ(svc::StreamRegistry::global().find(5004), nullptr);
}

TEST_F(DesktopFile, WithoutDatabaseTheHeaderIsFiftyBytesAndNothingIsOpened) {
    command(cmCalendar);
    command(cmSaveDesktop);
    const std::string image = ReadAll(desktopFile());
    ASSERT_GT(image.size(), 50u);
    EXPECT_EQ(image.substr(0, 42), "Mib 1.0 desktop file (with Velmorant 2.0).");
    EXPECT_EQ(image.substr(42, 3), "\x0D\x0A\x1A");
    EXPECT_EQ(image.substr(45, 4), "\x54\x43\x23\x01");
    EXPECT_EQ(image[49], '\0');
    // From byte 50 on, the desktop as an object: its type, then its data.
    svc::MemoryStream rest(image.substr(50));
    svc::ObjectStream in(rest);
    std::unique_ptr<ui::Desktop> d = in.readObject<ui::Desktop>();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(rest.remaining(), 0u);

    restart();
    EXPECT_EQ(DatabaseView::current(), nullptr);
    ASSERT_EQ(app->desktop->subviews().size(), 2u);
    EXPECT_NE(dynamic_cast<desk::CalendarWindow*>(app->desktop->current()), nullptr);
}

TEST_F(DesktopFile, ADesktopSavedOnALargerTerminalKeepsItsWindowsOnTheScreen) {
    driver->run("Resize:120x40");
    command(cmCalendar);
    auto* calendar = dynamic_cast<desk::CalendarWindow*>(app->desktop->current());
    ASSERT_NE(calendar, nullptr);
    calendar->moveTo(95, 25);
    command(cmSaveDesktop);
    driver->run("Resize:80x25");

    restart();
    EXPECT_EQ(app->desktop->getBounds(), ui::Rect(0, 2, 80, 24));
    calendar = dynamic_cast<desk::CalendarWindow*>(app->desktop->current());
    ASSERT_NE(calendar, nullptr);
    const ui::Rect r = calendar->getBounds();
    EXPECT_EQ(r.b - r.a, (ui::Point{22, 10}));
    EXPECT_LE(r.b.x, 80);
    EXPECT_LE(r.b.y, 22);
    EXPECT_TRUE(backend.contains("Календарь"));
}

TEST_F(DesktopFile, TheDatabaseNameFollowsTheFlagRelativeToTheFolderOrInFull) {
    // In the desktop's folder or below it: the name from there on.
    fs::create_directory(path("sub"));
    MakeDatabase(path("sub/OTDEL.MIB"), {"Ivanov"});
    // Elsewhere: the full name.
    fs::create_directory(path("../" + cwd.path().filename().string() + ".other"));
    const std::string outside = cwd.path().string() + ".other/FAR.MIB";
    MakeDatabase(outside, {"Petrov"});
    for (const std::string& name : {std::string("sub/OTDEL.MIB"), outside}) {
        app->openDatabaseOnDisk(name);
        ASSERT_NE(DatabaseView::current(), nullptr) << name;
        command(cmSaveDesktop);
        const std::string image = ReadAll(desktopFile());
        ASSERT_GT(image.size(), 51 + name.size());
        EXPECT_EQ(image[49], '\1');
        EXPECT_EQ(static_cast<uint8_t>(image[50]), name.size()) << name;
        EXPECT_EQ(image.substr(51, name.size()), name);
        EXPECT_EQ(image.substr(51 + name.size(), 2), std::string("\x07\x00", 2)) << "the desktop's type follows";
        DatabaseView::close();
    }
    fs::remove_all(cwd.path().string() + ".other");
}

TEST_F(DesktopFile, ACopiedFolderOpensItsOwnCopyOfTheDatabase) {
    openDepartment();
    command(cmTimesheet);
    command(cmSaveDesktop);
    DatabaseView::close();
    const std::string copy = cwd.path().string() + ".copy";
    fs::copy(cwd.path(), copy, fs::copy_options::recursive);
    const std::string original = ReadAll(path("OTDEL.MIB"));
    fs::current_path(copy);
    restart();
    ASSERT_NE(DatabaseView::current(), nullptr);
    EXPECT_EQ(DatabaseView::current()->file()->fileName(), copy + "/OTDEL.MIB");
    EXPECT_NE(linked<TimesheetWindow>(TableKind::Timesheet), nullptr);
    ASSERT_EQ(HireByName(*DatabaseView::current()->file(), "Новый Человек"_cp).outcome, HireResult::Hired);
    DatabaseView::current()->saveDatabase();
    EXPECT_NE(ReadAll(copy + "/OTDEL.MIB"), original);
    EXPECT_EQ(ReadAll(path("OTDEL.MIB")), original) << "the original folder's file stays as it was";
    DatabaseView::close();
    fs::current_path(cwd.path());
    fs::remove_all(copy);
}

TEST_F(DesktopFile, TheDatabaseNamedOnTheCommandLineIsTheOneTheWindowsAttachTo) {
    openDepartment();
    command(cmTimesheet);
    command(cmSaveDesktop);
    DatabaseView::close();
    MakeDatabase(path("OTHER.MIB"), {"Petrov"});
    makeApp({});
    app->start({"OTHER.MIB"});
    driver->runUntilIdle();
    ASSERT_NE(DatabaseView::current(), nullptr);
    EXPECT_EQ(DatabaseView::current()->file()->fileName(), path("OTHER.MIB"));
    auto* sheet = linked<TimesheetWindow>(TableKind::Timesheet);
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->database, DatabaseView::current());
    EXPECT_EQ(sheet->grid->range, 1);

    // Named but not there, and not made: the desktop's own database stays closed all the same,
    // and its windows go with the rest of the desktop.
    DatabaseView::close();
    makeApp({});
    answer("ненайден", "Esc");
    app->start({"NONE.MIB"});
    driver->runUntilIdle();
    EXPECT_EQ(DatabaseView::current(), nullptr);
    EXPECT_FALSE(fs::exists(path("NONE.MIB")));
}

TEST_F(DesktopFile, ARestoreOverAnotherOpenDatabaseSaysItStaysClosed) {
    openDepartment();
    command(cmSaveDesktop);
    DatabaseView::close();
    MakeDatabase(path("OTHER.MIB"), {"Petrov"});
    app->openDatabaseFile("OTHER.MIB");
    answer("закройте её, чтобы открыть", "Enter");
    command(cmRestoreDesktop);
    ASSERT_NE(DatabaseView::current(), nullptr);
    EXPECT_EQ(DatabaseView::current()->file()->fileName(), path("OTHER.MIB"));
}

TEST_F(DesktopFile, ANameLongerThanItsLengthByteIsStoredFromTheCurrentDirectoryOrNotAtAll) {
    // 24 + 1 + 240 bytes in all: too long for the length byte, short enough from here.
    const std::string dir(230, 'D');
    fs::create_directory(path(dir));
    MakeDatabase(path(dir + "/OTDEL.MIB"), {"Ivanov"});
    app->openDatabaseFile(dir + "/OTDEL.MIB");
    ASSERT_NE(DatabaseView::current(), nullptr);
    ASSERT_GT(DatabaseView::current()->file()->fileName().size(), 255u);
    command(cmTimesheet);
    command(cmSaveDesktop);
    std::string image = ReadAll(desktopFile());
    EXPECT_EQ(image[49], '\1');
    EXPECT_EQ(image.substr(50, 1 + dir.size() + 10), static_cast<char>(dir.size() + 10) + dir + "/OTDEL.MIB");
    restart();
    ASSERT_NE(DatabaseView::current(), nullptr);
    EXPECT_EQ(DatabaseView::current()->file()->fileName(), path(dir + "/OTDEL.MIB"));
    EXPECT_NE(linked<TimesheetWindow>(TableKind::Timesheet), nullptr);

    // From elsewhere the name cannot be told in 255 bytes: no database rather than a cut name.
    fs::create_directory(path("other"));
    fs::current_path(path("other"));
    command(cmSaveDesktop);
    image = ReadAll(path("other/MIB2.DSK"));
    EXPECT_EQ(image[49], '\0');
}

TEST_F(DesktopFile, HeaderFaultsAndTheirMessages) {
    command(cmCalendar);
    command(cmSaveDesktop);
    const std::string good = ReadAll(desktopFile());
    DatabaseView::close();

    struct Case {
        const char* what;
        std::function<std::string(std::string)> change;  // nullptr content: no file at all
        std::string message;                             // empty: none
        bool restored;
        bool fileStays;
    };
    const std::vector<Case> cases = {
        {"the three bytes after the text are not compared", [](std::string s) { return s.replace(42, 3, "abc"); }, "",
         true, true},
        {"a changed text", [](std::string s) { return s.replace(0, 3, "MIB"); }, kDamaged, false, false},
        {"a changed magic", [](std::string s) { return s.replace(48, 1, "\x02"); }, kDamaged, false, false},
        {"a file shorter than the header", [](const std::string& s) { return s.substr(0, 30); }, kCannotRead, false,
         true},
        {"cut in the desktop", [](const std::string& s) { return s.substr(0, s.size() - 5); }, kCannotRead, false,
         true},
        {"an unknown view type", [](std::string s) { return s.replace(50, 2, std::string("\x39\x30", 2)); },
         kCannotRead, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        makeApp({});
        WriteAll(desktopFile(), c.change(good));
        std::string seen;
        if (!c.message.empty()) expectMessage(seen);
        EXPECT_EQ(app->restoreDesktop(), c.restored);
        driver->runUntilIdle();
        EXPECT_TRUE(c.message.empty() ? seen.empty() : seen.find(c.message) != std::string::npos) << seen;
        if (c.message == kDamaged) {
            EXPECT_NE(seen.find("и будет создан заново."), std::string::npos) << seen;
        }
        EXPECT_EQ(driver->stepsLeft(), 0u);
        EXPECT_EQ(fs::exists(desktopFile()), c.fileStays);
        EXPECT_EQ(app->desktop->subviews().size(), c.restored ? 2u : 1u);
    }
    fs::remove(desktopFile());
    std::string seen;
    expectMessage(seen);
    EXPECT_FALSE(app->restoreDesktop());
    EXPECT_NE(seen.find(kCannotOpen), std::string::npos) << seen;
}

TEST_F(DesktopFile, AWindowThatWillNotCloseBlocksTheRestoreSilently) {
    command(cmCalendar);
    command(cmSaveDesktop);
    command(cmCalculator);
    auto* stubborn = new Stubborn();
    app->insertWindow(stubborn);
    driver->runUntilIdle();
    const std::vector<WindowState> before = Describe(*app->desktop);
    command(cmRestoreDesktop);
    EXPECT_FALSE(driver->starved()) << "no message";
    EXPECT_EQ(Describe(*app->desktop), before);
    EXPECT_EQ(app->desktop->current(), stubborn);
}

TEST_F(DesktopFile, AWindowOfATypeWithoutItsOwnStreamFormIsLeftOut) {
    // As a print's progress window: a dialog of the desk's own kind, registered as nothing.
    command(cmCalendar);
    auto* stubborn = new Stubborn();
    app->insertWindow(stubborn);
    command(cmCalculator);
    stubborn->select();
    driver->runUntilIdle();
    command(cmSaveDesktop);
    EXPECT_FALSE(driver->starved()) << "saved without a message";
    app->desktop->destroy(stubborn);

    restart();
    ASSERT_EQ(app->desktop->subviews().size(), 3u);
    EXPECT_NE(dynamic_cast<desk::CalendarWindow*>(app->desktop->subviews()[1]), nullptr);
    EXPECT_NE(dynamic_cast<desk::CalculatorWindow*>(app->desktop->subviews()[2]), nullptr);
    // The front window of those kept is the current one.
    EXPECT_EQ(app->desktop->current(), app->desktop->subviews()[2]);
}

TEST_F(DesktopFile, RestoredWindowsTakeTheDatabaseOpenAtThatMoment) {
    openDepartment();
    command(cmTimesheet);
    command(cmSaveDesktop);
    DatabaseWindow* first = linked<TimesheetWindow>(TableKind::Timesheet);
    DatabaseView* db = DatabaseView::current();

    // Restored over the open database: the same view stays, a new timesheet takes the link.
    command(cmRestoreDesktop);
    EXPECT_EQ(DatabaseView::current(), db);
    auto* second = linked<TimesheetWindow>(TableKind::Timesheet);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    EXPECT_EQ(second->database, db);
    ASSERT_EQ(app->desktop->subviews().size(), 2u) << "one timesheet, never two";

    // The named database is gone and its creation declined: the windows that need it are
    // dropped with the rest of the new desktop, with no message after the question.
    DatabaseView::close();
    command(cmCalculator);
    fs::rename(path("OTDEL.MIB"), path("OTHER.MIB"));
    std::string seen;
    driver->then([&] {
        seen = backend.text();
        backend.pushScript("Esc");
    });
    command(cmRestoreDesktop);
    EXPECT_NE(seen.find("ненайден"), std::string::npos) << seen;
    EXPECT_EQ(DatabaseView::current(), nullptr);
    EXPECT_FALSE(fs::exists(path("OTDEL.MIB")));
    ASSERT_EQ(app->desktop->subviews().size(), 2u);
    EXPECT_NE(dynamic_cast<desk::CalculatorWindow*>(app->desktop->current()), nullptr);
}

TEST_F(DesktopFile, ASummarySavedInMarchShowsJunesRowsWhenRestoredInJune) {
    openDepartment();
    command(cmAccrualSummary);
    command(cmPayrollFund);
    auto* fund = linked<PayrollFundWindow>(TableKind::PayrollFund);
    auto* accruals = linked<AccrualSummaryWindow>(TableKind::AccrualSummary);
    ASSERT_TRUE(fund && accruals);
    EXPECT_EQ(fund->grid->range, 2);  // January and February are complete
    EXPECT_EQ(accruals->grid->range, 2 * 12);
    command(cmSaveDesktop);
    DatabaseView::close();

    core::ScopedClock june{core::FixedClock(MorningOf(1996, 6, 15))};
    restart();
    fund = linked<PayrollFundWindow>(TableKind::PayrollFund);
    accruals = linked<AccrualSummaryWindow>(TableKind::AccrualSummary);
    ASSERT_TRUE(fund && accruals);
    EXPECT_EQ(PeriodRowCount(core::PackedDate{14, 5, 1996}), 6);  // five months and the first quarter
    EXPECT_EQ(fund->grid->range, 6);
    EXPECT_EQ(fund->listPane->range, 6);
    EXPECT_EQ(accruals->grid->range, 6 * 12);
    EXPECT_EQ(accruals->listPane->range, 6 * 12);
    EXPECT_NE(dynamic_cast<AccrualKindList*>(accruals->listPane), nullptr);
    EXPECT_TRUE(backend.contains("Май"));
    EXPECT_TRUE(backend.contains("1 КВАРТАЛ"));
}

TEST_F(DesktopFile, AFailedSaveSaysSoAndKeepsTheOldFile) {
    command(cmCalendar);
    command(cmSaveDesktop);
    const std::string old = ReadAll(desktopFile());
    command(cmCalculator);
    for (core::SaveFault fault :
         {core::SaveFault::MakeTemp, core::SaveFault::Write, core::SaveFault::Sync, core::SaveFault::Rename}) {
        SCOPED_TRACE(static_cast<int>(fault));
        core::ScopedSaveFault failing(fault, 100);
        std::string seen;
        expectMessage(seen);
        command(cmSaveDesktop);
        EXPECT_EQ(seen, core::cp866::ToUtf8("\x03Не могу создать файл\x0D\x03MIB2.DSK"_cp));
        EXPECT_EQ(ReadAll(desktopFile()), old);
    }
    // Low memory: the out-of-memory message, the file untouched.
    std::string seen;
    expectMessage(seen);
    {
        ui::SimulatedShortage shortage;
        command(cmSaveDesktop);
    }
    EXPECT_NE(seen.find("Недостаточно свободной памяти"), std::string::npos) << seen;
    EXPECT_EQ(ReadAll(desktopFile()), old);
    // Without faults the new desktop replaces the old one, and no temporary file is left.
    command(cmSaveDesktop);
    EXPECT_NE(ReadAll(desktopFile()), old);
    for (const auto& e : fs::directory_iterator(cwd.path()))
        EXPECT_EQ(e.path().filename().string().rfind(".MIB2.DSK.", 0), std::string::npos) << e.path();
}

TEST_F(DesktopFile, AProgramKilledWhileSavingLeavesTheOldFileWhole) {
    command(cmCalendar);
    command(cmSaveDesktop);
    const std::string old = ReadAll(desktopFile());
    command(cmCalculator);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The save is killed at its first write.
        core::SaveCalls calls = core::SaveIo();
        calls.pwrite = [](int, const void*, std::size_t, off_t) -> long {
            ::raise(SIGKILL);
            return -1;
        };
        core::ScopedSaveIo io(calls);
        app->saveDesktop();
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(ReadAll(desktopFile()), old);
    // Restored from what stands: the calendar alone.
    command(cmRestoreDesktop);
    ASSERT_EQ(app->desktop->subviews().size(), 2u);
    EXPECT_NE(dynamic_cast<desk::CalendarWindow*>(app->desktop->current()), nullptr);
}

TEST_F(DesktopFile, EveryTruncationAndThousandsOfFlipsGiveTheMessagesOrARestore) {
    openDepartment();
    command(cmCalendar);
    command(cmTimesheet);
    command(cmResults);
    command(cmAccrualSummary);
    command(cmCalculator);
    driver->run("\"12*3\"");
    command(cmSaveDesktop);
    const std::string good = ReadAll(desktopFile());
    ASSERT_GT(good.size(), 1000u);

    // Every box a damaged file may lead to: the restore's own, and those of the database it
    // names (a name that is not the file's asks to create it, or, outside the folder, whether
    // to open it; a file that is not a database; another name while the database is open stays
    // closed).
    const std::vector<std::string> allowed = {kCannotOpen,       kDamaged,          kCannotRead,     "ненайден",
                                              "Создать новый ?", "Ошибка открытия", "чтобы открыть", "вне своей папки"};
    std::vector<std::string> unexpected;
    int boxes = 0;
    const std::function<bool()> driversHook = app->starvedHook;
    app->starvedHook = [&] {
        if (app->execDepth == 0) return true;
        app->flushScreen();
        const std::string shown = backend.text();
        bool known = false;
        for (const std::string& a : allowed) known = known || shown.find(a) != std::string::npos;
        if (!known) unexpected.push_back(shown);
        ++boxes;
        backend.pushScript("Esc");
        return boxes < 100000;
    };
    auto restoreFrom = [&](const std::string& bytes) {
        WriteAll(desktopFile(), bytes);
        const bool replaced = app->restoreDesktop();
        // Drawn and idled as the loop would, whatever was restored.
        driver->runUntilIdle();
        return replaced;
    };

    int restored = 0;
    for (std::size_t cut = 0; cut < good.size(); ++cut) {
        // Half of the cuts are read with no database open, so that the name is opened too.
        if (cut % 2) DatabaseView::close();
        restoreFrom(good.substr(0, cut));
    }
    std::mt19937 rng(15);
    for (int i = 0; i < 3000; ++i) {
        std::string bad = good;
        const int flips = 1 + static_cast<int>(rng() % 3);
        for (int f = 0; f < flips; ++f) {
            char& c = bad[rng() % bad.size()];
            c = static_cast<char>(c ^ (1u << (rng() % 8)));
        }
        if (i % 4 == 0) DatabaseView::close();
        restored += restoreFrom(bad);
    }
    EXPECT_TRUE(unexpected.empty()) << unexpected.size() << " unexpected screens, the first:\n" << unexpected.front();
    EXPECT_GT(boxes, 0);
    EXPECT_GT(restored, 0);
    // The whole file still restores after all that.
    DatabaseView::close();
    restoreFrom(good);
    EXPECT_NE(DatabaseView::current(), nullptr);
    EXPECT_EQ(app->desktop->subviews().size(), 6u);
    app->starvedHook = driversHook;
}

// In a sticky folder and in a group's folder another user plants MIB2.DSK: first as a link to
// her private database, which her save of the desktop refuses to write through, saying so; then
// as a desktop file of his naming that database, which her restore opens only if she says yes
// to a question naming it, never offering to create it. Her own desktop file naming a database
// outside the folder asks the same; one naming a database in the folder opens it at once.
TEST_F(DesktopFile, InASharedFolderAPlantedDesktopFileIsNeitherWrittenThroughNorObeyedUnasked) {
    if (const std::string why = core::TwoUsers::unavailable(); !why.empty()) GTEST_SKIP() << why;
    // A real desktop file naming OTDEL.MIB, whose name is then put in place of the one it holds.
    openDepartment();
    command(cmSaveDesktop);
    const std::string good = ReadAll(desktopFile());
    DatabaseView::close();
    driver->runUntilIdle();
    const std::size_t nameAt = kDesktopFlagOffset + 1;
    auto naming = [&](const std::string& name) {
        const auto stored = static_cast<std::size_t>(static_cast<uint8_t>(good[nameAt]));
        return good.substr(0, nameAt) + static_cast<char>(name.size()) + name + good.substr(nameAt + 1 + stored);
    };
    for (auto kind : {core::TwoUsers::Folder::Sticky, core::TwoUsers::Folder::Group}) {
        SCOPED_TRACE(kind == core::TwoUsers::Folder::Sticky ? "a sticky folder" : "a group's folder");
        core::TwoUsers u(kind);
        const std::string secret = (u.home / "SECRET.MIB").string(), desk = (u.folder / "MIB2.DSK").string();
        std::string secretBytes;
        u.as(u.victim, [&] {
            MakeDatabase(secret, {"Секретов Сергей"_cp});
            ::chmod(secret.c_str(), 0600);
            MakeDatabase((u.folder / "HERE.MIB").string(), {"Здешний Иван"_cp});
        });
        secretBytes = ReadAll(secret);
        u.as(u.other, [&] { ASSERT_EQ(::symlink(secret.c_str(), desk.c_str()), 0); });
        u.as(u.victim, [&] {
            ASSERT_EQ(::chdir(u.folder.c_str()), 0);
            answer("стоит ссылка", "Enter");
            command(cmSaveDesktop);
            EXPECT_EQ(ReadAll(secret), secretBytes);
            EXPECT_TRUE(fs::is_symlink(desk));
            EXPECT_EQ(driver->stepsLeft(), 0u) << "the message came";
        });

        u.as(u.other, [&] {
            ASSERT_EQ(::unlink(desk.c_str()), 0);
            WriteAll(desk, naming(secret));
        });
        u.as(u.victim, [&] {
            ASSERT_EQ(::chdir(u.folder.c_str()), 0);
            answer("записан другим пользователем", "\"н\"");
            command(cmRestoreDesktop);
            EXPECT_EQ(DatabaseView::current(), nullptr) << "not opened without her yes";
            EXPECT_EQ(driver->stepsLeft(), 0u) << "the question came";
        });
        // A name of a file that is not there: an open error, never the question to make it.
        u.as(u.other, [&] {
            ASSERT_EQ(::unlink(desk.c_str()), 0);
            WriteAll(desk, naming((u.home / "NEW.MIB").string()));
        });
        u.as(u.victim, [&] {
            ASSERT_EQ(::chdir(u.folder.c_str()), 0);
            answer("записан другим пользователем", "Enter");
            answer("Ошибка открытия файла", "Enter");
            command(cmRestoreDesktop);
            EXPECT_FALSE(fs::exists(u.home / "NEW.MIB"));
            EXPECT_EQ(driver->stepsLeft(), 0u) << "the question and the error came";
        });
        EXPECT_EQ(ReadAll(secret), secretBytes);

        // Her own desktop file: outside the folder asks, inside it does not.
        u.as(u.other, [&] { ASSERT_EQ(::unlink(desk.c_str()), 0); });
        u.as(u.victim, [&] {
            ASSERT_EQ(::chdir(u.folder.c_str()), 0);
            WriteAll(desk, naming(secret));
            answer("вне своей папки", "Enter");  // "Да"
            command(cmRestoreDesktop);
            ASSERT_NE(DatabaseView::current(), nullptr);
            EXPECT_EQ(DatabaseView::current()->file()->fileName(), secret);
            DatabaseView::close();
            WriteAll(desk, naming("HERE.MIB"));
            command(cmRestoreDesktop);
            ASSERT_NE(DatabaseView::current(), nullptr);
            DatabaseView::close();
            driver->runUntilIdle();
            EXPECT_EQ(driver->stepsLeft(), 0u) << "one question, for the database outside";
        });
    }
}
