#include "payroll/tables/table_print.h"

#include <memory>

#include "core/cp866.h"
#include "desk/printmodedialog.h"
#include "desk/printpreview.h"
#include "desk/printprogress.h"
#include "payroll/data/period_table.h"
#include "payroll/data/table_print_job.h"
#include "payroll/tables/table_commands.h"
#include "payroll/tables/table_windows.h"
#include "platform/views/application.h"
#include "platform/views/desktop.h"
#include "platform/views/msgbox.h"
#include "print/destination.h"

namespace payroll {

using namespace ui;

namespace {

// The progress window of a table's print: the database row shows "Печать" for as long as it is
// there, however it goes (the job over, given up, the window closed).
class TablePrintWindow : public PrintProgressWindow {
public:
    TablePrintWindow() : PrintProgressWindow(OpenDeskPrinter(), TablePrintLayout()) { helpCtx = hcPrinter; }
    ~TablePrintWindow() override {
        task().cancel();
        if (DatabaseView* db = DatabaseView::current()) db->printEnded(this);
    }
};

// The table of a window as it stands: its rows (the periods it shows, not today's) and the width
// of its list pane.
TableView tableOf(TableWindow& window, EmployeeFile& file) {
    const int rows = window.grid->range;
    const int periods = window.kind() == TableKind::AccrualSummary ? rows / kAccrualRowsPerPeriod : rows;
    return TableView(window.kind(), file, periods, window.listPane->size.x);
}

}  // namespace

PrintProgressWindow* PrintTable(TableWindow& window) {
    DatabaseView* db = window.database;
    EmployeeFile* file = db ? db->file() : nullptr;
    Application* app = application();
    if (!file || !app || !app->desktop || !window.grid || !window.listPane) return nullptr;
    if (db->printWindow()) {
        messageBox("\x03Идет печать другой таблицы.\x0D\x0D\x03Дождитесь ее окончания."_cp, mfInformation | mfOKButton);
        return nullptr;
    }
    // What is typed is printed: the cells are committed first, or the print does not start.
    if (!db->commitEdits()) return nullptr;
    PrintSettings& settings = DeskPrintSettings();
    // "Просмотр" shows the table as the settings in the dialog would print it.
    const TableView table = tableOf(window, *file);
    auto preview = [&table](const PrintSettings& shown) {
        ShowPrintPreview(TablePrintBytes(table, shown), tableTitle(table.kind()), DeskPreviewOpener());
    };
    if (!PrintModeDialog("Печать документов"_cp, settings, hcPrintMode, preview)) return nullptr;

    // The lines are taken now: an edit made while the job runs does not change the printout.
    auto job = std::make_shared<TablePrintJob>(table, settings, &PrintXlat);
    auto* win = static_cast<PrintProgressWindow*>(app->validView(new TablePrintWindow()));
    if (!win) return nullptr;
    db->printStarted(win);
    // In front of the table, which keeps the focus: the user goes on reading.
    app->desktop->insert(win);
    if (window.owner == app->desktop) app->desktop->setCurrent(&window, Group::NormalSelect);
    const std::string title(job->title());
    win->startJob([job](PrintStep& step) { return job->next(step); }, title);
    return win;
}

}  // namespace payroll
