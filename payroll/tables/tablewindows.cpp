/*
 * Lays out the table windows, each a list pane on the left and a grid on the right over the same
 * rows, with buttons below, and carries commands and changes between them and the database. An
 * edit goes from the grid through its rowChanged hook to the database's recomputeRow, while the
 * window's own rowChanged, rowCountChanged and summariesChanged bring the panes up to date. The
 * employee windows add editable names, hiring and dismissal; the summary windows show periods and
 * offer recomputation. The panes must exist before a window can pass valid(cmValid), and that is
 * also where an employee window takes its names and row count.
 */
#include "payroll/tables/tablewindows.h"

#include "core/cp866.h"
#include "payroll/data/periodtable.h"
#include "payroll/tables/tablecommands.h"
#include "payroll/tables/tableprint.h"
#include "platform/controls/scrollbar.h"
#include "platform/terminal/keys.h"
#include "platform/views/application.h"
#include "platform/views/button.h"
#include "platform/views/desktop.h"

namespace payroll {

using namespace ui;

namespace {

// Called while the window is being constructed, so it must also work with no application or
// desktop running; the window then has no number.
int FreeWindowNumber() {
    Application* app = CurrentApplication();
    return app && app->desktop ? app->desktop->firstFreeNumber() : Window::kNoNumber;
}

// Top and bottom edges both follow the owner's lower edge, so a view keeps its height: in a window
// made 3 rows taller, a button moves down 3 rows.
constexpr uint8_t kFollowBottom = gfGrowLoY | gfGrowHiY;
constexpr uint8_t kFollowBottomRight = gfGrowAll;

Button* AddButton(Group& g, const Rect& r, std::string_view title, uint16_t command, uint8_t grow,
                  uint8_t flags = bfNormal) {
    auto* b = new Button(r, title, command, flags);
    b->growMode = grow;
    g.insert(b);
    return b;
}

}  // namespace

// ---- TableWindow ----

TableWindow::TableWindow(std::string_view title, TableKind kind, DatabaseView* db)
    : DatabaseWindow(standardBounds(), title, kind, db, FreeWindowNumber()) {
    // Centring places the window, which is why standardBounds() can start at 0, 0.
    options |= ofCentered;
    flags = wfMove | wfGrow | wfClose | wfZoom;
}

Rect TableWindow::standardBounds() { return Rect(0, 0, kWidth, kHeight); }

// The grid comes back with its hooks set but not inserted; the caller inserts it.
GridView* TableWindow::makeGrid(const Rect& bounds, ScrollBar* h, ScrollBar* v) {
    auto* g = new GridView(bounds, h, v, columnTree());
    g->growMode = gfGrowHiX | gfGrowHiY;
    hookGrid(g);
    return g;
}

// Also needed for a grid read from a stream, which arrives without hooks. They capture the window,
// so the grid must not outlive it, and they look at database when called, so it may be null now
// and set later.
void TableWindow::hookGrid(GridView* g) {
    g->rowAddress = [this](int row) { return rowAddress(row); };
    g->rowChanged = [this](int row) {
        if (database) database->recomputeRow(row);
    };
}

// Both panes must exist. The list takes the grid's header height so that row n starts on the same
// line in both.
void TableWindow::linkPanes() {
    grid->linked = listPane;
    listPane->linked = grid;
    listPane->headerRows = grid->headerRows;
}

void TableWindow::printTable() { PrintTable(*this); }

void TableWindow::computeSummaries() {
    if (database) database->computeSummaries();
}

// The base goes first, and an event it has cleared is no longer a command here. Leaving by return
// keeps the event alive for others, while break consumes it: cmSaveBase without a database does
// nothing, yet goes no further.
void TableWindow::handleEvent(Event& e) {
    DatabaseWindow::handleEvent(e);
    if (e.what != evCommand) return;
    switch (e.message.command) {
        case cmPrintTable: printTable(); break;
        case cmSaveBase:
            if (database) database->saveDatabase();
            break;
        case cmComputeSummaries: computeSummaries(); break;
        case cmPrintPaySlips:
            // The results window offers the slip of the employee at its cursor; elsewhere the
            // command goes on to the database, which prints everybody's.
            if (kind() != TableKind::Results) return;
            PrintPaySlipsFrom(*this);
            break;
        default: return;
    }
    clearEvent(e);
}

bool TableWindow::valid(uint16_t command) {
    // A kind that never built its panes has nothing to show.
    if (command == cmValid && (!grid || !listPane)) return false;
    return DatabaseWindow::valid(command);
}

// The comparison needs the new origin and size, so the base sets them first. On an 80 by 23
// desktop a window of that size at 0, 0 will follow it; the same window at 1, 0, or one without an
// owner, gets mode 0.
void TableWindow::changeBounds(const Rect& bounds) {
    DatabaseWindow::changeBounds(bounds);
    // A zoomed window grows and shrinks with the desktop (the terminal); any other keeps its
    // size, and the desktop keeps it inside.
    growMode = owner && origin == Point{0, 0} && size == owner->size ? static_cast<uint8_t>(gfGrowHiX | gfGrowHiY) : 0;
}

uint16_t TableWindow::getHelpCtx() const {
    const uint16_t own = DatabaseWindow::getHelpCtx();
    if (own != hcNoContext) return own;
    switch (kind()) {
        case TableKind::StaffInfo: return hcStaffInfo;
        case TableKind::Timesheet: return hcTimesheet;
        case TableKind::Results: return hcResults;
        case TableKind::AccrualSummary: return hcAccruals;
        case TableKind::Deductions: return hcDeductions;
        case TableKind::PayrollFund: return hcFund;
        case TableKind::Headcount: return hcHeadcount;
        case TableKind::SickLeave: return hcSickLeave;
    }
    // Reached only by a value outside the cases above. With no default in the switch, a compiler
    // can warn of a kind left out.
    return hcNoContext;
}

void TableWindow::rowChanged(int index) {
    if (!grid) return;
    grid->rowRefreshed(index);
    // The list is redrawn only for a row in view: with topItem 10 and 5 data rows, that is rows 10
    // to 14.
    if (index >= grid->topItem && index < grid->topItem + grid->dataRows()) listPane->drawView();
}

// Both panes get the same count, because an index stands for the same row in each.
void TableWindow::rowCountChanged(int count) {
    if (!grid) return;
    listPane->setRowCount(count);
    grid->setRowCount(count);
}

void TableWindow::summariesChanged() { rowsChanged(); }

// A cell with typed but uncommitted text is left alone, since loading it anew would lose the text.
void TableWindow::rowsChanged() {
    // The cursor's cell shows its own copy of the value: it is loaded anew with the rest.
    if (grid && !grid->cellChanged()) grid->enterCell();
    drawView();
}

// True means nothing is left pending, which includes a window without a grid. When the grid
// refuses the value, the focus goes to it so that the user can correct the cell, and false tells
// the caller to stop.
bool TableWindow::commitEdit() {
    if (!grid || grid->commit()) return true;
    grid->focus();
    return false;
}

// ---- EmployeeTableWindow ----

EmployeeTableWindow::EmployeeTableWindow(std::string_view title, TableKind kind, DatabaseView* db)
    : TableWindow(title, kind, db) {}

// In a window 78 by 21, L is 26: the names fill columns 1 to 25 and the grid 26 to 76, both on
// rows 1 to 15, with the horizontal bars on row 16 and the buttons on rows 18 and 19. The names
// have no vertical bar of their own; they move with the grid through the link.
void EmployeeTableWindow::buildPanes() {
    const int W = size.x, H = size.y, L = W / 3;
    auto* listBar = new ScrollBar(Rect(1, H - 5, L - 1, H - 4));
    listBar->growMode = kFollowBottom;
    auto* names = new NameListView(Rect(1, 1, L, H - 5), listBar, "Фамилия Имя Отчество"_cp);
    names->growMode = gfGrowHiY;
    auto* vBar = new ScrollBar(Rect(W - 1, 1, W, H - 5));
    auto* hBar = new ScrollBar(Rect(L, H - 5, W - 1, H - 4));
    insert(listBar);
    insert(names);
    insert(vBar);
    insert(hBar);
    grid = makeGrid(Rect(L, 1, W - 1, H - 5), hBar, vBar);
    insert(grid);
    listPane = names;
    // Only now are both members set, which linkPanes and setUpPanes depend on.
    linkPanes();
    setUpPanes();
    AddButton(*this, Rect(1, H - 3, 13, H - 1), "&Принять"_cp, cmHireEmployee, kFollowBottom);
    AddButton(*this, Rect(14, H - 3, 26, H - 1), "&Уволить"_cp, cmDismissEmployee, kFollowBottom);
    AddButton(*this, Rect(W - 27, H - 3, W - 15, H - 1), "&Записать"_cp, cmSaveBase, kFollowBottomRight);
    AddButton(*this, Rect(W - 14, H - 3, W - 2, H - 1), "Печ&ать"_cp, cmPrintTable, kFollowBottomRight);
    // Comes after the last insertion, so that the names are the current view when the window
    // opens.
    names->select();
}

// The panes' stream layouts hold neither the hook nor the editable flags, so panes read back need
// these set anew.
void EmployeeTableWindow::setUpPanes() {
    grid->editable = true;
    NameListView* names = nameList();
    names->nameChanged = [this](int index) {
        if (database) database->nameChanged(index);
    };
    names->editable = namesEditable();
    if (names->editable) names->showCursor();
}

bool EmployeeTableWindow::takesListPane(const TablePane* pane) const {
    return dynamic_cast<const NameListView*>(pane) != nullptr;
}

// The base must run first: database is used below without a test, which relies on cmValid having
// been refused when there is none. The file itself may be null, and then the grid gets 0 rows.
bool EmployeeTableWindow::valid(uint16_t command) {
    if (!TableWindow::valid(command)) return false;
    if (command == cmValid) {
        // Accepted: the names and the rows are the open database's.
        EmployeeFile* f = database->file();
        nameList()->bind(f);
        grid->setRowCount(f ? f->count() : 0);
    }
    return true;
}

// An edit that cannot be committed stops the hiring. A negative index means no employee was added,
// and the cursor stays where it was.
void EmployeeTableWindow::hireEmployee() {
    if (!database || !database->commitEdits()) return;
    const int index = database->hireEmployee();
    // The new employee's row comes into view, in the window that hired.
    if (index >= 0 && grid) grid->focusItemNum(index);
}

void EmployeeTableWindow::dismissEmployee() {
    if (!database || !database->commitEdits()) return;
    // The row is read after the commit, from the cursor of the names pane.
    database->dismissEmployee(nameList()->focused);
}

// Keys and commands are brought to one command number, so both take the same path. An event the
// base has consumed leaves command at 0, which falls to the default.
void EmployeeTableWindow::handleEvent(Event& e) {
    TableWindow::handleEvent(e);
    uint16_t command = 0;
    if (e.what == evKeyDown) {
        if (e.key.keyCode == term::kb::AltIns) command = cmHireEmployee;
        if (e.key.keyCode == term::kb::AltDel) command = cmDismissEmployee;
    } else if (e.what == evCommand) {
        command = e.message.command;
    }
    switch (command) {
        case cmHireEmployee: hireEmployee(); break;
        case cmDismissEmployee: dismissEmployee(); break;
        default: return;
    }
    clearEvent(e);
}

// ---- SummaryWindow ----

SummaryWindow::SummaryWindow(std::string_view title, TableKind kind, DatabaseView* db) : TableWindow(title, kind, db) {}

TablePane* SummaryWindow::makeRowList(const Rect& bounds, GridView*, ScrollBar* vScrollBar) {
    auto* list = new RowLabelList(bounds, vScrollBar, "По месяцам"_cp);
    list->growMode = gfGrowHiY;
    return list;
}

// Without a file the count comes from the overload that takes no table, so a window made with a
// null database can still be laid out.
int SummaryWindow::rowCount() {
    EmployeeFile* f = database ? database->file() : nullptr;
    return f ? PeriodRowCount(f->periodTable()) : PeriodRowCount();
}

// A list derived from RowLabelList is accepted too; a null pane is not.
bool SummaryWindow::takesListPane(const TablePane* pane) const {
    return dynamic_cast<const RowLabelList*>(pane) != nullptr;
}

// The row counts are renewed before the redraw, so that the panes are drawn over the new set of
// rows.
void SummaryWindow::summariesChanged() {
    refreshRowCount();
    TableWindow::summariesChanged();
}

void SummaryWindow::refreshRowCount() {
    if (!grid) return;
    const int n = rowCount();
    listPane->setRowCount(n);
    grid->setRowCount(n);
}

// The grid is made before the list because makeRowList is handed it. Both panes share one vertical
// bar, and the horizontal bar, though it belongs to the grid, runs under both.
void SummaryWindow::buildPanes() {
    const int W = size.x, H = size.y, L = W / 3;
    auto* hBar = new ScrollBar(Rect(1, H - 5, W - 1, H - 4));
    auto* vBar = new ScrollBar(Rect(W - 1, 1, W, H - 5));
    insert(hBar);
    grid = makeGrid(Rect(L, 1, W - 1, H - 5), hBar, vBar);
    insert(grid);
    insert(vBar);
    listPane = makeRowList(Rect(1, 1, L, H - 5), grid, vBar);
    insert(listPane);
    linkPanes();
    AddButton(*this, Rect(W - 40, H - 3, W - 28, H - 1), "&Расчет"_cp, cmComputeSummaries, kFollowBottomRight,
              bfDefault);
    AddButton(*this, Rect(W - 27, H - 3, W - 15, H - 1), "&Записать"_cp, cmSaveBase, kFollowBottomRight);
    AddButton(*this, Rect(W - 14, H - 3, W - 2, H - 1), "Печ&ать"_cp, cmPrintTable, kFollowBottomRight);
    // Unlike an employee window, which waits for valid(cmValid), a summary window has its rows
    // from here on.
    refreshRowCount();
    listPane->select();
}

}  // namespace payroll
