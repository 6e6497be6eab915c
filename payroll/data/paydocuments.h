// The two documents the payroll desk prints each month beside its tables: the pay slips
// ("Расчетный листок"), one for each employee, which tell him what his pay is made of, and the
// payroll statement ("Платежная ведомость"), against which the cashier pays out and each
// employee signs.
//
// Both are laid out here as the lines of the printer's sheets (cp866, without line ends), with
// a form feed line ("\f") where a sheet ends, for the job of tableprintjob.h:
//   - the slips stand one under another, each in a frame of box lines, a dashed cut line
//     between two slips of a sheet; a slip that would run over the sheet's end begins the next
//     sheet, so none is ever cut in two;
//   - the statement: on every sheet its title, the department, the month and the sheet's
//     number, and the column titles; then a line per employee (row number, personnel number,
//     full name, the amount to pay, an empty column "Подпись" to sign in), each under a rule;
//     after the last employee the total in figures and in words and the lines for the
//     cashier's and the bookkeeper's signatures, kept on the sheet of the last employee.
// The sheet holds LinesPerSheet(settings) lines; with 0 (a page length the printer does not
// take in lines) nothing is broken here.
//
// Amounts follow the figure rule (core/real6.h FormatFigure): a figure is either exactly the
// one the field holds, rounded to the tyiyn, or whole som, or '#'s; never a wrong one. A name
// longer than its place keeps its beginning. Names print with their look-alike Latin letters
// as the Cyrillic ones, so that a PDF of the slip reads as Russian text.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/clock.h"
#include "payroll/data/employeefile.h"
#include "payroll/data/employeerecord.h"
#include "payroll/data/tableprintjob.h"
#include "print/printcommands.h"

namespace payroll {

// What heads both documents: the department (the database's name, cp866) and the month.
struct DocumentHead {
    std::string department;
    int month = 1;  // 1-12
    int year = 0;
};
// The database's file name without its folders and its extension, cp866, and the month the
// results are for: in a file with the year mark the month after its last closed one (January
// of a year just begun; December in the December copy, which holds that month's results), in
// a file no month was closed in the month of `today`.
DocumentHead DocumentHeadOf(const EmployeeFile& file, const core::LocalDateTime& today);

// The closing balance when it is above zero: what the employee is paid. A negative balance (he
// owes) carries over and pays nothing.
long double AmountToPay(const EmployeeRecord& record);

inline constexpr int kSlipWidth = 64;
inline constexpr int kStatementWidth = 86;

// The lines of one employee's slip, framed, kSlipWidth columns each.
std::vector<std::string> PaySlipLines(const EmployeeRecord& record, const DocumentHead& head);

// The slips of the employees at `indices` (indices into the file; all when empty), laid out on
// sheets of `sheetLines` lines.
std::vector<std::string> PaySlipSheets(const EmployeeFile& file, const std::vector<int>& indices,
                                       const DocumentHead& head, int sheetLines);

// The statement of every employee of the file, on sheets of `sheetLines` lines.
std::vector<std::string> PayStatementSheets(const EmployeeFile& file, const DocumentHead& head, int sheetLines);

std::string_view PaySlipTitle();       // "Расчетный листок"
std::string_view PayStatementTitle();  // "Платежная ведомость"

// The pitch of a document: the widest of pica, elite and condensed that keeps the line and
// the left margin within eight inches, so that the documents print on any carriage and fit an
// A4 sheet; then the right margin at the line's end.
std::vector<std::string> DocumentPitchCommands(const print::PrintSettings& settings, int width);

// The print jobs of the documents under the settings, as the desk and paytool send them: the
// sheets for LinesPerSheet(settings), in the documents' pitch.
TablePrintJob PaySlipJob(const EmployeeFile& file, const std::vector<int>& indices, const DocumentHead& head,
                         const print::PrintSettings& settings, print::PrintXlatTable* xlat = nullptr);
TablePrintJob PayStatementJob(const EmployeeFile& file, const DocumentHead& head, const print::PrintSettings& settings,
                              print::PrintXlatTable* xlat = nullptr);

}  // namespace payroll
