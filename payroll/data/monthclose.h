// The month's close: the month's results of every employee written into the period table, the
// file's year mark moved on, each employee's closing balance carried into the next month and
// the month's timesheet cleared for it, the database kept as it was beside the file, and the
// file saved. The desk's "Закрыть месяц..." and paytool close-month are this one procedure.
//
// The figures of the month's PeriodBlock, from the results block of every employee (card "Кат"
// 1-7 are the categories ИТР … Охрана in order; any other category counts in "Итого" only):
//   payroll fund     kinds 0-7 of the accruals, by category
//   accruals         kind 0 "Повременно"           "Сдельно" + "По врем."
//                    kind 2 "+ За калассность"     "За класс"
//                    kind 4 "Высокогорные"         "В/Горные"
//                    kind 5 "Районн. коэфф"        "Р/Коэфф"
//                    kind 6 "Очередной отпуск"     "Отпускные" / "Сумма"
//                    kind 7 "Доп. заработок"       "Дополнит" + "Прочие 1" + "Прочие 2"
//                    kind 9 "Пособ. Соцстрах"      "СоцСтрах" / "Сумма"
//                    kind 10 "П/Довольствие"       "Полевое"
//                    kinds 1, 3 and 8 have no column of their own in the results and stay zero;
//                    row 11, the period's total, is the sum of kinds 0-10
//   deductions       opening balance "За раб" (what employees owe: the negative opening
//                    balances, as amounts) and "За пердп" (what the enterprise owes: the
//                    positive ones); "Всего начисленно"; "Касса" = "За 1 пол" + "За 2 пол";
//                    "П/Налог" = "Под/нал"; "Исп/Лист" = "Исп/лист"; "Депонент"; "П/Перев" =
//                    "Остальн"; the other deductions zero; "Итого удержано" = "Всего удержано";
//                    closing balance "За раб" and "К выдаче" split by sign as at the opening
//                    (kept in the year block, periodtable.h)
//   headcount        "Числ", by category
//   sick leave       "За счет СоцСтраха": the days (at most 255, the field's byte) and the sum
//                    of "СоцСтрах"
// Every "Итого" is the sum of its seven categories and the uncategorised. A quarter, written
// when its last month is closed (and again whenever one of its months is closed once more), is
// the sum of its three months, its headcount their mean, its opening balances those of its
// first month and its closing ones those of its last.
//
// The next month: each employee's typed opening "Остаток" becomes its closing one; the other
// typed results ("Раб", "Б/С", "Л", "В/Горные", "Дополнит", "СоцСтрах", "Отпускные",
// "Полевое", the six deductions) and the timesheet's day and hour counts are cleared; the card,
// the timesheet's personnel number and its high-altitude percentages stay.
//
// The copy NAME.YYYY-MM.MIB beside the file is the database as it was before the close (the
// close of December keeps in it the year's last summaries as well, so that it holds the whole
// year); a copy that exists already (the month's first close) is never replaced.
#pragma once

#include <string>
#include <vector>

#include "core/shortstring.h"
#include "payroll/data/employeefile.h"
#include "payroll/data/periodtable.h"

namespace payroll {

// What stands in the way of closing month `month` (0-11) of `year`.
enum class CloseCheck {
    Ready,
    AlreadyClosed,  // closed before: a close again replaces its figures (after a question)
    OtherYear,      // the file keeps another year (PeriodTable::markedYear)
    BadDate,        // a month outside 0-11 or a year outside 1-9999
    NotWritable,    // the database was not read whole, or is open for reading only
};
CloseCheck CheckClose(const EmployeeFile& file, int month, int year);

// The name of the copy of month `month` of `year` beside the file at `path`: the base name
// without its extension, ".YYYY-MM" and the extension (".MIB" when it has none).
std::string ArchiveCopyName(const std::string& path, int month, int year);

// The month's figures written into `table`: the month's block, and the quarter's when the
// quarter's last month is `month` or is closed already. Employees of a category outside 1-7 are
// named in `uncategorised`; `sickDaysCut` tells that the sick-leave days went over 255.
struct MonthFigures {
    std::vector<core::ShortString> uncategorised;
    bool sickDaysCut = false;
};
MonthFigures WriteMonthSummaries(const EmployeeFile& file, PeriodTable& table, int month);

// Every employee made ready for the next month, and computed.
void StartNextMonth(EmployeeFile& file);

// The close in memory alone, with no copy and no save (the demo writer builds its year so): the
// month's summaries, the year mark (December: the next year begun), every employee carried on.
MonthFigures CloseMonthInMemory(EmployeeFile& file, int month, int year);

struct CloseResult {
    enum Outcome {
        Closed,
        Refused,     // checkClose was not Ready (and not AlreadyClosed with `again`)
        CopyFailed,  // the copy could not be made: nothing changed
        SaveFailed,  // the close is done in memory, marked changed, but the file was not saved
    } outcome = Refused;
    CloseCheck check = CloseCheck::Ready;
    std::string copyPath;
    bool copyKept = false;  // the copy of an earlier close stays
    int err = 0;
    MonthFigures figures;
    int nextYear = 0;  // the file's year after the close
};
// Closes month `month` of `year`; `again` allows a month closed before.
CloseResult CloseMonthOf(EmployeeFile& file, int month, int year, bool again);

}  // namespace payroll
