// The open database: the title row with its marks, the commands it enables, the hire dialog's
// normalisation and duplicate refusal, dismissal, saving with its failure, the close question's
// three answers, and the links of the windows that show the database.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <filesystem>

#include "core/asnobody.h"
#include "core/cp866.h"
#include "core/savefault.h"
#include "payroll/shell/payrollshell_test_support.h"
#include "payroll/shell/shellcommands.h"
#include "platform/terminal/rescue.h"
#include "platform/views/memory.h"

using namespace payroll;
using namespace payroll::testing;

namespace {

// A fixture object is made anew for each test, so no database is open when a test body starts.
struct DatabaseViewTest : ShellFixture {
    // Writes the database file again before opening it, so a test that calls this in a loop starts
    // from the given names and not from what an earlier pass saved. The result is null if the
    // application did not open the file.
    DatabaseView* open(std::initializer_list<std::string_view> names = {"Ivanov Ivan", "Petrov Petr"}) {
        MakeDatabase(path("OTDEL.MIB"), names);
        app->openDatabaseFile(path("OTDEL.MIB"));
        // The view and the title row are checked only after the pending events and drawing are
        // done.
        driver->runUntilIdle();
        return DatabaseView::current();
    }
    // Needs an open database and an index below its count, since neither pointer is checked. The
    // result is the stored cp866 bytes, not UTF-8.
    std::string nameAt(int i) { return DatabaseView::current()->file()->at(i)->fullName().str(); }
};

// A window of a kind for the link tests; counts what the register tells it.
class CountingWindow : public DatabaseWindow {
public:
    // The kind decides which link of the DatabaseView the window takes, so two windows made with
    // the same kind compete for one link.
    CountingWindow(TableKind k, DatabaseView* db) : DatabaseWindow(ui::Rect(0, 0, 30, 8), "t", k, db) {}
    // The base method is not called, so the window records the call without redrawing itself.
    void rowChanged(int index) override { lastRow = index, ++rowCalls; }
    void rowCountChanged(int count) override { lastCount = count; }
    void summariesChanged() override { ++summaryCalls; }
    // Refuses nothing but cmClose. Other commands must reach the base class, because its answer to
    // cmValid is what takes the link.
    bool valid(uint16_t command) override {
        if (command == ui::cmClose && refuseClose) return false;
        return DatabaseWindow::valid(command);
    }
    // -1 can be neither an index nor a count, so it means that the window was not told yet.
    int lastRow = -1, rowCalls = 0, lastCount = -1, summaryCalls = 0;
    bool refuseClose = false;
};

}  // namespace

TEST_F(DatabaseViewTest, TitleRowShowsTheNameAndTheMarksAtTheirColumns) {
    DatabaseView* db = open();
    ASSERT_NE(db, nullptr);
    EXPECT_EQ(db->getBounds(), ui::Rect(0, 0, 80, 1));
    int x, y;
    ASSERT_TRUE(backend.find("База: " + path("OTDEL.MIB"), x, y));
    // The label with its blank is 6 characters long, so it fills columns 7 to 12 and the name
    // starts at column 13, whose colour is checked below.
    EXPECT_EQ(x, 7);
    EXPECT_EQ(y, 0);
    EXPECT_EQ(backend.attr(7, 0), 0x80);  // "База:" between the tildes
    EXPECT_EQ(backend.attr(13, 0), 0x87);
    // Column 1 holds the mark of unsaved changes and column 4 the mark of stale summaries. Both
    // are blank after opening.
    EXPECT_EQ(backend.charAt(1, 0), ' ');
    EXPECT_EQ(backend.charAt(4, 0), ' ');

    // Recomputing one employee sets both marks at once: the file is changed and the summaries no
    // longer match it.
    db->recomputeRow(1);
    driver->runUntilIdle();
    EXPECT_EQ(backend.charAt(1, 0), '*');
    EXPECT_EQ(backend.charAt(4, 0), '?');
    EXPECT_EQ(backend.attr(1, 0), 0x87);

    // Computing the summaries clears the stale mark alone. The file still differs from the disk,
    // so the asterisk stays until the save.
    db->computeSummaries();
    driver->runUntilIdle();
    EXPECT_EQ(backend.charAt(4, 0), ' ');
    EXPECT_EQ(backend.charAt(1, 0), '*');

    driver->run("F2");  // the status line's save key reaches the view
    EXPECT_EQ(backend.charAt(1, 0), ' ');
    EXPECT_FALSE(db->file()->modified);

    // Writing the field directly draws nothing, so the view has to be redrawn by hand.
    db->activity = DatabaseView::acPrinting;
    db->drawView();
    driver->runUntilIdle();
    EXPECT_EQ(row(0).substr(row(0).find("Печать")), "Печать  ");
    // The word field is 8 columns wide at the right end: 80 - 8 = 72, and the six letters are
    // followed by two blanks. The -1 keeps an old x from passing when the word is not found.
    EXPECT_EQ(backend.find("Печать", x, y) ? x : -1, 72);
}

TEST_F(DatabaseViewTest, DatabaseCommandsLiveAsLongAsTheView) {
    const uint16_t dbCommands[] = {cmSaveBase,         cmStaffInfo,   cmResults,   cmTimesheet, cmAccrualSummary,
                                   cmDeductionSummary, cmPayrollFund, cmHeadcount, cmSickLeave};
    // The enabled commands are static state of ui::View, so they are checked before opening, while
    // open and after closing.
    for (uint16_t c : dbCommands) EXPECT_FALSE(ui::View::commandEnabled(c)) << c;
    open();
    for (uint16_t c : dbCommands) EXPECT_TRUE(ui::View::commandEnabled(c)) << c;
    // Nothing was changed, so the close asks no question and no answer is queued.
    driver->run("Alt+F4");
    EXPECT_EQ(DatabaseView::current(), nullptr);
    for (uint16_t c : dbCommands) EXPECT_FALSE(ui::View::commandEnabled(c)) << c;
    EXPECT_FALSE(backend.contains("База:"));
}

TEST_F(DatabaseViewTest, HireDialogNormalisesTheTypedName) {
    // The braces pass an empty list, which is not the same as leaving the argument out: the
    // default would put two employees in the file.
    open({});
    struct Case {
        std::string typed;   // UTF-8, as typed
        std::string stored;  // cp866
    };
    const Case cases[] = {
        // Each run of blanks, leading and trailing ones too, becomes one blank.
        {"  Ivanov   Ivan ", " Ivanov Ivan "},
        // С, о and р look like Latin letters and are stored as them.
        {"Сидоров  Семен", std::string("Cид"_cp) + std::string("opoв"_cp) + " Ce" + std::string("мeн"_cp)},
    };
    int n = 0;
    for (const Case& c : cases) {
        // The step is queued before the call because hireEmployee does not return until its dialog
        // is closed. It runs while the dialog waits for input.
        driver->then([&] {
            EXPECT_TRUE(backend.contains("Новый сотрудник"));
            EXPECT_TRUE(backend.contains("Имя сотрудника"));
            backend.pushText(c.typed);
            backend.pushScript("Enter");
        });
        DatabaseView::current()->hireEmployee();
        // The counter goes up once per case, so the new employee is at index n - 1 and has
        // personnel number n: index 0 has number 1, index 1 has number 2.
        ASSERT_EQ(DatabaseView::current()->file()->count(), ++n) << c.typed;
        EXPECT_EQ(nameAt(n - 1), c.stored);
        EXPECT_EQ(DatabaseView::current()->file()->at(n - 1)->personnelNo(), n);
    }
    EXPECT_TRUE(DatabaseView::current()->file()->modified);
}

TEST_F(DatabaseViewTest, HireWithCancelOrAnEmptyNameAddsNothing) {
    open({});
    DatabaseView* db = DatabaseView::current();
    // The typed name is dropped with Esc. The second dialog is accepted with nothing typed, and
    // both must leave the file unmodified.
    driver->thenType("\"Ivanov\" Esc");
    db->hireEmployee();
    driver->thenType("Enter");
    db->hireEmployee();
    EXPECT_EQ(db->file()->count(), 0);
    EXPECT_FALSE(db->file()->modified);

    // Blanks only pack to one blank, which is a name, once.
    db->hireByTypedName("   ");
    ASSERT_EQ(db->file()->count(), 1);
    EXPECT_EQ(nameAt(0), " ");
    // The single blank typed next equals the name stored just before, so it meets the duplicate
    // check and not the empty-name rule.
    answer("уже работает в этом отделе.", "Esc");
    db->hireByTypedName(" ");
    EXPECT_EQ(db->file()->count(), 1);
}

TEST_F(DatabaseViewTest, DuplicateNameIsRefusedWithItsMessage) {
    DatabaseView* db = open();
    // Cleared so that the check after the refused name can show that a refusal does not mark the
    // file changed.
    db->file()->modified = false;
    driver->then([&] {
        EXPECT_TRUE(backend.contains("Сотрудник Petrov Petr"));
        EXPECT_TRUE(backend.contains("уже работает в этом отделе."));
        EXPECT_TRUE(backend.contains("Ошибка"));
        backend.pushScript("Esc");
    });
    // The three blanks are packed to one before the comparison, which makes the name equal to the
    // second employee's.
    db->hireByTypedName("Petrov   Petr");
    EXPECT_EQ(db->file()->count(), 2);
    EXPECT_FALSE(db->file()->modified);
    // Zero steps left proves that the message did appear, since the checks inside the step run
    // only then.
    EXPECT_EQ(driver->stepsLeft(), 0u);
    // Another case is another name; a blank before or after is not.
    db->hireByTypedName("petrov petr");
    EXPECT_EQ(db->file()->count(), 3);
    // Blanks at the ends are kept when a name is stored but ignored when names are compared, so
    // both forms below are duplicates.
    answer("Сотрудник Petrov Petr", "Esc");
    db->hireByTypedName(" Petrov Petr");
    answer("Сотрудник Petrov Petr", "Esc");
    db->hireByTypedName("Petrov Petr ");
    EXPECT_EQ(db->file()->count(), 3);
    // The name in the message reads as typed, though it is stored with Latin look-alikes.
    answer("Сотрудник Пак Виктор Сергеевич", "Esc");
    // This first hire goes through and shows no message; the queued answer waits for the second
    // one. The count goes from 3 to 4 for the two calls.
    db->hireByTypedName("Пак Виктор Сергеевич"_cp);
    db->hireByTypedName("Пак Виктор Сергеевич "_cp);
    EXPECT_EQ(db->file()->count(), 4);
}

TEST_F(DatabaseViewTest, DismissAsksAndPersonnelNumbersAreNeverReused) {
    DatabaseView* db = open({"A", "B", "C", "D", "E"});
    // Inserted before the dismissals so that its link is set and it receives the new counts.
    CountingWindow* w = new CountingWindow(TableKind::Timesheet, db);
    ASSERT_NE(app->insertWindow(w), nullptr);
    // Esc at the question keeps the employee, so the count is still 5.
    answer("Вы действительно хотите уволить", "Esc");
    db->dismissEmployee(4);
    EXPECT_EQ(db->file()->count(), 5);
    answer("E  ?", "Enter");
    db->dismissEmployee(4);
    EXPECT_EQ(db->file()->count(), 4);
    EXPECT_EQ(w->lastCount, 4);
    EXPECT_TRUE(db->file()->modified);
    db->dismissEmployee(7);  // no employee there: nothing is asked
    EXPECT_EQ(driver->stepsLeft(), 0u);
    db->hireByTypedName("F");
    // A to E had numbers 1 to 5. F takes the index that E left, 4, but gets number 6 and not the
    // freed 5.
    EXPECT_EQ(db->file()->at(4)->personnelNo(), 6);
    EXPECT_EQ(w->lastCount, 5);
}

TEST_F(DatabaseViewTest, FailedSaveKeepsTheChangesAndSays) {
    DatabaseView* db = open();
    db->file()->modified = true;
    {
        // The fault lasts to the end of this block, so it covers the one save and is gone for what
        // follows.
        core::ScopedSaveFault full(core::SaveFault::Write);
        driver->then([&] {
            EXPECT_TRUE(backend.contains("Ошибка записи файла"));
            EXPECT_TRUE(backend.contains("Информация не сохранена."));
            EXPECT_TRUE(backend.contains("Запись"));  // the activity word while the message shows
            backend.pushScript("Esc");
        });
        db->saveDatabase();
    }
    EXPECT_TRUE(db->file()->modified);
    // The activity word is taken back on the failure path too, or the row would go on showing a
    // write.
    EXPECT_EQ(db->activity, DatabaseView::acNone);
    {
        // Memory running short in the save is the desk's out-of-memory message.
        core::ScopedSaveFault noMemory(core::SaveFault::Write, 0, ENOMEM);
        driver->then([&] {
            EXPECT_TRUE(backend.contains("Недостаточно свободной памяти"));
            EXPECT_FALSE(backend.contains("Ошибка записи файла"));
            backend.pushScript("Esc");
        });
        db->saveDatabase();
    }
    EXPECT_TRUE(db->file()->modified);
    // No fault is active and no answer is queued here, so this save has to succeed without a
    // message.
    db->saveDatabase();  // the status was reset: the next save goes through
    EXPECT_FALSE(db->file()->modified);
}

TEST_F(DatabaseViewTest, AFileThatCannotBeWrittenOpensReadOnlyAndRefusesTheSave) {
    MakeDatabase(path("RO.MIB"), {"Ivanov Ivan"});
    ::chmod(path("RO.MIB").c_str(), 0444);
    ::chmod(cwd.path().c_str(), 0755);
    // Permission bits do not stop root from writing, so the file must be opened under an ordinary
    // user for the read-only case to arise.
    core::RunAsNobody([&] {
        app->openDatabaseFile(path("RO.MIB"));
        driver->runUntilIdle();
        DatabaseView* db = DatabaseView::current();
        ASSERT_NE(db, nullptr);
        EXPECT_TRUE(db->file()->readOnly());
        EXPECT_TRUE(backend.contains("База: (только чтение) " + path("RO.MIB")));
        // A read-only file can still be edited in memory; the refusal comes at the save.
        db->hireByTypedName("Petrov");
        ASSERT_TRUE(db->file()->modified);
        // Set inside the step and checked after it, so it also stays false if the message never
        // appears.
        bool told = false;
        driver->then([&] {
            told = backend.contains("открыт только для чтения.") && backend.contains("Изменения остаются в памяти.");
            backend.pushScript("Esc");
        });
        driver->run("F2");
        EXPECT_TRUE(told);
        EXPECT_TRUE(db->file()->modified);
        EXPECT_EQ(db->file()->count(), 2);
        EXPECT_EQ(driver->stepsLeft(), 0u);
        // The changes go only when the user drops them.
        answer("Сохранить изменения", "\"н\"");
        // Asking valid settles the question about the changes but does not destroy the view.
        EXPECT_TRUE(db->valid(ui::cmClose));
    });
    // One employee on the disk shows that neither the hire nor the refused save reached the file.
    auto again = EmployeeFile::open(path("RO.MIB"), EmployeeFile::Access::ReadOnly);
    EXPECT_EQ(again->count(), 1);
}

TEST_F(DatabaseViewTest, ADatabaseAnotherDeskWritesIsOfferedForReadingOnly) {
    MakeDatabase(path("OTDEL.MIB"), {"Ivanov Ivan"});
    // Must stay alive through the whole test: while this object holds the file for writing, the
    // desk's own open finds it taken.
    auto writer = EmployeeFile::open(path("OTDEL.MIB"));  // the other desk
    ASSERT_EQ(writer->status(), core::IoStatus::Ok);
    ASSERT_FALSE(writer->readOnly());
    answer("уже открыт для записи", "\"н\"");  // "Нет": not opened
    app->openDatabaseFile(path("OTDEL.MIB"));
    driver->runUntilIdle();
    EXPECT_EQ(DatabaseView::current(), nullptr);
    answer("Открыть только для чтения ?", "Enter");
    app->openDatabaseFile(path("OTDEL.MIB"));
    driver->runUntilIdle();
    DatabaseView* db = DatabaseView::current();
    ASSERT_NE(db, nullptr);
    EXPECT_TRUE(db->file()->readOnly());
    EXPECT_TRUE(db->file()->heldElsewhere());
    EXPECT_TRUE(backend.contains("База: (только чтение) "));
    // The same file named again while it is open asks nothing.
    app->openDatabaseFile(path("OTDEL.MIB"));
    driver->runUntilIdle();
    EXPECT_EQ(DatabaseView::current(), db);
}

TEST_F(DatabaseViewTest, AHangUpLeavesTheChangedDatabaseInItsRescueCopyWhichTheNextOpenOffers) {
    DatabaseView* db = open();
    db->hireByTypedName("Sidorov");
    ASSERT_TRUE(db->file()->modified);
    const std::string name = path("OTDEL.MIB");
    // The child gets its own copy of the changed database and dies with it, while the parent keeps
    // its view and changes for the second half of the test.
    pid_t desk = ::fork();
    ASSERT_GE(desk, 0);
    if (desk == 0) {
        // Made in the child alone, so the test process keeps its own signal handling.
        term::RescueSignals rescue;
        ::kill(::getpid(), SIGTERM);
        // The exit after this is reached only if the loop survives the signal; the parent would
        // then see a normal exit and fail at WIFSIGNALED.
        driver->run("Esc");  // the loop's next fetch ends the desk
        ::_exit(1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(desk, &status, 0), desk);
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), SIGTERM);
    EXPECT_EQ(EmployeeFile::open(name, EmployeeFile::Access::ReadOnly)->count(), 2);  // untouched
    // The changes are in a second file beside the database, with ".save" added to its name: 3
    // employees there against 2 in the database.
    auto copy = EmployeeFile::open(name + ".save", EmployeeFile::Access::ReadOnly);
    ASSERT_EQ(copy->status(), core::IoStatus::Ok);
    ASSERT_EQ(copy->count(), 3);
    EXPECT_EQ(copy->at(2)->fullName().str(), "Sidorov");

    // This desk drops its changes and opens the database again: the copy is offered.
    answer("Сохранить изменения", "\"н\"");
    // The question comes from valid, so it is asked before close, which destroys the view.
    ASSERT_TRUE(db->valid(ui::cmClose));
    DatabaseView::close();
    answer("Найдена несохранённая копия файла", "Enter");
    app->openDatabaseFile(name);
    driver->runUntilIdle();
    db = DatabaseView::current();
    ASSERT_NE(db, nullptr);
    EXPECT_EQ(db->file()->count(), 3);
    // The employees taken from the copy are not in the database file yet, so it opens as changed.
    // The save below writes them and removes the copy.
    EXPECT_TRUE(db->file()->modified);
    EXPECT_EQ(backend.charAt(1, 0), '*');
    db->saveDatabase();
    EXPECT_FALSE(std::filesystem::exists(name + ".save"));
    EXPECT_EQ(EmployeeFile::open(name, EmployeeFile::Access::ReadOnly)->count(), 3);
}

TEST_F(DatabaseViewTest, CloseQuestionsThreeAnswers) {
    struct Case {
        const char* keys;
        bool closes;
        bool saved;
    };
    const Case cases[] = {
        {"Enter", true, true},   // "&Да": saved, then closed
        {"\"н\"", true, false},  // "&Нет": closed, changes dropped
        {"Esc", false, false},   // "Сброс": stays open
    };
    for (const Case& c : cases) {
        // The file is written anew with one employee, so the pass before, which saved two, does
        // not affect the count.
        DatabaseView* db = open({"Ivanov"});
        db->hireByTypedName("Novikov");
        answer("Вы изменяли информацию,", c.keys);
        driver->run("Alt+F4");
        EXPECT_EQ(DatabaseView::current() == nullptr, c.closes) << c.keys;
        // Closes the database that Esc left open and does nothing in the other cases. The file can
        // then be opened again to see what was saved.
        DatabaseView::close();
        auto f = EmployeeFile::open(path("OTDEL.MIB"));
        ASSERT_TRUE(f->streamOk());
        // One employee from the start and one hired make 2 if the changes were saved, else 1.
        EXPECT_EQ(f->count(), c.saved ? 2 : 1) << c.keys;
    }
}

TEST_F(DatabaseViewTest, QuitAsksTheSameAndStaysOnSbros) {
    DatabaseView* db = open();
    db->file()->modified = true;
    answer("Сохранить изменения", "Esc");
    driver->run("Alt+X");
    EXPECT_FALSE(driver->quit());
    answer("Сохранить изменения", "\"н\"");
    driver->run("Alt+X");
    EXPECT_TRUE(driver->quit());
}

TEST_F(DatabaseViewTest, LowMemoryStillAsksAboutTheChangesAndSaves) {
    DatabaseView* db = open({"Ivanov"});
    db->hireByTypedName("Novikov");
    // Begins after the database is open and changed, and lasts to the end of the test, so the
    // question and the save both run under it.
    ui::SimulatedShortage shortage;
    answer("Сохранить изменения", "Enter");  // "&Да"
    driver->run("Alt+X");
    EXPECT_TRUE(driver->quit());
    DatabaseView::close();
    auto f = EmployeeFile::open(path("OTDEL.MIB"));
    ASSERT_TRUE(f->streamOk());
    EXPECT_EQ(f->count(), 2);
}

TEST_F(DatabaseViewTest, WindowsTakeAndClearTheirLinks) {
    DatabaseView* db = open();
    auto* a = new CountingWindow(TableKind::Results, db);
    // The return value is the window itself if it was accepted and null if it was refused.
    ASSERT_EQ(app->insertWindow(a), a);
    EXPECT_EQ(db->resultsWindow, a);
    db->recomputeRow(1);
    EXPECT_EQ(a->lastRow, 1);
    // There are two employees, so index 9 is ignored and the call count stays at 1.
    db->recomputeRow(9);  // no such employee
    EXPECT_EQ(a->rowCalls, 1);

    // A second window of the kind replaces the first only if that one agrees to close.
    a->refuseClose = true;
    // The first window is asked to close and refuses, so the new one is turned away and the link
    // stays as it was.
    EXPECT_EQ(app->insertWindow(new CountingWindow(TableKind::Results, db)), nullptr);
    EXPECT_EQ(db->resultsWindow, a);
    a->refuseClose = false;
    // The first window now agrees to close, so its pointer must not be used from here on.
    auto* b = new CountingWindow(TableKind::Results, db);
    ASSERT_EQ(app->insertWindow(b), b);
    EXPECT_EQ(db->resultsWindow, b);

    auto* s = new CountingWindow(TableKind::SickLeave, db);
    app->insertWindow(s);
    db->computeSummaries();
    EXPECT_EQ(s->summaryCalls, 1);

    // An employee window that refuses to close keeps the database open.
    b->refuseClose = true;
    EXPECT_FALSE(db->valid(ui::cmClose));
    b->refuseClose = false;
    // Destroying a window has to null its link, or the database would go on notifying an object
    // that is gone.
    app->desktop->destroy(s);
    EXPECT_EQ(db->sickLeaveWindow, nullptr);

    // Unlike valid, this asks nothing, although recomputeRow left the file changed.
    DatabaseView::close();  // the windows go with the database
    EXPECT_EQ(app->desktop->firstThat([](ui::View* v) { return dynamic_cast<DatabaseWindow*>(v) != nullptr; }),
              nullptr);
}
