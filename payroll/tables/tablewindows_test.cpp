// The table windows: their layout, acceptance and links, hiring and dismissal from a window,
// the commands the grids enable, zooming to a wide terminal, and the summary window's frame,
// row list and buttons on a kind made for the test.
#include "payroll/tables/payrolltables_test_support.h"

#include "core/real6.h"
#include "payroll/data/periodtable.h"
#include "payroll/data/tablekinds.h"
#include "platform/controls/scrollbar.h"
#include "platform/views/button.h"

using namespace payroll;
using namespace payroll::testing;

namespace {

struct TableWindowTest : TablesFixture {
    // The pairs keep the order in which the window lists its subviews, and the tests compare whole
    // vectors, so a button made in another order fails them even when its place is right.
    std::vector<std::pair<std::string, ui::Rect>> buttons(const ui::Group& w) {
        std::vector<std::pair<std::string, ui::Rect>> out;
        for (ui::View* v : w.subviews())
            if (auto* b = dynamic_cast<ui::Button*>(v)) out.emplace_back(core::cp866::ToUtf8(b->title), b->getBounds());
        return out;
    }
    std::string rowOf(EmployeeTableWindow* w, int row) {
        return viewRow(*w->grid, w->grid->headerRows + row - w->grid->topItem);
    }
};

// A summary kind of five periods over the payroll fund's slice, as the summary windows are made.
class FivePeriodWindow : public SummaryWindow {
public:
    explicit FivePeriodWindow(DatabaseView* db)
        : SummaryWindow("Фонд заработной платы"_cp, TableKind::PayrollFund, db) {
        buildPanes();
    }
    std::unique_ptr<HeaderRoot> columnTree() const override { return payroll::BuildColumnTree(TableKind::PayrollFund); }
    DatabaseWindow** linkAddress() override { return &database->fundWindow; }
    // Rows outside 0 to 4 give null, as the base class asks of a row that does not exist. The
    // address starts at the fund slice inside the period's block, not at the block itself.
    uint8_t* rowAddress(int row) override {
        return row >= 0 && row < rowCount() ? database->file()->periodTable().block(row) + period::fund : nullptr;
    }
    // A fixed count keeps the tests independent of today's date and of the closed months, which
    // the default count follows.
    int rowCount() override { return 5; }
};

// This is not the opposite of Disabled: a list with some commands on and some off makes both
// return false, so each test has to state which state it expects.
bool Enabled(std::initializer_list<uint16_t> cmds) {
    for (uint16_t c : cmds)
        if (!ui::View::commandEnabled(c)) return false;
    return true;
}
bool Disabled(std::initializer_list<uint16_t> cmds) {
    for (uint16_t c : cmds)
        if (ui::View::commandEnabled(c)) return false;
    return true;
}

}  // namespace

TEST_F(TableWindowTest, LayoutOfTheTwoKinds) {
    openDatabase({"Ivanov"});
    auto* sheet = open<TimesheetWindow>();
    EXPECT_EQ(sheet->size, (ui::Point{70, 21}));
    // (80 - 70) / 2 gives column 5, and (22 - 21) / 2 rounds down to row 0.
    EXPECT_EQ(sheet->origin, (ui::Point{5, 0}));  // centred on the 80 × 22 desktop
    EXPECT_EQ(core::cp866::ToUtf8(sheet->title()), "Табель");
    EXPECT_EQ(sheet->number, 1);
    // Right and bottom edges are exclusive, so the list ends and the grid begins at column 23 with
    // no gap. The vertical bar at 69 lies in the last column of the 70-wide window.
    EXPECT_EQ(sheet->listPane->getBounds(), ui::Rect(1, 1, 23, 16));
    EXPECT_EQ(sheet->grid->getBounds(), ui::Rect(23, 1, 69, 16));
    EXPECT_EQ(sheet->grid->vScrollBar->getBounds(), ui::Rect(69, 1, 70, 16));
    EXPECT_EQ(sheet->grid->hScrollBar->getBounds(), ui::Rect(23, 16, 69, 17));
    EXPECT_EQ(sheet->listPane->hScrollBar->getBounds(), ui::Rect(1, 16, 22, 17));
    const std::vector<std::pair<std::string, ui::Rect>> employeeButtons = {
        {"&Принять", ui::Rect(1, 18, 13, 20)},
        {"&Уволить", ui::Rect(14, 18, 26, 20)},
        {"&Записать", ui::Rect(43, 18, 55, 20)},
        {"Печ&ать", ui::Rect(56, 18, 68, 20)},
        {"И&мпорт...", ui::Rect(27, 18, 41, 20)}};  // the timesheet's own, between them
    EXPECT_EQ(buttons(*sheet), employeeButtons);
    EXPECT_EQ(sheet->current(), sheet->listPane);
    EXPECT_TRUE(sheet->grid->editable);
    EXPECT_EQ(db().timesheetWindow, sheet);

    auto* fund = open<FivePeriodWindow>();
    // The timesheet is still open and holds number 1, so the lowest free number is 2.
    EXPECT_EQ(fund->number, 2);
    EXPECT_EQ(fund->grid->getBounds(), ui::Rect(23, 1, 69, 16));
    EXPECT_EQ(fund->listPane->getBounds(), ui::Rect(1, 1, 23, 16));
    // Here the horizontal bar begins under the list pane at column 1, where the timesheet's grid
    // bar begins at 23 to leave room for the list's own bar.
    EXPECT_EQ(fund->grid->hScrollBar->getBounds(), ui::Rect(1, 16, 69, 17));
    EXPECT_EQ(fund->listPane->vScrollBar, fund->grid->vScrollBar);  // one bar for both panes
    const std::vector<std::pair<std::string, ui::Rect>> summaryButtons = {{"&Расчет", ui::Rect(30, 18, 42, 20)},
                                                                          {"&Записать", ui::Rect(43, 18, 55, 20)},
                                                                          {"Печ&ать", ui::Rect(56, 18, 68, 20)}};
    EXPECT_EQ(buttons(*fund), summaryButtons);
    EXPECT_FALSE(fund->grid->editable);
    EXPECT_EQ(fund->current(), fund->listPane);
    EXPECT_EQ(db().fundWindow, fund);
}

TEST_F(TableWindowTest, ASecondWindowOfAKindReplacesTheFirstUnlessTheFirstRefusesToClose) {
    openDatabase({"Ivanov"});
    auto* first = open<TimesheetWindow>();
    // A cell the first cannot commit: it refuses to close, so the second is refused.
    first->grid->focus();
    // The text stays in the open editor, so the refusal comes from the attempt to close the
    // window, not from the typing.
    driver->run("\"x\"");
    EXPECT_EQ(app->insertWindow(new TimesheetWindow(&db())), nullptr);
    EXPECT_EQ(db().timesheetWindow, first);
    driver->run("Ctrl+U");
    auto* second = app->insertWindow(new TimesheetWindow(&db()));
    ASSERT_NE(second, nullptr);
    driver->runUntilIdle();
    EXPECT_EQ(db().timesheetWindow, second);
    // The link alone would not show a first window left behind on the desktop, so the sheets are
    // counted there as well.
    int sheets = 0;
    for (ui::View* v : app->desktop->subviews()) sheets += dynamic_cast<TimesheetWindow*>(v) != nullptr;
    EXPECT_EQ(sheets, 1);
    // Closed, it clears its link; without a database a window is refused.
    driver->run("Alt+F3");
    EXPECT_EQ(db().timesheetWindow, nullptr);
    EXPECT_EQ(app->insertWindow(new TimesheetWindow(nullptr)), nullptr);
}

TEST_F(TableWindowTest, HiringFromATableShowsZerosAndTheCardDefaults) {
    openDatabase({"Ivanov", "Petrov"});
    auto* info = open<StaffInfoWindow>();
    auto* sheet = open<TimesheetWindow>();
    // The existing employee gets a nonzero value, so the zeros expected in the new row cannot come
    // from copying this one.
    file().at(0)->setStoredByte(stored::calendarDays, 21);
    // Alt+Ins is a key of its own, not Alt+Esc of the commander.
    ASSERT_EQ(term::KeyCodeByName("Alt+Ins"), 0xA200);
    // The reply is set up before the key is sent, because the dialog opens and closes within the
    // run that follows.
    answer("Новый сотрудник", "\"Sidorov\" Enter");
    driver->run("Alt+Ins");
    // A fatal check, because the lines below read the employee at index 2.
    ASSERT_EQ(file().count(), 3);
    EXPECT_EQ(core::cp866::ToUtf8(file().at(2)->fullName().view()), "Sidorov");
    EXPECT_EQ(file().at(2)->personnelNo(), 3);
    EXPECT_TRUE(file().modified);
    // Both windows have the row; the one that hired shows it.
    EXPECT_EQ(info->grid->range, 3);
    EXPECT_EQ(sheet->grid->focused, 2);
    EXPECT_EQ(sheet->listPane->focused, 2);
    EXPECT_NE(viewRow(*sheet->listPane, sheet->listPane->headerRows + 2).find("Sidorov"), std::string::npos);
    // Comparing the position with 0 demands that the row begin with this text; finding it further
    // along would not pass.
    EXPECT_EQ(rowOf(sheet, 2).find("          0│     0│  0│     0│      0│"), 0u);
    // Both windows open centred with the same size, so the card window is brought to the front
    // before its row is read.
    info->select();
    driver->runUntilIdle();
    const std::string card = rowOf(info, 2);
    EXPECT_EQ(card.find("          3│  0│ Оклад│    0,00│    0,00│  0│"), 0u) << card;
    info->grid->focus();
    // The widths of the leaves before the wanted one add up to the horizontal position where it
    // starts, which is what moveTo takes beside the row. The walk ends only on a leaf with this
    // title, so the tree must have one.
    int bonus = 0;
    for (const ColumnNode* l = info->grid->tree()->firstLeaf(); l->title() != "Премия"_cp; l = l->nextLeaf())
        bonus += l->width();
    ASSERT_TRUE(info->grid->moveTo(2, bonus));
    EXPECT_EQ(core::cp866::ToUtf8(info->grid->editText()), " Есть ");
    // The button does the same; "Сброс" hires nobody.
    answer("Новый сотрудник", "Esc");
    app->putEvent(ui::Event::command(cmHireEmployee));
    driver->runUntilIdle();
    EXPECT_EQ(file().count(), 3);
}

TEST_F(TableWindowTest, TheLastCardColumnsOfANewEmployeeSayNo) {
    openDatabase({"Ivanov"});
    auto* info = open<StaffInfoWindow>();
    info->grid->focus();
    driver->run("End");
    const std::string row = rowOf(info, 0);
    // End has scrolled the grid sideways, so the text is looked for anywhere in the row and not at
    // its start.
    EXPECT_NE(row.find(" Нет│ Нет│    0,00│"), std::string::npos) << row;
}

TEST_F(TableWindowTest, DismissalAsksWithTheNameAndOnlyYesRemoves) {
    openDatabase({"Ivanov", "Petrov", "Sidorov"});
    auto* info = open<StaffInfoWindow>();
    auto* results = open<ResultsWindow>();
    // Down moves from Ivanov to Petrov, the employee whom the questions below name.
    driver->run("Down");
    answer("Petrov  ?", "\"н\"");
    driver->run("Alt+Del");
    EXPECT_EQ(file().count(), 3);
    // The flag is checked after a refusal to show that opening the windows, moving and asking
    // leave the file unmodified.
    EXPECT_FALSE(file().modified);
    answer("Вы действительно хотите уволить", "Esc");
    app->putEvent(ui::Event::command(cmDismissEmployee));
    driver->runUntilIdle();
    EXPECT_EQ(file().count(), 3);
    answer("Petrov  ?", "\"д\"");
    driver->run("Alt+Del");
    ASSERT_EQ(file().count(), 2);
    EXPECT_EQ(core::cp866::ToUtf8(file().at(1)->fullName().view()), "Sidorov");
    EXPECT_TRUE(file().modified);
    // One window is checked by its grid and the other by its list, so the removal has to reach
    // both windows and both sorts of pane.
    EXPECT_EQ(info->grid->range, 2);
    EXPECT_EQ(results->listPane->range, 2);
    EXPECT_NE(viewRow(*results->listPane, results->listPane->headerRows + 1).find("Sidorov"), std::string::npos);
}

TEST_F(TableWindowTest, TheGridsEnableTheirCommandsWhenTheyGetTheFocus) {
    openDatabase({});
    auto* sheet = open<TimesheetWindow>();
    sheet->grid->focus();
    EXPECT_TRUE(Disabled({17, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29}));  // no rows
    // The commands are set when the grid gains the focus, so the focus must leave it first for the
    // second focus() to count.
    sheet->listPane->focus();
    HireByName(file(), "Ivanov");
    // HireByName changes the file directly, so the open windows learn of the new row only through
    // this call.
    db().refreshRows();
    sheet->grid->focus();
    EXPECT_TRUE(Enabled({17, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29}));
    auto* fund = open<FivePeriodWindow>();
    fund->grid->focus();
    // Of the eleven commands the timesheet grid enabled, a grid that takes no edits keeps these
    // three, and the other eight must be switched off again.
    EXPECT_TRUE(Enabled({21, 25, 29}));
    EXPECT_TRUE(Disabled({17, 20, 22, 23, 24, 26, 27, 28}));
}

TEST_F(TableWindowTest, ASummaryWindowShowsItsPeriodsAndTakesNoEdits) {
    openDatabase({"Ivanov"});
    PeriodTable& t = file().periodTable();
    core::Real6::from(1234.5L)->toBytes(t.block(1) + period::fund);
    auto* fund = open<FivePeriodWindow>();
    const TablePane& list = *fund->listPane;
    ASSERT_EQ(list.headerRows, 4);
    EXPECT_EQ(viewRow(list, 1), "│     По месяцам     ║");
    EXPECT_EQ(viewRow(list, 4), "│Январь              ║");
    EXPECT_EQ(viewRow(list, 7), "│<<<<<<1 КВАРТАЛ>>>>>║");
    EXPECT_EQ(viewRow(list, 9), "└────────────────────╨");
    EXPECT_EQ(fund->grid->range, 5);
    EXPECT_EQ(viewRow(*fund->grid, 5).find(" 1234,50│"), 0u);
    const auto before = t.bytes;
    // The flag is set by hand so that the Enter below has something to clear.
    db().summariesStale = true;
    driver->run("Right Down \"5\" Space Backspace Ctrl+Del Shift+Ins Up");
    EXPECT_EQ(t.bytes, before);
    EXPECT_FALSE(file().modified);
    // Enter presses "&Расчет", the default button: the summaries are fresh again.
    driver->run("Enter");
    EXPECT_FALSE(db().summariesStale);
    // The bytes compared include the amount stored by hand above, so recalculating must leave it
    // in place.
    EXPECT_EQ(t.bytes, before);
}

TEST_F(TableWindowTest, AZoomedTableFillsAWideTerminalAndFollowsIt) {
    makeApp(200, 50);
    openDatabase({"Ivanov"});
    auto* w = open<ResultsWindow>();
    driver->run("F5");
    // The desktop is three lines shorter than the terminal: 50 gives 47 here, and 60 gives 57
    // after the resize.
    EXPECT_EQ(w->getBounds(), ui::Rect(0, 0, 200, 47));
    GridView& g = *w->grid;
    // The list pane ends at column 23 and the scroll bar takes one column, which leaves 176 for
    // the grid.
    EXPECT_EQ(g.size.x, 200 - 23 - 1);
    // The results table is wider than the grid: its last column holds a table character.
    ASSERT_GT(g.tree()->width(), g.size.x);
    // The last column is checked on a header line and on the first data row, because a grid that
    // grew without drawing its new part would pass the size check alone.
    const ui::Point end = g.makeGlobal({g.size.x - 1, 0});
    EXPECT_NE(backend->charAt(end.x, end.y), ' ');
    const ui::Point row = g.makeGlobal({g.size.x - 1, g.headerRows});
    EXPECT_NE(backend->charAt(row.x, row.y), ' ');
    // The grid starts one line below the top and ends five above the bottom, the same margins as
    // in the 21-line window, so 41 lines are left for header and data.
    EXPECT_EQ(g.dataRows(), 47 - 5 - 1 - g.headerRows);

    backend->pushResize(230, 60);
    driver->runUntilIdle();
    EXPECT_EQ(w->getBounds(), ui::Rect(0, 0, 230, 57));
    EXPECT_EQ(g.size.x, 230 - 23 - 1);
    // Through a terminal smaller than a window can be, and back: still zoomed.
    backend->pushResize(12, 6);
    driver->runUntilIdle();
    backend->pushResize(230, 60);
    driver->runUntilIdle();
    EXPECT_EQ(w->getBounds(), ui::Rect(0, 0, 230, 57));
    EXPECT_EQ(g.size.x, 230 - 23 - 1);
    driver->run("F5");
    // The size from before the zoom has to survive the resizes in between, the 12 × 6 one
    // included.
    EXPECT_EQ(w->size, (ui::Point{70, 21}));
    // Not zoomed, the window keeps its size when the terminal grows again.
    backend->pushResize(240, 60);
    driver->runUntilIdle();
    EXPECT_EQ(w->size, (ui::Point{70, 21}));
}
