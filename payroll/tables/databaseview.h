// The open database of the payroll desk: the DatabaseView over the title row (screen row 0),
// which owns the EmployeeFile, shows its name and state, enables the database commands, answers
// the save and compute commands, asks before unsaved changes are dropped, and keeps one link to
// each of the eight windows that show the database.
//
// At most one database is open: the view is reached through `DatabaseView::current()`, null
// while none is open. The shell makes it with `open` after the EmployeeFile was opened or
// created, and destroys it (with `close`) before another database is opened or the desk ends.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "payroll/data/employeefile.h"
#include "payroll/data/tablekinds.h"
#include "payroll/data/timesheetimport.h"
#include "platform/views/dialog.h"
#include "platform/views/view.h"

namespace desk {
class PrintProgressWindow;
}

namespace payroll {

class DatabaseView;

// A window that shows the open database: the employee table windows and the summary windows
// (payroll/tables/tablewindows.h), dialog windows of the platform. It takes its link in the
// DatabaseView when it is accepted for display (valid(cmValid)) and clears it when it is
// destroyed. A kind whose link is already set first asks the window there to close; if that
// window refuses, the new one is refused.
class DatabaseWindow : public ui::Dialog {
public:
    DatabaseWindow(const ui::Rect& bounds, std::string_view title, TableKind kind, DatabaseView* database,
                   int number = kNoNumber);
    ~DatabaseWindow() override;

    TableKind kind() const { return kind_; }
    DatabaseView* database;

    // The place of this kind's link in the DatabaseView.
    virtual DatabaseWindow** linkAddress();

    bool valid(uint16_t command) override;

    // The register tells the window what changed; the default redraws the whole window.
    virtual void rowChanged(int index);       // the employee at index was recomputed, or renamed
    virtual void rowCountChanged(int count);  // employees were hired or dismissed
    virtual void summariesChanged();          // the summaries were recomputed
    virtual void rowsChanged();               // many employees were recomputed at once
    // Puts a cell still being typed into its row before the database is saved, closed or its
    // rows change; false (the cursor in the cell) when the cell refuses its text.
    virtual bool commitEdit() { return true; }

private:
    TableKind kind_;
};

class DatabaseView : public ui::View {
public:
    static constexpr uint16_t kStreamId = 5000;
    // Activity words at the right end of the row.
    enum Activity : uint8_t { acNone = 0, acError = 1, acWriting = 2, acComputing = 3, acPrinting = 4 };

    // Makes the view for an opened file and inserts it into the running application over row 0,
    // after its acceptance check. Null, with the file closed and released, when a database is
    // open already or the view is not accepted.
    static DatabaseView* open(std::unique_ptr<EmployeeFile> file);
    // The open database, or null.
    static DatabaseView* current();
    // Destroys the open database (its windows, then the file); nothing when none is open.
    static void close();

    // Made from a stream, it is the plain view the desktop file stores, with no file: such a
    // view is never the open database and refuses to be accepted.
    explicit DatabaseView(svc::StreamableInit);
    ~DatabaseView() override;
    uint16_t streamId() const override { return kStreamId; }

    EmployeeFile* file() const { return file_.get(); }
    // The link member of a window kind.
    DatabaseWindow*& link(TableKind kind);
    DatabaseWindow* infoWindow = nullptr;
    DatabaseWindow* resultsWindow = nullptr;
    DatabaseWindow* timesheetWindow = nullptr;
    DatabaseWindow* accrualsWindow = nullptr;
    DatabaseWindow* deductionsWindow = nullptr;
    DatabaseWindow* sickLeaveWindow = nullptr;
    DatabaseWindow* fundWindow = nullptr;
    DatabaseWindow* headcountWindow = nullptr;
    bool summariesStale = false;
    uint8_t activity = acNone;

    // The activity words, "" "Ошибка" "Запись" "Расчет" "Печать".
    static std::string_view activityWord(uint8_t n);

    // ---- the register ----
    // Writes the file, after the cells still being typed in the employee windows were
    // committed; on failure the message, and the database stays modified.
    void saveDatabase();
    // "Закрыть месяц...": the dialog of the month and year (today's by default), then
    // closeMonthOf.
    void closeMonth();
    // Closes the month (0-11) of the year after the cells being typed were committed, asking
    // first when it was closed before; the outcome in a message box. True when it was closed.
    bool closeMonthOf(int month, int year);
    // Commits the typed cells of the open employee windows; false, with that window in front,
    // when one refuses its text.
    bool commitEdits();
    void computeSummaries();
    // After an edit of the employee at index: recomputes it, redraws its rows, marks the
    // database changed and the summaries stale.
    void recomputeRow(int index);
    // After the full name of the employee at index was edited: the database is changed and
    // every employee window shows the new name.
    void nameChanged(int index);
    // The employee windows take the new employee count.
    void refreshRows();
    // The "Новый сотрудник" dialog and the hiring that follows; the new employee's index, or
    // -1 when nobody was hired.
    int hireEmployee();
    // Hires a typed name (the dialog's steps after the input): normalised, an empty name adds
    // nothing, a duplicate is refused with its message. The index as hireEmployee gives it.
    int hireByTypedName(std::string_view typed);
    // Asks, then dismisses the employee at index.
    void dismissEmployee(int index);
    // While a table prints the word stays "Печать" when other work ends (n = acNone).
    void setActivity(uint8_t n);

    // ---- the timesheet from a spreadsheet (timesheetimport.h) ----
    // The file dialog, then importTimesheetFrom with the chosen file.
    void importTimesheet();
    // Reads a CSV file's bytes, shows the preview and, when it is accepted, applies it; true
    // when the changes were taken. `fileName` as the messages show it. A shortage of memory
    // shows the desk's message and changes nothing.
    bool importTimesheetFrom(std::string_view fileName, std::string_view csvBytes);
    // Takes every change of an import in one step: the employees recomputed and redrawn in
    // every window, the database changed, the summaries stale; "Отменить импорт" is enabled.
    // False, with the out-of-memory message and nothing changed, when memory ran short.
    bool applyImport(const TimesheetImport& im);
    // Puts back the values from before the last import; nothing when there is none.
    void undoImport();
    bool canUndoImport() const { return !importUndo_.empty(); }

    // ---- the print of a table (tableprint.h) ----
    // The progress window of the table that prints, or null.
    desk::PrintProgressWindow* printWindow() const { return printWindow_; }
    // Its window is on the desktop: "Печать" until the window goes, when it says so.
    void printStarted(desk::PrintProgressWindow* window);
    void printEnded(desk::PrintProgressWindow* window);

    void draw() override;
    void handleEvent(ui::Event& e) override;
    bool valid(uint16_t command) override;

private:
    DatabaseView(const ui::Rect& bounds, std::unique_ptr<EmployeeFile> file);
    // The name as the title row and the messages show it (cp866).
    std::string shownName() const;

    // The undo of the last import is kept until the database is saved or closed, or an
    // employee is dismissed (the register's indices move).
    void dropImportUndo();
    // Every employee window shows its rows anew.
    void redrawEmployeeWindows();

    std::unique_ptr<EmployeeFile> file_;
    desk::PrintProgressWindow* printWindow_ = nullptr;
    ImportUndo importUndo_;
};

// The file name of a database as the desk shows it: the file system's bytes in cp866.
std::string ShownFileName(std::string_view fsName);

}  // namespace payroll
