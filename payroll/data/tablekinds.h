// The eight tables of the payroll desk: their titles, column trees, rows and row labels, as the
// table windows show them and the table printing prints them. No screen code: the windows take
// these descriptions and paytool prints them as text or CSV.
//
// Row data: the employee tables address a slice of each EmployeeRecord (the card from
// personnelNo, the timesheet from sheetPersonnelNo, the results block); the summary tables a
// slice of each PeriodBlock of the PeriodTable (periodtable.h), the accruals table twelve slices
// per period, one per accrual kind and the period total.
#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/dates.h"
#include "core/shortstring.h"
#include "payroll/data/columntree.h"
#include "payroll/data/employeefile.h"
#include "payroll/data/linebuffer.h"
#include "payroll/data/periodtable.h"

namespace payroll {

enum class TableKind { StaffInfo, Timesheet, Results, PayrollFund, Deductions, AccrualSummary, Headcount, SickLeave };

inline constexpr std::array<TableKind, 8> kAllTableKinds = {
    TableKind::StaffInfo,  TableKind::Timesheet,      TableKind::Results,   TableKind::PayrollFund,
    TableKind::Deductions, TableKind::AccrualSummary, TableKind::Headcount, TableKind::SickLeave};

// The width of a table window's list pane in a window of the default size (70 columns: the
// pane runs from column 1 to 70 div 3).
inline constexpr int kDefaultListWidth = 22;

// The eleven accrual kinds in kind order (row 11 of each period is the period's total).
extern const std::array<std::string_view, 11> accrualKindNames;

bool IsEmployeeTable(TableKind kind);
std::string_view TableTitle(TableKind kind);     // the window's title
std::string_view ListPaneTitle(TableKind kind);  // "Фамилия Имя Отчество", "По месяцам", …
std::unique_ptr<HeaderRoot> BuildColumnTree(TableKind kind);

// The label of row r of the accruals table in a list W columns wide.
core::ShortString AccrualRowLabel(int r, int w);

// Where row r of a summary table lies in the period table: the kind's slice of PeriodBlock r (of
// PeriodBlock r div 12 at accrual row r mod 12 for the accruals table). Null for a row past the
// sixteen periods, and for the employee tables, whose rows are the employees'.
uint8_t* SummaryRowAddress(TableKind kind, PeriodTable& table, int r);

// A table over one open database: rows, their labels and their data.
class TableView {
public:
    // `periodRows` is the period row count for the summary tables (periodRowCount of today).
    TableView(TableKind kind, EmployeeFile& file, int periodRows, int listWidth = kDefaultListWidth);

    TableKind kind() const { return kind_; }
    const HeaderRoot& tree() const { return *tree_; }
    int listWidth() const { return listWidth_; }
    int rowCount() const;
    core::ShortString rowLabel(int r) const;  // the full name, or the period or accrual label
    uint8_t* rowAddress(int r) const;         // null for a row that does not exist

    // Table width: the list pane and the grid's columns, at most 255.
    int tableWidth() const;
    // Writes table line h (0 … headerRows + rowCount: the header rows, the data rows, the closing
    // line): the list pane's part, then the grid's. The caller starts and finishes the line.
    void drawLine(LineBuffer& line, int h) const;
    // The two parts on their own, for panes drawn separately: the list pane's frame, title and
    // labels in listWidth columns, and the grid's header row, data row or closing line.
    void drawListPart(LineBuffer& line, int h) const;
    void drawGridPart(LineBuffer& line, int h) const;
    // The whole table as printed: the title line, then every table line, joined, cut at the
    // printer's 255 columns. cp866.
    std::vector<std::string> printedLines() const;
    // The same lines at the table's full width, for a text export, which no printer cuts.
    std::vector<std::string> textLines() const;

private:
    std::vector<std::string> linesOfWidth(int width) const;

    TableKind kind_;
    EmployeeFile& file_;
    int periodRows_;
    int listWidth_;
    std::unique_ptr<HeaderRoot> tree_;
};

// The title of a leaf for an export: its group titles and its own, each trimmed of outer blanks,
// joined by " / ".
std::vector<std::string> LeafPathTitles(const HeaderRoot& tree);
// The column titles of an export of the table, one a leaf, no two the same: the leaves' path
// titles, the results' two "Остаток" as "Остаток на начало" (the balance carried in) and
// "Остаток на конец" (carried out), and any other title met again with " (2)", " (3)" after it.
std::vector<std::string> ExportColumnTitles(TableKind kind, const HeaderRoot& tree);

// The kind of summary row r, for an export that must tell them apart (a column sum over the
// months alone leaves the quarters out): "месяц" or "квартал", and for the accruals table's
// period totals "итого месяца" or "итого квартала" (cp866). Empty for an employee table.
std::string_view SummaryRowKind(TableKind kind, int r);

}  // namespace payroll
