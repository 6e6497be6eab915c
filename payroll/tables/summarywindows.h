// The five summary windows: the year's figures of the open database, period by period, read
// from the period table as the file holds them. Each is a SummaryWindow of the standard size
// (70 × 21, centred) that supplies its title, its link in the DatabaseView, its column tree and
// where its slice of each PeriodBlock lies:
//
//   window                  command  title                                  tree         slice of a block     stream id
//   AccrualSummaryWindow    190      "Сводка начислений"                    categories   150 + 48k, 48 bytes  5013
//   DeductionSummaryWindow  191      "Сводка удержаний"                     deductions   48, 114 bytes        5012
//   PayrollFundWindow       192      "Фонд заработной платы"                categories   0, 48 bytes          5009
//   HeadcountWindow         193      "Средесписочная численность"           categories   726, 48 bytes        5010
//   SickLeaveWindow         194      "Расшифровка оплаты больничных листов" sick leave   774, 21 bytes        5011
//
// The four period windows list the periods ("По месяцам": the months, each quarter after its
// third month). The accruals window lists twelve rows per period ("Виды начислений по месяцам"):
// the eleven accrual kinds hanging in a bracket under one another, then the period's "Итого";
// row r is kind r mod 12 of period r div 12. On a day before the first month is complete the
// windows have no rows.
//
// The deductions slice runs 12 bytes into the accruals slice: "Остаток на конец" of a period
// shows the same figures as "ИТР" and "Служащие" of its "Повременно". The grids only show; no
// window here changes the period table.
//
// A kind's link in the DatabaseView is the one of its TableKind (DatabaseWindow::linkAddress).
//
// Every kind is made in two steps, the window and then its panes (buildPanes, which the
// constructor calls last). A window read back from a desktop file takes its panes from the
// stream instead; what it needs of its kind for that (the tree, the link, the slice, the row
// list and count) are the same overrides as here, and its stream identifier is kStreamId.
#pragma once

#include <cstdint>
#include <memory>

#include "payroll/tables/tablewindows.h"

namespace payroll {

// What the summary kinds share: the tree of the kind and its slice in the period table, for the
// rows the window shows.
class PeriodSummaryWindow : public SummaryWindow {
public:
    std::unique_ptr<HeaderRoot> columnTree() const override;
    uint8_t* rowAddress(int row) override;

protected:
    PeriodSummaryWindow(TableKind kind, DatabaseView* database);
};

class AccrualSummaryWindow : public PeriodSummaryWindow {
public:
    static constexpr uint16_t kStreamId = 5013;
    explicit AccrualSummaryWindow(DatabaseView* database);
    // The accrual kinds by period, titled "Виды начислений по месяцам".
    TablePane* makeRowList(const ui::Rect& bounds, GridView* grid, ui::ScrollBar* vScrollBar) override;
    // Twelve rows per period.
    int rowCount() override;
};

class DeductionSummaryWindow : public PeriodSummaryWindow {
public:
    static constexpr uint16_t kStreamId = 5012;
    explicit DeductionSummaryWindow(DatabaseView* database);
};

class PayrollFundWindow : public PeriodSummaryWindow {
public:
    static constexpr uint16_t kStreamId = 5009;
    explicit PayrollFundWindow(DatabaseView* database);
};

class HeadcountWindow : public PeriodSummaryWindow {
public:
    static constexpr uint16_t kStreamId = 5010;
    explicit HeadcountWindow(DatabaseView* database);
};

class SickLeaveWindow : public PeriodSummaryWindow {
public:
    static constexpr uint16_t kStreamId = 5011;
    explicit SickLeaveWindow(DatabaseView* database);
};

}  // namespace payroll
