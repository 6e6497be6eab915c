// The demo department: its text source (demo/department.txt) read into employees and the months
// of 2002, and written as an employee data file through the payroll data library.
//
// The source gives what a bookkeeper types: each employee's card and the timesheet of a usual
// month, and per month the rates of the advance and the income tax, whether the rest is paid
// out, and what was typed for single employees (sick and holiday pay, high-altitude and field
// pay, days). The writer types it in month by month as the desk would have it, computes, and
// closes every month but the last with the desk's own close (payroll/data/monthclose.h), so the
// summaries are the figures the desk itself puts there; the last month stays open.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "payroll/data/employeefile.h"
#include "payroll/data/employeerecord.h"
#include "tools/demo-data/source.h"

namespace demo {

inline constexpr int kDemoYear = 2002;

struct EmployeeSource {
    int line = 0;                    // where its block begins
    std::string name;                // cp866, as typed into the hire dialog
    std::string surname;             // its first word, how the months name it
    payroll::EmployeeRecord record;  // card and usual timesheet; name and numbers set on hiring
    long double transfer = 0;        // "перевод на карту": typed as "Остальн" every month
};

// What one employee had typed in one month.
struct EmployeeMonth {
    int line = 0;
    std::optional<long double> balance;  // the opening "Остаток" (first month only)
    std::optional<uint8_t> timeDays;     // "отработано", in place of the usual timesheet's
    // Typed results: a day count or an amount by its results column.
    std::vector<std::pair<std::size_t, long double>> typed;
    std::optional<long double> advance;  // "за 1 пол", in place of the month's rate
};

struct MonthSource {
    int line = 0;
    long double advancePct = 0, taxPct = 0;
    bool payOut = false;
    std::vector<std::pair<int, EmployeeMonth>> employees;  // by employee index
};

struct DepartmentSource {
    std::vector<EmployeeSource> employees;
    std::vector<MonthSource> months;  // January on, at least one
};

bool ParseDepartment(const std::string& path, DepartmentSource& out, SourceError& error);

// Hires the employees into `file` and types in and closes the months; false (and the line in
// `error`) when a month cannot be paid as given.
bool BuildDepartment(const DepartmentSource& source, payroll::EmployeeFile& file, SourceError& error);

// Writes DIR/DEMO.MIB: a new database, buildDepartment, one save. False with a message on any failure.
bool WriteDepartment(const DepartmentSource& source, const std::string& sourcePath, const std::string& target,
                     std::string& message);

}  // namespace demo
