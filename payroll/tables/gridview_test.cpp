// The grid and the list panes in the employee windows: drawing (header, closing line, frames),
// moving (separators stepped over, the focus passed at the ends, rows coupled between the
// panes, the mouse), editing a cell (the keys and commands, the commit with its refusal and the
// status notice, centred kinds stepped by Space) and editing names.
#include "payroll/tables/payrolltables_test_support.h"

#include "core/cyrillic.h"
#include "core/real6.h"
#include "payroll/tables/statusnotice.h"
#include "platform/views/button.h"

using namespace payroll;
using namespace payroll::testing;

namespace {

struct GridTest : TablesFixture {
    // The first table column of the leaf with this title (outer blanks aside).
    static int columnOf(const GridView& g, std::string_view title) {
        int x = 0;
        for (const ColumnNode* l = g.tree()->firstLeaf(); l; x += l->width(), l = l->nextLeaf()) {
            core::ShortString t(l->title());
            core::TrimBlanks(t);
            if (core::cp866::ToUtf8(t.view()) == title) return x;
        }
        ADD_FAILURE() << "no column " << title;
        return 0;
    }
    // Puts the focus into the grid on a row and the first column of a leaf.
    void toCell(EmployeeTableWindow* w, int row, std::string_view title) {
        w->grid->focus();
        ASSERT_TRUE(w->grid->moveTo(row, columnOf(*w->grid, title)));
        driver->runUntilIdle();
    }
    std::string edit(const GridView& g) const { return core::cp866::ToUtf8(g.editText()); }
    long double real(int employee, std::size_t off) { return file().at(employee)->storedReal(off); }
};

}  // namespace

TEST_F(GridTest, AnEmptyTimesheetDrawsItsSixHeaderRowsAndTheClosingLine) {
    openDatabase({});
    auto* w = open<TimesheetWindow>();
    GridView& g = *w->grid;
    ASSERT_EQ(g.headerRows, 6);
    EXPECT_EQ(w->listPane->headerRows, 6);
    const std::string rows[] = {
        "───────────┬──────┬──────────────────┬────┬──", " Табельный │По кал│    Отработано    │Поле│  ",
        "   номер   │ендарю├──────────┬───────┤вое ├──", "           │      │Повременно│Сдельно│дово│ О",
        "           │      ├───┬──────┤   Дни │льст│  ", "           │      │Дни│ Часы │       │ вие│  ",
        "───────────┴──────┴───┴──────┴───────┴────┴──",  // the closing line in the first data row
        "                                             ",
    };
    for (int y = 0; y < 8; ++y) EXPECT_EQ(viewRow(g, y).substr(0, rows[y].size()), rows[y]) << "row " << y;
    // The list pane's frame on the same rows, its title in the middle of the header.
    const ui::View& list = *w->listPane;
    EXPECT_EQ(viewRow(list, 0), "┌────────────────────╥");
    EXPECT_EQ(viewRow(list, 2), "│Фамилия Имя Отчество║");
    EXPECT_EQ(viewRow(list, 1), "│                    ║");
    EXPECT_EQ(viewRow(list, 5), "├────────────────────╢");
    EXPECT_EQ(viewRow(list, 6), "└────────────────────╨");
}

TEST_F(GridTest, HeaderTitlesOverTheCursorAreHighlighted) {
    openDatabase({"Ivanov"});
    auto* w = open<TimesheetWindow>();
    toCell(w, 0, "Часы");
    const GridView& g = *w->grid;
    const ui::Point at = g.makeGlobal({columnOf(g, "Часы") + 2, 5});    // in " Часы "
    const ui::Point group = g.makeGlobal({columnOf(g, "Дни") + 3, 3});  // "Повременно"
    const ui::Point other = g.makeGlobal({columnOf(g, "Дни") + 1, 5});  // "Дни"
    EXPECT_NE(backend->attr(at.x, at.y), backend->attr(other.x, other.y));
    EXPECT_EQ(backend->attr(at.x, at.y), backend->attr(group.x, group.y));
}

TEST_F(GridTest, LettersInAMoneyCellKeepTheCursorOnTheFirstLetterAndCtrlURestores) {
    openDatabase({"Ivanov", "Petrov"});
    file().at(0)->setStoredReal(stored::rateStart, *core::Real6::from(100));
    auto* w = open<StaffInfoWindow>();
    toCell(w, 0, "Начало");
    GridView& g = *w->grid;
    const int start = columnOf(g, "Начало");
    EXPECT_EQ(edit(g), "  100,00");
    driver->run("\"12ab\" Down");
    EXPECT_EQ(g.focused, 0);
    EXPECT_EQ(g.tableColumn(), start + 2);  // on the "a"
    EXPECT_EQ(edit(g), "12ab    ");
    EXPECT_TRUE(g.cellChanged());
    EXPECT_EQ(real(0, stored::rateStart), 100);
    EXPECT_NE(StatusNotice().find("Начало"_cp), std::string::npos);
    EXPECT_NE(StatusNotice().find("сумма"_cp), std::string::npos);
    // A changed cell shows the triangle in its separator.
    const ui::Point sep = g.makeGlobal({start - g.horizontalOffset() + 8, g.headerRows});
    EXPECT_EQ(backend->charAt(sep.x, sep.y), 0x11);
    // The refusal also holds the focus and the window.
    driver->run("Tab");
    EXPECT_EQ(w->current(), &g);
    EXPECT_FALSE(w->valid(ui::cmClose));

    driver->run("Ctrl+U");
    EXPECT_TRUE(StatusNotice().empty());
    EXPECT_EQ(edit(g), "  100,00");
    EXPECT_FALSE(g.cellChanged());
    // The position counts in the text without its blanks: the letter after the blanks.
    toCell(w, 0, "Начало");
    driver->run("Right Right Right \"x\" Down");
    EXPECT_EQ(edit(g), "  1x00,0");
    EXPECT_EQ(g.tableColumn(), start + 3);
    driver->run("Ctrl+U Down");
    EXPECT_EQ(g.focused, 1);
    EXPECT_EQ(real(0, stored::rateStart), 100);
}

TEST_F(GridTest, TypingOverACellJustReachedReplacesItAndAnEditingKeyFirstEditsInPlace) {
    openDatabase({"Ivanov", "Petrov"});
    auto* w = open<StaffInfoWindow>();
    GridView& g = *w->grid;
    struct Case {
        const char* keys;  // on the first employee's "Начало", which shows "  232,00"
        long double stored;
    } cases[] = {
        {"\"200\" Down", 200},
        // In overwrite mode too, the cell just reached starts anew.
        {"Ins Down Up \"200\" Down", 200},
        {"Right Right Right Left \"1\" Down", 1232},  // in place: "  1232,0"
        {"Right Right Del \"3\" Down", 332},
        {"Backspace End Home \"5\" Down", 232},  // Home walks into another cell
        {"Del \"7\" Down", 7232},                // "  232,00" less a blank, then 7 before it
        {"\"9\" Ctrl+U \"45\" Down", 45},        // restored as found: typing replaces again
    };
    for (const Case& c : cases) {
        file().at(0)->setStoredReal(stored::rateStart, *core::Real6::from(232));
        toCell(w, 0, "Начало");
        ASSERT_EQ(edit(g), "  232,00");
        EXPECT_TRUE(g.cellJustReached());
        driver->run(c.keys);
        EXPECT_EQ(real(0, stored::rateStart), c.stored) << c.keys;
        if (g.getState(ui::sfCursorIns)) driver->run("Ins");
    }
    // The cursor on a refused character mends it there.
    toCell(w, 0, "Начало");
    driver->run("\"2x0\" Down Del \"5\" Down");
    EXPECT_EQ(real(0, stored::rateStart), 250);
}

TEST_F(GridTest, AWholeNumberOutsideItsCellIsRefusedWithTheRange) {
    openDatabase({"Ivanov", "Petrov"});
    file().at(0)->setStoredByte(stored::category, 2);
    auto* info = open<StaffInfoWindow>();
    struct Case {
        EmployeeTableWindow* window;
        const char* column;
        const char* typed;
        const char* range;
        int cursor;  // on the digit that leaves the range
    } cases[] = {
        {info, "Кат", "300", "только число от 0 до 255", 2},
        {nullptr, "Часы", "70000", "только число от -32768 до 32767", 4},
    };
    cases[1].window = open<TimesheetWindow>();
    for (const Case& c : cases) {
        c.window->select();
        toCell(c.window, 0, c.column);
        GridView& g = *c.window->grid;
        const std::string before = edit(g);
        driver->run(std::string("\"") + c.typed + "\" Down");
        EXPECT_TRUE(g.cellChanged()) << c.column;
        EXPECT_EQ(g.tableColumn() - g.leafStart(), c.cursor) << c.column;
        EXPECT_NE(StatusNotice().find(core::cp866::FromUtf8(c.range)), std::string::npos)
            << core::cp866::ToUtf8(StatusNotice());
        EXPECT_EQ(g.focused, 0);
        driver->run("Ctrl+U");
        EXPECT_EQ(edit(g), before) << "the row keeps its value";
    }
    EXPECT_EQ(file().at(0)->storedByte(stored::category), 2);
}

TEST_F(GridTest, TypedAmountIsStoredRecomputedEverywhereAndTheCursorMovesDown) {
    openDatabase({"Ivanov", "Petrov"});
    auto* results = open<ResultsWindow>();
    auto* w = open<StaffInfoWindow>();
    EXPECT_FALSE(file().modified);
    toCell(w, 0, "Новое");
    driver->run("Ctrl+Del \"12,5\"");
    EXPECT_EQ(edit(*w->grid), "12,5    ");
    driver->run("Down");
    EXPECT_EQ(real(0, stored::rateNew), 12.5L);
    EXPECT_EQ(w->grid->focused, 1);
    EXPECT_EQ(edit(*w->grid), "    0,00");
    // The employee was computed: the salary is ten units of the new rate, in the results window.
    EXPECT_EQ(file().at(0)->resultReal(results::salary), 125);
    results->select();
    driver->runUntilIdle();
    const GridView& r = *results->grid;
    const ui::Point salary = r.makeGlobal({columnOf(r, "Оклад") - r.horizontalOffset(), r.headerRows});
    EXPECT_EQ(core::cp866::ToUtf8(cells(salary.x, salary.y, 8)), "  125,00");
    EXPECT_EQ(backend->charAt(1, 0), '*');
    EXPECT_EQ(backend->charAt(4, 0), '?');
}

TEST_F(GridTest, ACellTypedOnTheLastRowIsTakenWhenAnotherWindowComesToTheFront) {
    openDatabase({"Ivanov"});
    file().at(0)->setStoredReal(stored::rateNew, *core::Real6::from(100));
    auto* results = open<ResultsWindow>();
    auto* w = open<StaffInfoWindow>();
    toCell(w, 0, "Новое");
    // Down on the last row leaves nothing, so the text is still the cell's.
    driver->run("Ctrl+Del \"12,5\" Down");
    EXPECT_TRUE(w->grid->cellChanged());
    results->select();
    driver->runUntilIdle();
    EXPECT_FALSE(w->grid->cellChanged());
    EXPECT_EQ(real(0, stored::rateNew), 12.5L);
    EXPECT_EQ(file().at(0)->resultReal(results::salary), 125);
    EXPECT_TRUE(file().modified);
    // A refused text stays where it was typed, the cursor on its error.
    w->select();
    driver->runUntilIdle();
    driver->run("Ctrl+Del \"7x\"");
    results->select();
    driver->runUntilIdle();
    EXPECT_TRUE(w->grid->cellChanged());
    EXPECT_EQ(real(0, stored::rateNew), 12.5L);
    EXPECT_NE(StatusNotice().find("Новое"_cp), std::string::npos);
    w->select();
    driver->run("Ctrl+U");
}

TEST_F(GridTest, SpaceStepsTheBonusBothWaysAndCtrlUPutsTheRowBack) {
    openDatabase({"Ivanov"});
    auto* w = open<StaffInfoWindow>();
    toCell(w, 0, "Премия");
    GridView& g = *w->grid;
    EXPECT_EQ(edit(g), " Есть ");
    const char* forward[] = {"  Нет ", " Перев", "Уволен", " Есть "};
    for (const char* want : forward) {
        driver->run("Space");
        EXPECT_EQ(edit(g), want);
    }
    driver->run("Shift+Space");
    EXPECT_EQ(edit(g), "Уволен");
    EXPECT_EQ(file().at(0)->storedByte(stored::bonusState), kBonusDismissed);
    // Letters are not taken, and do not press "&Уволить" either.
    driver->run("\"у\"");
    EXPECT_EQ(edit(g), "Уволен");
    EXPECT_EQ(file().count(), 1);
    driver->run("Ctrl+U");
    EXPECT_EQ(edit(g), " Есть ");
    EXPECT_EQ(file().at(0)->storedByte(stored::bonusState), kBonusYes);
    EXPECT_FALSE(g.cellChanged());
    // A step that is left recomputes the employee.
    driver->run("Space End");
    EXPECT_EQ(file().at(0)->storedByte(stored::bonusState), kBonusNo);
    EXPECT_TRUE(file().modified);
}

TEST_F(GridTest, EditingKeysAndCommands) {
    openDatabase({"Ivanov"});
    file().at(0)->setStoredByte(stored::calendarDays, 7);
    auto* w = open<TimesheetWindow>();
    GridView& g = *w->grid;
    struct Case {
        const char* keys;  // typed on the cell, the cursor on its first column
        uint16_t command;  // or sent
        const char* edit;
        int cursor;  // the cursor's place in the cell afterwards
    } cases[] = {
        {"\"1\"", 0, "1     ", 1},
        {"Ins \"34\"", 0, "34   7", 2},
        {"Del", 0, "    7 ", 0},
        {"Right Right Right Right Right Backspace", 0, "    7 ", 4},
        {"Ctrl+Backspace", 0, "7     ", 0},
        {"Ctrl+Del", 0, "      ", 0},
        // The clipboard takes the text without its outer blanks.
        {"Shift+Del Shift+Ins", 0, "7     ", 0},
        {"Ctrl+Ins Ctrl+Del Shift+Ins", 0, "7     ", 0},
        // Typing stays in the cell: past its last character the text moves left while it has
        // a leading blank, and a full cell takes no more keys; no typed digit is lost or turned.
        {"\"12345678\"", 0, "123456", 6},
        {"Right Right Right Right Right Ctrl+Del \"123\"", 0, "   123", 6},
        {"", cmClearCell, "      ", 0},
        {"", cmCutCell, "      ", 0},
        {"Ctrl+Del", cmUndoCell, "     7", 0},
    };
    for (const Case& c : cases) {
        toCell(w, 0, "По календарю");
        if (g.getState(ui::sfCursorIns)) driver->run("Ins");
        driver->run(c.keys);
        if (c.command) {
            app->putEvent(ui::Event::command(c.command));
            driver->runUntilIdle();
        }
        EXPECT_EQ(edit(g), c.edit) << c.keys << " " << c.command;
        EXPECT_EQ(g.tableColumn() - g.leafStart(), c.cursor) << c.keys << " " << c.command;
        EXPECT_EQ(g.cellChanged(), g.editText() != g.entryText());
        driver->run("Ctrl+U");
    }
    // Cut and paste go through the one clipboard of every grid.
    toCell(w, 0, "По календарю");
    app->putEvent(ui::Event::command(cmCopyCell));
    driver->runUntilIdle();
    EXPECT_EQ(core::cp866::ToUtf8(GridView::clipboard()), "7");
    auto* info = open<StaffInfoWindow>();
    toCell(info, 0, "Кат");
    driver->run("Shift+Ins");
    EXPECT_EQ(edit(*info->grid), "7  ");
    driver->run("Ctrl+U");
}

TEST_F(GridTest, SeparatorsAreSteppedOverAndTheFocusLeavesAtTheEnds) {
    openDatabase({"Ivanov"});
    auto* w = open<TimesheetWindow>();
    GridView& g = *w->grid;
    EXPECT_EQ(w->current(), w->listPane);
    driver->run("Right");  // from the name list into the grid
    ASSERT_EQ(w->current(), &g);
    EXPECT_EQ(g.tableColumn(), 0);
    driver->run("Left");
    EXPECT_EQ(w->current(), w->listPane);
    driver->run("Right");
    for (int i = 0; i < 10; ++i) driver->run("Right");
    EXPECT_EQ(g.tableColumn(), 10);  // the last character of the personnel number
    driver->run("Right");
    EXPECT_EQ(g.tableColumn(), 12);  // over the separator, into "По календарю"
    driver->run("Left");
    EXPECT_EQ(g.tableColumn(), 10);
    driver->run("Ctrl+Right");
    EXPECT_EQ(g.tableColumn(), 12);
    driver->run("End");
    EXPECT_EQ(g.tableColumn(), g.tree()->width() - 2);
    EXPECT_EQ(g.horizontalOffset(), g.tree()->width() - g.size.x);  // the right end is in view
    driver->run("Right");
    auto* next = dynamic_cast<ui::Button*>(w->current());
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->title, "&Принять"_cp);
    driver->run("Shift+Tab");
    EXPECT_EQ(w->current(), &g);
    driver->run("Home");
    EXPECT_EQ(g.tableColumn(), 0);
    EXPECT_EQ(g.horizontalOffset(), 0);
}

TEST_F(GridTest, TheListAndTheGridFocusTheSameRowBothWays) {
    std::vector<std::string> names;
    for (int i = 0; i < 40; ++i) names.push_back("Employee " + std::to_string(i));
    openDatabase({});
    for (const auto& n : names) HireByName(file(), n);
    auto* w = open<TimesheetWindow>();
    GridView& g = *w->grid;
    ASSERT_EQ(g.range, 40);
    driver->run("Down Down Down");
    EXPECT_EQ(w->listPane->focused, 3);
    EXPECT_EQ(g.focused, 3);
    driver->run("Right PgDn PgDn");
    EXPECT_EQ(g.focused, 3 + 2 * g.dataRows());
    EXPECT_EQ(w->listPane->focused, g.focused);
    EXPECT_EQ(w->listPane->topItem, g.topItem);
    driver->run("Ctrl+PgDn");
    EXPECT_EQ(w->listPane->focused, 39);
    EXPECT_EQ(w->listPane->topItem, g.topItem);
    // The last row's name is on the screen beside its cells.
    EXPECT_NE(viewRow(*w->listPane, g.headerRows + 39 - g.topItem).find("Employee 39"), std::string::npos);
    driver->run("Ctrl+PgUp");
    EXPECT_EQ(w->listPane->focused, 0);
}

TEST_F(GridTest, AClickMovesToTheCellAndTheWheelScrolls) {
    openDatabase({"A", "B", "C", "D", "E", "F"});
    auto* w = open<TimesheetWindow>();
    GridView& g = *w->grid;
    const ui::Point cell = g.makeGlobal({columnOf(g, "Часы") + 3, g.headerRows + 2});
    backend->pushClick(cell.x, cell.y);
    driver->runUntilIdle();
    EXPECT_EQ(w->current(), &g);
    EXPECT_EQ(g.focused, 2);
    EXPECT_EQ(core::cp866::ToUtf8(g.currentLeaf()->title()), "Часы");
    EXPECT_EQ(w->listPane->focused, 2);
    // Reached by the click, typing replaces the cell; a second click inside it edits in place.
    EXPECT_TRUE(g.cellJustReached());
    backend->pushClick(cell.x, cell.y);
    driver->runUntilIdle();
    EXPECT_FALSE(g.cellJustReached());
    EXPECT_EQ(g.tableColumn() - g.leafStart(), 3);
    term::MouseInput wheel;
    wheel.kind = term::MouseInput::WheelDown;
    wheel.x = cell.x;
    wheel.y = cell.y;
    backend->pushMouse(wheel);
    driver->runUntilIdle();
    EXPECT_EQ(g.focused, 5);
    // A click on a name moves both panes there.
    const ui::Point name = w->listPane->makeGlobal({3, w->listPane->headerRows + 1});
    backend->pushClick(name.x, name.y);
    driver->runUntilIdle();
    EXPECT_EQ(w->current(), w->listPane);
    EXPECT_EQ(g.focused, 1);
}

TEST_F(GridTest, ANameEditedInTheInformationWindowShowsInTheOtherTwoAndSetsTheMark) {
    makeApp(80, 70);
    openDatabase({"Ivanov", "Petrov"});
    auto* sheet = open<TimesheetWindow>();
    auto* results = open<ResultsWindow>();
    auto* info = open<StaffInfoWindow>();
    // Three windows one under the other, so that all their names are on the screen.
    sheet->moveTo(0, 0);
    results->moveTo(0, 21);
    info->moveTo(0, 42);
    info->select();
    driver->runUntilIdle();
    ASSERT_EQ(info->current(), info->listPane);
    driver->run("End \" Jr\"");
    EXPECT_EQ(core::cp866::ToUtf8(file().at(0)->fullName().view()), "Ivanov Jr");
    // The text cursor stands after the name.
    const ui::Point after = info->listPane->makeGlobal({1 + 9, info->listPane->headerRows});
    EXPECT_EQ(backend->cursorX(), after.x);
    EXPECT_EQ(backend->cursorY(), after.y);
    for (EmployeeTableWindow* w : {static_cast<EmployeeTableWindow*>(sheet), static_cast<EmployeeTableWindow*>(results),
                                   static_cast<EmployeeTableWindow*>(info)})
        EXPECT_EQ(viewRow(*w->listPane, w->listPane->headerRows), "│Ivanov Jr           ║") << w->title();
    EXPECT_EQ(backend->charAt(1, 0), '*');
    driver->run("Ctrl+U");
    EXPECT_EQ(viewRow(*sheet->listPane, sheet->listPane->headerRows), "│Ivanov              ║");
    // The editing keys of the name: Home, overwrite, Del, Backspace.
    driver->run("Home Ins \"J\" Del End Backspace");
    EXPECT_EQ(core::cp866::ToUtf8(file().at(0)->fullName().view()), "Jano");
    EXPECT_EQ(info->nameList()->cursorColumn(), 4);
    // Esc is a key, never a character of the name.
    driver->run("Esc");
    EXPECT_EQ(core::cp866::ToUtf8(file().at(0)->fullName().view()), "Jano");
}

TEST_F(GridTest, NamesStoredWithLatinLookAlikesReadAsRussianOnTheScreen) {
    // Hired as typed: "Орлов Сергей" is stored "Opлoв Cepгeй", the look-alikes Latin; a Latin
    // word and a word with a Latin letter that has no look-alike stay as they are.
    openDatabase({"Орлов Сергей"_cp, "Petrov Petr", "Sмирнов"_cp});
    ASSERT_EQ(file().at(0)->fullName().view(), "Opлoв Cepгeй"_cp);
    auto* sheet = open<TimesheetWindow>();
    auto* info = open<StaffInfoWindow>();
    const int h = info->listPane->headerRows;
    EXPECT_EQ(viewRow(*info->listPane, h), "│Орлов Сергей        ║");
    EXPECT_EQ(viewRow(*sheet->listPane, h), "│Орлов Сергей        ║");
    EXPECT_EQ(viewRow(*info->listPane, h + 1), "│Petrov Petr         ║");
    EXPECT_EQ(viewRow(*info->listPane, h + 2), "│Sмиpнoв             ║");

    // Edited in place, the name keeps the bytes it had and takes the typed ones as they are.
    info->listPane->focus();
    driver->runUntilIdle();
    driver->run("End \" Иванович\"");
    EXPECT_EQ(file().at(0)->fullName().view(), "Opлoв Cepгeй Иванович"_cp);
    EXPECT_EQ(viewRow(*info->listPane, h), "│лов Сергей Иванович ║");  // scrolled with the cursor
    driver->run("Ctrl+U");
    EXPECT_EQ(file().at(0)->fullName().view(), "Opлoв Cepгeй"_cp);

    // The dismissal question names her as the list does.
    answer("Орлов Сергей  ?", "Esc");
    db().dismissEmployee(0);
    EXPECT_EQ(file().count(), 3);
}

TEST_F(GridTest, AfterTheTerminalShrinksAndGrowsBackTheRowsAboveFillTheTable) {
    std::vector<std::string> names;
    for (int i = 0; i < 40; ++i) names.push_back("Employee " + std::to_string(100 + i));
    openDatabase({});
    for (const std::string& n : names) HireByName(file(), n);
    db().refreshRows();
    auto* w = open<TimesheetWindow>();
    GridView& g = *w->grid;
    struct Case {
        int focused;
        int top;  // afterwards
    } cases[] = {
        {39, -1},  // the last row: at the bottom, every row above it that fits
        {20, 20},  // rows below to show: the top stays where it was
        {0, 0},
    };
    for (const Case& c : cases) {
        driver->run("Resize:80x25");
        g.focus();
        g.focusItemNum(c.focused);
        driver->run("Resize:80x10 Resize:80x25");
        const int rows = g.dataRows();
        ASSERT_GT(rows, 5);
        EXPECT_EQ(g.focused, c.focused);
        EXPECT_EQ(g.topItem, c.top >= 0 ? c.top : c.focused - rows + 1) << c.focused;
        EXPECT_EQ(w->listPane->topItem, g.topItem);
        // The last screen row of the grid shows an employee, never blanks under the last one.
        EXPECT_NE(viewRow(g, g.size.y - 1).find("│"), std::string::npos) << c.focused;
        EXPECT_NE(viewRow(*w->listPane, g.size.y - 1).find("Employee"), std::string::npos) << c.focused;
    }
    // A picture kept from before (a window read back with the last row on top) fills up when
    // the window takes its rows.
    g.follow(39, 39);
    w->listPane->follow(39, 39);
    db().refreshRows();
    EXPECT_EQ(g.topItem, 40 - g.dataRows());
    EXPECT_EQ(w->listPane->topItem, g.topItem);
}

TEST_F(GridTest, TheNamesCannotBeEditedInTheTimesheetAndResultsWindows) {
    openDatabase({"Ivanov"});
    auto* sheet = open<TimesheetWindow>();
    auto* results = open<ResultsWindow>();
    for (EmployeeTableWindow* w :
         {static_cast<EmployeeTableWindow*>(sheet), static_cast<EmployeeTableWindow*>(results)}) {
        w->select();
        w->listPane->focus();
        driver->run("\"xy\" Backspace Del Ctrl+U");
        EXPECT_EQ(core::cp866::ToUtf8(file().at(0)->fullName().view()), "Ivanov") << w->title();
        EXPECT_FALSE(file().modified);
    }
}

TEST_F(GridTest, AFailedCommitIsReportedAndASaveTakesTheCellBeingTyped) {
    openDatabase({"Ivanov"});
    auto* w = open<TimesheetWindow>();
    toCell(w, 0, "По календарю");
    driver->run("\"2x\" F2");
    EXPECT_NE(StatusNotice().find("целое число"_cp), std::string::npos);
    EXPECT_EQ(w->grid->tableColumn() - w->grid->leafStart(), 1);
    EXPECT_EQ(file().at(0)->storedByte(stored::calendarDays), 0);
    // Digits only but beyond 32 bits: the notice names the range, not that it has
    // letters.
    driver->run("Ctrl+U Home Ctrl+Del \"99999999999\" F2");
    EXPECT_EQ(w->grid->tableColumn(), 9);  // on the digit that overflows
    EXPECT_NE(StatusNotice().find("только число от -2147483648 до 2147483647"_cp), std::string::npos)
        << core::cp866::ToUtf8(StatusNotice());
    EXPECT_EQ(StatusNotice().find("букв"_cp), std::string::npos);
    EXPECT_EQ(file().at(0)->storedI32(stored::sheetPersonnelNo), 0);
    driver->run("Ctrl+U");
    toCell(w, 0, "По календарю");
    driver->run("\"21\" F2");
    EXPECT_EQ(file().at(0)->storedByte(stored::calendarDays), 21);
    EXPECT_FALSE(file().modified);
    auto reread = EmployeeFile::open(path("OTDEL.MIB"), EmployeeFile::Access::ReadOnly);
    ASSERT_TRUE(reread->streamOk());
    EXPECT_EQ(reread->at(0)->storedByte(stored::calendarDays), 21);
    // The cell is still the cursor's, with the value as it now stands.
    EXPECT_EQ(edit(*w->grid), "    21");
}
