#include "payroll/tables/summarywindows.h"

#include "payroll/data/periodtable.h"
#include "payroll/data/tablekinds.h"
#include "platform/views/view.h"

namespace payroll {

// ---- PeriodSummaryWindow ----

PeriodSummaryWindow::PeriodSummaryWindow(TableKind kind, DatabaseView* db)
    : SummaryWindow(TableTitle(kind), kind, db) {}

std::unique_ptr<HeaderRoot> PeriodSummaryWindow::columnTree() const { return payroll::BuildColumnTree(kind()); }

uint8_t* PeriodSummaryWindow::rowAddress(int row) {
    EmployeeFile* f = database ? database->file() : nullptr;
    // Only the rows shown: a period past today's is not reported yet.
    if (!f || !grid || row < 0 || row >= grid->range) return nullptr;
    return SummaryRowAddress(kind(), f->periodTable(), row);
}

// ---- the five kinds ----

AccrualSummaryWindow::AccrualSummaryWindow(DatabaseView* db) : PeriodSummaryWindow(TableKind::AccrualSummary, db) {
    buildPanes();
}
TablePane* AccrualSummaryWindow::makeRowList(const ui::Rect& bounds, GridView*, ui::ScrollBar* vScrollBar) {
    auto* list = new AccrualKindList(bounds, vScrollBar, ListPaneTitle(TableKind::AccrualSummary));
    list->growMode = ui::gfGrowHiY;
    return list;
}
int AccrualSummaryWindow::rowCount() { return SummaryWindow::rowCount() * kAccrualRowsPerPeriod; }

DeductionSummaryWindow::DeductionSummaryWindow(DatabaseView* db) : PeriodSummaryWindow(TableKind::Deductions, db) {
    buildPanes();
}

PayrollFundWindow::PayrollFundWindow(DatabaseView* db) : PeriodSummaryWindow(TableKind::PayrollFund, db) {
    buildPanes();
}

HeadcountWindow::HeadcountWindow(DatabaseView* db) : PeriodSummaryWindow(TableKind::Headcount, db) { buildPanes(); }

SickLeaveWindow::SickLeaveWindow(DatabaseView* db) : PeriodSummaryWindow(TableKind::SickLeave, db) { buildPanes(); }

}  // namespace payroll
