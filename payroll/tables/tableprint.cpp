#include "payroll/tables/tableprint.h"

#include <functional>
#include <memory>

#include "core/clock.h"
#include "core/cp866.h"
#include "desk/printmodedialog.h"
#include "desk/printpreview.h"
#include "desk/printprogress.h"
#include "payroll/data/paydocuments.h"
#include "payroll/data/periodtable.h"
#include "payroll/data/tableprintjob.h"
#include "payroll/tables/tablecommands.h"
#include "payroll/tables/tablewindows.h"
#include "platform/controls/cluster.h"
#include "platform/views/application.h"
#include "platform/views/button.h"
#include "platform/views/desktop.h"
#include "platform/views/msgbox.h"
#include "print/destination.h"

namespace payroll {

using namespace ui;

namespace {

// The progress window of a table's print: the database row shows "Печать" for as long as it is
// there, however it goes (the job over, given up, the window closed).
class TablePrintWindow : public desk::PrintProgressWindow {
public:
    TablePrintWindow() : desk::PrintProgressWindow(desk::OpenDeskPrinter(), desk::TablePrintLayout()) {
        helpCtx = hcPrinter;
    }
    ~TablePrintWindow() override {
        task().cancel();
        if (DatabaseView* db = DatabaseView::current()) db->printEnded(this);
    }
};

// The table of a window as it stands: its rows (the periods it shows, not today's) and the width
// of its list pane.
TableView TableOf(TableWindow& window, EmployeeFile& file) {
    const int rows = window.grid->range;
    const int periods = window.kind() == TableKind::AccrualSummary ? rows / kAccrualRowsPerPeriod : rows;
    return TableView(window.kind(), file, periods, window.listPane->size.x);
}

// The road every print of the desk takes once it knows what to print: one print at a time, the
// cells committed, the print modes with "Просмотр", then the job (its lines taken now, so that
// edits made while it runs do not reach the paper) as a task behind the progress window, in
// front of `front` when that is a window of the desktop, which keeps the focus.
// `preview` tells the maker that the job is for "Просмотр", under what the dialog shows.
using JobMaker =
    std::function<TablePrintJob(const print::PrintSettings& settings, print::PrintXlatTable* xlat, bool preview)>;
desk::PrintProgressWindow* StartPrint(DatabaseView* db, ui::View* front, std::string_view dialogTitle, uint16_t helpCtx,
                                      const JobMaker& make, desk::PrintOption* option = nullptr) {
    Application* app = CurrentApplication();
    if (!db || !db->file() || !app || !app->desktop) return nullptr;
    if (db->printWindow()) {
        MessageBox("\x03Идет печать другой таблицы.\x0D\x0D\x03Дождитесь ее окончания."_cp, mfInformation | mfOKButton);
        return nullptr;
    }
    // What is typed is printed: the cells are committed first, or the print does not start.
    if (!db->commitEdits()) return nullptr;
    print::PrintSettings& settings = desk::DeskPrintSettings();
    // "Просмотр" shows the job as the settings in the dialog would print it.
    auto preview = [&make](const print::PrintSettings& shown) {
        TablePrintJob job = make(shown, nullptr, true);
        desk::ShowPrintPreview(JobBytes(job), job.title(), desk::DeskPreviewOpener());
    };
    if (!desk::PrintModeDialog(dialogTitle, settings, helpCtx, preview, option)) return nullptr;

    auto job = std::make_shared<TablePrintJob>(make(settings, &print::PrintXlat, false));
    auto* win = static_cast<desk::PrintProgressWindow*>(app->validView(new TablePrintWindow()));
    if (!win) return nullptr;
    db->printStarted(win);
    app->desktop->insert(win);
    if (front && front->owner == app->desktop) app->desktop->setCurrent(front, Group::NormalSelect);
    const std::string title(job->title());
    win->startJob([job](print::PrintStep& step) { return job->next(step); }, title);
    return win;
}

}  // namespace

bool& TableTitleEverySheet() {
    static bool on = true;
    return on;
}

desk::PrintProgressWindow* PrintTable(TableWindow& window) {
    EmployeeFile* file = window.database ? window.database->file() : nullptr;
    if (!file || !window.grid || !window.listPane) return nullptr;
    const TableView table = TableOf(window, *file);
    desk::PrintOption everySheet{"&Заголовок на каждом листе"_cp, TableTitleEverySheet()};
    desk::PrintProgressWindow* win = StartPrint(
        window.database, &window, "Печать документов"_cp, hcPrintMode,
        [&](const print::PrintSettings& s, print::PrintXlatTable* xlat, bool preview) {
            return TablePrintJob(table, s, xlat, preview ? everySheet.shown : everySheet.value);
        },
        &everySheet);
    if (win) TableTitleEverySheet() = everySheet.value;
    return win;
}

desk::PrintProgressWindow* PrintPaySlips(DatabaseView& db, const std::vector<int>& indices) {
    EmployeeFile* file = db.file();
    if (!file) return nullptr;
    ui::View* front =
        CurrentApplication() && CurrentApplication()->desktop ? CurrentApplication()->desktop->current() : nullptr;
    return StartPrint(&db, front, "Печать листков"_cp, hcPaySlips,
                      [file, &indices](const print::PrintSettings& s, print::PrintXlatTable* xlat, bool) {
                          return PaySlipJob(*file, indices, DocumentHeadOf(*file, core::Now()), s, xlat);
                      });
}

desk::PrintProgressWindow* PrintStatement(DatabaseView& db) {
    EmployeeFile* file = db.file();
    if (!file) return nullptr;
    ui::View* front =
        CurrentApplication() && CurrentApplication()->desktop ? CurrentApplication()->desktop->current() : nullptr;
    return StartPrint(&db, front, PayStatementTitle(), hcPayStatement,
                      [file](const print::PrintSettings& s, print::PrintXlatTable* xlat, bool) {
                          return PayStatementJob(*file, DocumentHeadOf(*file, core::Now()), s, xlat);
                      });
}

desk::PrintProgressWindow* PrintPaySlipsFrom(TableWindow& window) {
    DatabaseView* db = window.database;
    EmployeeFile* file = db ? db->file() : nullptr;
    Application* app = CurrentApplication();
    if (!file || !app || !window.grid) return nullptr;
    const int row = window.grid->focused;
    const EmployeeRecord* at = file->at(row);
    std::vector<int> indices;
    if (at) {
        // Whose slips: the one at the cursor (the default) or everybody's.
        auto* d = new Dialog(Rect(0, 0, 40, 9), "Печать листков"_cp);
        d->options |= ofCentered;
        d->helpCtx = hcPaySlips;
        auto* whom = new RadioButtons(Rect(3, 2, 37, 4), {"&Сотрудника у курсора"_cp, "&Всех сотрудников"_cp});
        d->insert(whom);
        auto* ok = new Button(Rect(7, 6, 19, 8), "&Начать"_cp, cmOK, bfDefault);
        d->insert(ok);
        d->insert(new Button(Rect(21, 6, 33, 8), "Сброс"_cp, cmCancel, bfNormal));
        ok->select();
        uint16_t choice = 0;
        if (app->executeDialog(d, &choice) != cmOK) return nullptr;
        if (choice == 0) indices.push_back(row);
    }
    return PrintPaySlips(*db, indices);
}

}  // namespace payroll
