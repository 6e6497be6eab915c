// The demo department: its text source (demo/department.txt) read into employees and the year's
// period figures, and written as an employee data file through the payroll data library.
//
// The source gives, per month, only what a bookkeeper enters: headcount and accruals by staff
// category, the deductions, the sick-leave lines, the opening balance of the year. Everything the
// summary tables hold besides is derived here, so the figures agree as the summaries show them:
//   - every "Итого" column is the sum of the seven categories;
//   - "Итого из ФЗП" is the sum of the kinds before it, the payroll fund is that row, and the
//     period's total row adds the social-insurance benefits and the field allowance;
//   - the deductions row: "Всего начисленно" is the accrual total, "Итого удержано" the sum of
//     the deductions, and the balance at the end is the start plus accruals minus deductions,
//     carried to the next month's start. The file lays the last two deduction figures over the
//     first two of "Повременно" (ИТР, Служащие), so the end balance is the ИТР figure and the
//     cash paid out ("Касса") is what balances the row;
//   - a quarter row is the sum of its three months (balances included, so each row balances on
//     its own), the average headcount the mean of the three.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "payroll/data/employee_record.h"
#include "payroll/data/period_table.h"
#include "tools/demo-data/source.h"

namespace demo {

inline constexpr int kCategories = 7;   // ИТР … Охрана; the eighth figure of a row is the total
inline constexpr int kAccrualKinds = 11;
inline constexpr int kFundKind = 8;     // "Итого из ФЗП", derived
inline constexpr int kDeductionKinds = 13;
inline constexpr int kCashDeduction = 0;  // "Касса", derived

struct EmployeeSource {
    int line = 0;                     // where its block begins
    std::string name;                 // cp866, as typed into the hire dialog
    payroll::EmployeeRecord record;   // card and timesheet; name and numbers set on hiring
};

struct MonthSource {
    int line = 0;
    std::array<long double, kCategories> headcount{};
    std::array<std::array<long double, kCategories>, kAccrualKinds> accruals{};
    std::array<long double, kDeductionKinds> deductions{};
    long double balanceStart = 0;     // given for the first month only
    long double balancePrevious = 0;  // "За пердп": balances of earlier periods paid this month
    std::array<int, 3> sickDays{};    // industrial injuries, social insurance, pregnancy and birth
    std::array<long double, 3> sickAmount{};
};

struct DepartmentSource {
    std::vector<EmployeeSource> employees;
    std::array<MonthSource, 12> months{};
};

bool parseDepartment(const std::string& path, DepartmentSource& out, SourceError& error);

// Fills the period table from the months; false (and the month's line in `error`) when a month's
// figures cannot balance.
bool buildPeriodTable(const DepartmentSource& source, payroll::PeriodTable& table, SourceError& error);

// Writes DIR/DEMO.MIB: a new database, every employee hired, filled in and computed, the period
// table, one save. False with a message on any failure.
bool writeDepartment(const DepartmentSource& source, const std::string& sourcePath,
                     const std::string& target, std::string& message);

}  // namespace demo
