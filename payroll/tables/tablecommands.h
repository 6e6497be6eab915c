// Commands of the open database and its table windows: those the DatabaseView enables while a
// database is open, those the table windows send to it, and those the grids enable and carry
// out. The shell's own commands are in payroll/shell/shellcommands.h.
#pragma once

#include <cstdint>

namespace payroll {

enum : uint16_t {
    cmSaveBase = 18,
    cmStaffInfo = 182,
    cmResults = 183,
    cmTimesheet = 184,
    cmAccrualSummary = 190,
    cmDeductionSummary = 191,
    cmPayrollFund = 192,
    cmHeadcount = 193,
    cmSickLeave = 194,
    // Sent by the table windows' buttons (and Alt+Ins, Alt+Del).
    cmHireEmployee = 1100,
    cmDismissEmployee = 1101,
    cmComputeSummaries = 1102,
    cmPrintTable = 1103,
    cmCloseMonth = 1110,  // "Закрыть месяц..." of the "База" menu
    // The month's documents ("База" menu; in the results window the slips offer the employee at
    // the cursor).
    cmPrintPaySlips = 1121,
    cmPrintStatement = 1122,
    // The timesheet from a spreadsheet's CSV file ("База" menu, the timesheet window), and the
    // one step back from it until the database is saved or closed.
    cmImportTimesheet = 1130,
    cmUndoImport = 1131,
};

// The commands a grid enables while it has the focus (17 and 20-29); of them it carries out
// cut, copy, paste, undo and clear. No view of the desk carries out the others, so they have
// their numbers only.
enum : uint16_t {
    cmGridFirst = 17,
    cmCutCell = 20,
    cmCopyCell = 21,
    cmPasteCell = 22,
    cmUndoCell = 23,
    cmGrid24 = 24,
    cmGrid25 = 25,
    cmGrid26 = 26,
    cmClearCell = 27,
    cmGrid28 = 28,
    cmGrid29 = 29,
    cmGridLast = cmGrid29,  // the end of the range from cmCutCell
};

// The help contexts of the table windows, the hire dialog and the print; the print's are
// shared with the payment-order desk's (help/contexts.txt).
enum : uint16_t {
    hcStaffInfo = 109,
    hcTimesheet = 110,
    hcResults = 111,
    hcHire = 112,
    hcAccruals = 114,
    hcDeductions = 115,
    hcFund = 116,
    hcHeadcount = 117,
    hcSickLeave = 118,
    hcPrintMode = 120,
    hcPrinter = 121,
    hcCloseMonth = 130,
    hcPaySlips = 140,
    hcPayStatement = 141,
    hcImportTimesheet = 150,
    hcImportPreview = 151,
    hcUndoImport = 152,
};

// The history list of the import's file dialog.
inline constexpr uint16_t kImportHistory = 102;

}  // namespace payroll
