// The table windows: a list pane on the left, a grid on the right whose columns a column tree
// describes, scroll bars and a row of buttons, for the open database.
//
//   EmployeeTableWindow  one row per employee; the list pane is the name list; buttons
//                        "&Принять" (hire, also Alt+Ins), "&Уволить" (dismiss, also Alt+Del),
//                        "&Записать" (save), "Печ&ать" (print). The grid accepts edits; each
//                        committed cell recomputes the employee and redraws it everywhere.
//   SummaryWindow        one row per period (or period and accrual kind); the list pane is a
//                        row list; buttons "&Расчет" (default), "&Записать", "Печ&ать". The
//                        grid only shows.
//
// A kind supplies its column tree, its link in the DatabaseView and the address of row i's
// data; a summary kind may also supply its row list and row count. C++ does not dispatch a
// virtual call from a base's constructor to a derived class, so a kind's constructor ends with
// `buildPanes()`, which asks those operations and makes the panes; a window whose panes were
// never built refuses to be shown.
//
// Each window is centred on the desktop and takes its lowest free window number. F5 zooms it to
// the whole desktop and Ctrl+F5 moves and resizes it; the grid grows with the window, and a
// zoomed window follows the terminal when it is resized.
//
// In the desktop file (tablestreams.h) a kind needs nothing but its identifier: it is made for
// reading by its own constructor with no database, and the panes it built are dropped for the
// ones the stream holds.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "payroll/data/columntree.h"
#include "payroll/tables/databaseview.h"
#include "payroll/tables/gridview.h"
#include "payroll/tables/listpanes.h"

namespace ui {
class ScrollBar;
}

namespace payroll {

class TableWindow : public DatabaseWindow {
public:
    // The size the windows open with, centred on the desktop.
    static constexpr int kWidth = 70, kHeight = 21;

    GridView* grid = nullptr;
    TablePane* listPane = nullptr;

    // ---- what a kind supplies ----
    virtual void computeSummaries();
    // Prints the whole table (tableprint.h).
    virtual void printTable();
    // A new tree of the kind's columns; the grid owns it.
    virtual std::unique_ptr<HeaderRoot> columnTree() const = 0;
    // The first byte of row i's data, or null for a row that does not exist.
    virtual uint8_t* rowAddress(int row) = 0;

    void handleEvent(ui::Event& e) override;
    bool valid(uint16_t command) override;
    void changeBounds(const ui::Rect& bounds) override;
    // The help topic of the window's kind, unless the view in focus has one of its own.
    uint16_t getHelpCtx() const override;

    void rowChanged(int index) override;
    void rowCountChanged(int count) override;
    void summariesChanged() override;
    void rowsChanged() override;
    bool commitEdit() override;

    // ---- the desktop file (tablestreams.cpp) ----
    // The identifier of the window's kind (5006-5013).
    uint16_t streamId() const override;
    // The dialog window, then references to the list pane and the grid. Neither the database nor
    // the column tree is stored: a window read back takes the database open at that moment and a
    // new tree of its kind.
    void write(svc::ObjectStream& s) const override;
    void read(svc::ObjectStream& s) override;

protected:
    TableWindow(std::string_view title, TableKind kind, DatabaseView* database);
    // The bounds a window of the standard size has on the desktop now (centred).
    static ui::Rect standardBounds();
    // The grid with the kind's tree and its hooks.
    GridView* makeGrid(const ui::Rect& bounds, ui::ScrollBar* h, ui::ScrollBar* v);
    // Gives a grid the window's hooks: its rows' data and the recomputation after an edit.
    void hookGrid(GridView* g);
    // Links the panes to each other.
    void linkPanes();
    // ---- a window read back from a stream ----
    // Whether a pane read from the stream is the list pane of this kind.
    virtual bool takesListPane(const TablePane* pane) const = 0;
    // What the kind's panes need beyond their stream data, once both are in place.
    virtual void panesRead() {}
};

class EmployeeTableWindow : public TableWindow {
public:
    NameListView* nameList() const { return static_cast<NameListView*>(listPane); }

    void handleEvent(ui::Event& e) override;
    bool valid(uint16_t command) override;

    // The buttons' commands: both first commit what is being typed in the employee windows.
    void hireEmployee();
    void dismissEmployee();

protected:
    EmployeeTableWindow(std::string_view title, TableKind kind, DatabaseView* database);
    // Makes the panes; a kind's constructor calls it last.
    void buildPanes();
    // The kind edits the full names in its name list.
    virtual bool namesEditable() const { return false; }
    // The name list's and the grid's hooks and permissions.
    void setUpPanes();
    bool takesListPane(const TablePane* pane) const override;
    void panesRead() override { setUpPanes(); }
};

class SummaryWindow : public TableWindow {
public:
    // ---- what a summary kind may supply ----
    // The list on the left; the default is the periods, titled "По месяцам".
    virtual TablePane* makeRowList(const ui::Rect& bounds, GridView* grid, ui::ScrollBar* vScrollBar);
    // The rows: the default is the period rows of the file's year up to its last closed month,
    // or of today's date in a file no month was closed in.
    virtual int rowCount();

    // Both panes take rowCount() anew (the periods of another day, or a month closed).
    void refreshRowCount();
    void summariesChanged() override;

protected:
    SummaryWindow(std::string_view title, TableKind kind, DatabaseView* database);
    // Makes the panes; a kind's constructor calls it last.
    void buildPanes();
    bool takesListPane(const TablePane* pane) const override;
    // The rows are those of the day the window is read on.
    void panesRead() override { refreshRowCount(); }
};

}  // namespace payroll
