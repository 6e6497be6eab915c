/*
 * Supplies what sets the three employee windows apart, and creates a table window of whichever
 * kind is asked for. The column tree and rowAddress of a window must describe the same slice,
 * because GridView adds a leaf's data offset to the row address it is given. Records are looked up
 * again at each rowAddress call and no pointer is kept here.
 */
#include "payroll/tables/employeewindows.h"

#include "core/cp866.h"
#include "payroll/data/tablekinds.h"
#include "payroll/tables/summarywindows.h"
#include "payroll/tables/tablecommands.h"
#include "platform/views/button.h"

namespace payroll {

namespace {

// Null without a database or when its view holds no file; the row is passed on unchecked, and a
// null from at() reaches the callers, who test for it.
EmployeeRecord* Employee(DatabaseView* db, int row) {
    EmployeeFile* f = db ? db->file() : nullptr;
    return f ? f->at(row) : nullptr;
}

}  // namespace

// ---- StaffInfoWindow ----

StaffInfoWindow::StaffInfoWindow(DatabaseView* db)
    : EmployeeTableWindow("Информация сотрудников"_cp, TableKind::StaffInfo, db) {
    // Called here because during the base constructor a virtual call would not yet reach this
    // class's overrides, such as columnTree.
    buildPanes();
}

std::unique_ptr<HeaderRoot> StaffInfoWindow::columnTree() const {
    return payroll::BuildColumnTree(TableKind::StaffInfo);
}
// Gives the address of the member, not its value, so that the link can be set and cleared through
// it.
DatabaseWindow** StaffInfoWindow::linkAddress() { return database ? &database->infoWindow : nullptr; }
uint8_t* StaffInfoWindow::rowAddress(int row) {
    EmployeeRecord* r = Employee(database, row);
    return r ? r->cardSlice() : nullptr;
}

// ---- TimesheetWindow ----

TimesheetWindow::TimesheetWindow(DatabaseView* db) : EmployeeTableWindow("Табель"_cp, TableKind::Timesheet, db) {
    buildPanes();
    // The month's figures from a spreadsheet, between the register's buttons and the file's.
    auto* b =
        new ui::Button(ui::Rect(27, size.y - 3, 41, size.y - 1), "И&мпорт..."_cp, cmImportTimesheet, ui::bfNormal);
    // Both edges follow the window's bottom: at height 20 the button spans y 17 to 19, at height
    // 25 y 22 to 24.
    b->growMode = ui::gfGrowLoY | ui::gfGrowHiY;
    insert(b);
    // Selected after the insert, so that the name list ends up current rather than the button.
    nameList()->select();
}

std::unique_ptr<HeaderRoot> TimesheetWindow::columnTree() const {
    return payroll::BuildColumnTree(TableKind::Timesheet);
}
DatabaseWindow** TimesheetWindow::linkAddress() { return database ? &database->timesheetWindow : nullptr; }
uint8_t* TimesheetWindow::rowAddress(int row) {
    EmployeeRecord* r = Employee(database, row);
    return r ? r->timesheetSlice() : nullptr;
}

// ---- ResultsWindow ----

ResultsWindow::ResultsWindow(DatabaseView* db) : EmployeeTableWindow("Результаты"_cp, TableKind::Results, db) {
    buildPanes();
}

std::unique_ptr<HeaderRoot> ResultsWindow::columnTree() const { return payroll::BuildColumnTree(TableKind::Results); }
DatabaseWindow** ResultsWindow::linkAddress() { return database ? &database->resultsWindow : nullptr; }
uint8_t* ResultsWindow::rowAddress(int row) {
    EmployeeRecord* r = Employee(database, row);
    return r ? r->resultsSlice() : nullptr;
}

DatabaseWindow* MakeTableWindow(TableKind kind, DatabaseView& db) {
    switch (kind) {
        case TableKind::StaffInfo: return new StaffInfoWindow(&db);
        case TableKind::Timesheet: return new TimesheetWindow(&db);
        case TableKind::Results: return new ResultsWindow(&db);
        case TableKind::AccrualSummary: return new AccrualSummaryWindow(&db);
        case TableKind::Deductions: return new DeductionSummaryWindow(&db);
        case TableKind::PayrollFund: return new PayrollFundWindow(&db);
        case TableKind::Headcount: return new HeadcountWindow(&db);
        case TableKind::SickLeave: return new SickLeaveWindow(&db);
    }
    // Reached only by a value outside the listed kinds.
    return nullptr;
}

}  // namespace payroll
