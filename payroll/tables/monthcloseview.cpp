// "Закрыть месяц..." of the open database: the dialog of the month and year, the question for a
// month closed before, the close itself (payroll/data/monthclose.h) and what came of it.
#include <cerrno>
#include <cstring>
#include <string>

#include "core/clock.h"
#include "core/cp866.h"
#include "core/cyrillic.h"
#include "core/dates.h"
#include "desk/numberline.h"
#include "payroll/data/monthclose.h"
#include "payroll/tables/databaseview.h"
#include "payroll/tables/tablecommands.h"
#include "platform/views/application.h"
#include "platform/views/button.h"
#include "platform/views/dialog.h"
#include "platform/views/msgbox.h"
#include "platform/views/statictext.h"

namespace payroll {

namespace {

// The dialog's record: the month (1-12) and the year, as its two word fields hold them.
struct CloseRecord {
    // The dialog copies its data in the order its fields were inserted, so month must stay before
    // year here as in closeMonth.
    uint16_t month;
    uint16_t year;
};

// At most this many employees without a category are named in the report; the rest are counted.
constexpr std::size_t kNamesShown = 5;

// Takes the month from 0 to 11, as it indexes the table of names directly.
std::string MonthAndYear(int month, int year) {
    return std::string(core::MonthNames[static_cast<std::size_t>(month)]) + " " + std::to_string(year);
}

std::string BaseName(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

// Only asks for the month and year; the checks against the database and the close are in
// closeMonthOf, which can also be called without this dialog.
void DatabaseView::closeMonth() {
    ui::Application* app = ui::CurrentApplication();
    if (!app || !file_) return;
    auto* d = new ui::Dialog(ui::Rect(0, 0, 64, 17), "Закрытие месяца"_cp);
    d->options |= ui::ofCentered;
    d->helpCtx = hcCloseMonth;
    auto* month = new desk::WordLine(ui::Rect(12, 2, 18, 3), 2);
    d->insert(month);
    d->insert(new ui::Label(ui::Rect(2, 2, 11, 3), "&Месяц"_cp, month));
    auto* year = new desk::WordLine(ui::Rect(30, 2, 38, 3), 4);
    d->insert(year);
    d->insert(new ui::Label(ui::Rect(23, 2, 29, 3), "&Год"_cp, year));
    d->insert(
        new ui::StaticText(ui::Rect(2, 4, 62, 13),
                           "Итоги месяца по сотрудникам войдут в сводки (в квартальные тоже, если месяц последний в "
                           "квартале). Остаток на конец у каждого станет остатком на начало следующего месяца; "
                           "набранные за месяц начисления, удержания, неявки и дни табеля очистятся, карточка, "
                           "табельный номер и высокогорные проценты останутся. База будет записана, а прежняя "
                           "сохранится рядом только для чтения как ИМЯ.ГГГГ-ММ.MIB. После декабря начнется "
                           "новый год с пустыми сводками."_cp));
    d->insert(new ui::Button(ui::Rect(17, 14, 29, 16), "&Готово"_cp, ui::cmOK, ui::bfDefault));
    d->insert(new ui::Button(ui::Rect(33, 14, 45, 16), "Сброс"_cp, ui::cmCancel, ui::bfNormal));
    const core::PackedDate today = core::Today();
    // The fields start with today's date. Its month counts from 0, while the user sees and types 1
    // to 12.
    CloseRecord rec{static_cast<uint16_t>(today.month + 1), static_cast<uint16_t>(today.year)};
    if (app->executeDialog(d, &rec) == ui::cmCancel) return;
    // Checked before the call because closeMonthOf uses the month as an index. A wrong entry ends
    // the command after the message; the dialog does not come back.
    if (rec.month < 1 || rec.month > 12 || rec.year < 1 || rec.year > 9999) {
        ui::MessageBox("\x03Месяц - число от 1 до 12,\x0D\x03год - от 1 до 9999."_cp, ui::mfError | ui::mfCancelButton);
        return;
    }
    // Back to counting from 0: December, typed as 12, is passed as 11.
    closeMonthOf(rec.month - 1, rec.year);
}

// Closes one month, counted from 0, and returns true only when the close was also saved. The order
// matters: pending edits are committed first so that they count in the month, then come the
// refusals, and only after them does CloseMonthOf change the records.
bool DatabaseView::closeMonthOf(int month, int year) {
    // Edits that cannot be committed stop the close here, without a further message.
    if (!file_ || !commitEdits()) return false;
    if (file_->readOnly()) {
        // Nothing is closed, not even in memory: the copy and the save are the close.
        const std::string name = shownName();
        ui::MessageBox("\x03Файл ~%s~ открыт только для чтения.\x0D\x0D\x03Месяц не закрыт."_cp, {name},
                       ui::mfError | ui::mfCancelButton);
        return false;
    }
    const std::string when = MonthAndYear(month, year);
    bool again = false;
    // Each refusal returns before anything is closed. Only Ready, or AlreadyClosed confirmed by
    // the user, goes on.
    switch (CheckClose(*file_, month, year)) {
        case CloseCheck::Ready: break;
        case CloseCheck::AlreadyClosed:
            // Any answer but "Yes" leaves the earlier close as it is.
            if (ui::MessageBox("\x03Месяц ~%s~ уже закрыт.\x0D\x03Заменить его итоги нынешними\x0D"
                               "\x03и перенести остатки еще раз?"_cp,
                               {when}, ui::mfConfirmation | ui::mfYesButton | ui::mfNoButton) != ui::cmYes)
                return false;
            // Tells CloseMonthOf that replacing the figures of a closed month was agreed to.
            again = true;
            break;
        case CloseCheck::OtherYear:
            ui::MessageBox("\x03В базе ведется ~%d~ год:\x0D\x03закрыть можно только его месяцы."_cp,
                           {file_->periodTable().markedYear()}, ui::mfError | ui::mfCancelButton);
            return false;
        case CloseCheck::BadDate:
        case CloseCheck::NotWritable:
            ui::MessageBox("\x03Месяц ~%s~ закрыть нельзя."_cp, {when}, ui::mfError | ui::mfCancelButton);
            return false;
    }

    setActivity(acWriting);
    // The outcome is examined in two steps: first the undo, the windows and the summaries are
    // brought in line with the records, then the messages are shown, so that the windows behind a
    // message already have the new figures.
    CloseResult r = payroll::CloseMonthOf(*file_, month, year, again);
    setActivity(acNone);
    // The month closed (saved or not), its timesheet is the next month's: what an import
    // replaced belongs to the closed month.
    if (r.outcome == CloseResult::Closed || r.outcome == CloseResult::SaveFailed) dropImportUndo();
    // Every employee row and every period row may have changed.
    for (TableKind k : {TableKind::StaffInfo, TableKind::Results, TableKind::Timesheet})
        if (DatabaseWindow* w = link(k))
            for (int i = 0; i < file_->count(); ++i) w->rowChanged(i);
    // Has to follow the close, since the summaries are worked out from what it left behind. It
    // runs for every outcome.
    computeSummaries();

    const std::string copy = BaseName(r.copyPath);
    // Only Closed leaves this switch and reaches the report; the other outcomes return false.
    switch (r.outcome) {
        case CloseResult::Closed: break;
        case CloseResult::Refused: return false;
        case CloseResult::CopyFailed: {
            // The system's error text is converted to cp866, the encoding of the message around
            // it.
            const std::string why = core::cp866::FromUtf8(std::strerror(r.err));
            ui::MessageBox("\x03Копию ~%s~ сделать не удалось:\x0D\x03%s.\x0D\x0D\x03Месяц не закрыт."_cp, {copy, why},
                           ui::mfError | ui::mfCancelButton);
            return false;
        }
        // The records in memory are already those of the next month although false is returned.
        // Closing again would be a second close, so the message asks for a save only.
        case CloseResult::SaveFailed:
            // Lack of memory has the application's own notice, which is shown in place of the
            // message about the file.
            if (r.err == ENOMEM) {
                if (ui::Application* app = ui::CurrentApplication()) app->outOfMemory();
            } else {
                const std::string name = shownName();
                ui::MessageBox(
                    "\x03Месяц закрыт, но файл ~%s~\x0D\x03записать не удалось.\x0D\x0D"
                    "\x03Запишите базу еще раз (F2)."_cp,
                    {name}, ui::mfError | ui::mfCancelButton);
            }
            drawView();
            return false;
    }

    // The report is built line by line: \x03 at the start centres a line and \x0D ends it.
    std::string report("\x03Месяц ~"_cp);
    report.append(when).append("~ закрыт.\x0D"_cp);
    report.append(r.copyKept ? "\x03Копия первого закрытия: "_cp : "\x03Прежняя база: "_cp).append(copy).append("\x0D");
    // Said only when the close moved the database on to another year, as after December.
    if (r.nextYear != year) report.append("\x03Начат "_cp).append(std::to_string(r.nextYear)).append(" год.\x0D"_cp);
    const auto& names = r.figures.uncategorised;
    if (!names.empty()) {
        report.append("\x03Без категории 1-7, только в \"Итого\":\x0D"_cp);
        // Seven names give five lines and then "и еще 2"; with exactly five the closing line is
        // left out.
        for (std::size_t i = 0; i < names.size() && i < kNamesShown; ++i)
            report.append("\x03").append(core::CyrillicLookWords(names[i].view())).append("\x0D");
        if (names.size() > kNamesShown)
            report.append("\x03и еще "_cp).append(std::to_string(names.size() - kNamesShown)).append("\x0D");
    }
    if (r.figures.sickDaysCut) report.append("\x03Дней больничных больше 255: в сводке 255.\x0D"_cp);
    ui::MessageBox(report, ui::mfInformation | ui::mfOKButton);
    // Repaints the view after the report is dismissed, as the failed save does after its message.
    drawView();
    return true;
}

}  // namespace payroll
