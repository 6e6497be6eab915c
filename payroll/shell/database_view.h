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

#include "payroll/data/employee_file.h"
#include "payroll/data/table_kinds.h"
#include "platform/views/view.h"
#include "platform/views/window.h"

namespace payroll {

class DatabaseView;

// A window that shows the open database: the employee table windows and the summary windows.
// It takes its link in the DatabaseView when it is accepted for display (valid(cmValid)) and
// clears it when it is destroyed. A kind whose link is already set first asks the window there
// to close; if that window refuses, the new one is refused.
class DatabaseWindow : public ui::Window {
public:
    DatabaseWindow(const ui::Rect& bounds, std::string_view title, TableKind kind, DatabaseView* database,
                   int number = kNoNumber);
    ~DatabaseWindow() override;

    TableKind kind() const { return kind_; }
    DatabaseView* database;

    bool valid(uint16_t command) override;

    // The register tells the window what changed; the default redraws the whole window.
    virtual void rowChanged(int index);    // the employee at index was recomputed
    virtual void rowCountChanged(int count);  // employees were hired or dismissed
    virtual void summariesChanged();       // the summaries were recomputed

private:
    TableKind kind_;
};

class DatabaseView : public ui::View {
public:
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

    ~DatabaseView() override;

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
    // Writes the file; on failure the message, and the database stays modified.
    void saveDatabase();
    void computeSummaries();
    // After an edit of the employee at index: recomputes it, redraws its rows, marks the
    // database changed and the summaries stale.
    void recomputeRow(int index);
    // The employee windows take the new employee count.
    void refreshRows();
    // The "Новый сотрудник" dialog and the hiring that follows.
    void hireEmployee();
    // Hires a typed name (the dialog's steps after the input): normalised, an empty name adds
    // nothing, a duplicate is refused with its message.
    void hireByTypedName(std::string_view typed);
    // Asks, then dismisses the employee at index.
    void dismissEmployee(int index);
    void setActivity(uint8_t n);

    void draw() override;
    void handleEvent(ui::Event& e) override;
    bool valid(uint16_t command) override;

private:
    DatabaseView(const ui::Rect& bounds, std::unique_ptr<EmployeeFile> file);
    // The name as the title row and the messages show it (cp866).
    std::string shownName() const;

    std::unique_ptr<EmployeeFile> file_;
};

// The file name of a database as the desk shows it: the file system's bytes in cp866.
std::string ShownFileName(std::string_view fsName);

}  // namespace payroll
