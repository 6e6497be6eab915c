// The preview of a timesheet import (payroll/data/timesheetimport.h): a dialog that lists
// every change the file would make, one row each (personnel number, full name, column, the
// value now and the value from the file), and after them every line of the file that cannot
// be used, with its line number and what is wrong. "&Применить" takes the changes, "Отмена"
// leaves everything as it is.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace payroll {

class EmployeeFile;
class TimesheetImport;

// The rows of the preview's list (cp866): the changes, then, under a line of their own, the
// lines that cannot be used.
std::vector<std::string> ImportPreviewRows(const TimesheetImport& im, const EmployeeFile& file);

// Runs the preview modally; true when "&Применить" was chosen. `fileName` as the desk shows it.
bool RunImportPreview(const TimesheetImport& im, const EmployeeFile& file, std::string_view fileName);

}  // namespace payroll
