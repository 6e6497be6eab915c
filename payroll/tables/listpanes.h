// The list panes on the left of the table windows: the full names of the employees
// (`NameListView`) and the period or accrual-kind labels of the summaries (`RowLabelList`).
//
// A pane is framed on the grid's header height: a top line "┌─…─╥", the pane's title centred in
// the middle of the header, the line "├─…─╢" level with the grid's last header row, one row
// "│text║" per item, and under the last item "└─…─╨", level with the grid's closing line. The
// double bar on the right is the border to the grid.
//
// The name list edits the focused employee's full name in place where the window allows it (the
// employee-information window): typed characters, Backspace, Del, Home, End, Left, Right, Ins
// (insert / overwrite) and Ctrl+U (the name as it was when the row got the focus). The cursor
// stays within the 50 characters of a name; Right past them passes the focus to the grid.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "core/shortstring.h"
#include "payroll/tables/tablepane.h"

namespace payroll {

class EmployeeFile;

class ListPane : public TablePane {
public:
    ListPane(const ui::Rect& bounds, ui::ScrollBar* hScrollBar, ui::ScrollBar* vScrollBar, std::string_view title);

    std::string title;  // cp866

    // The text of an item as the pane shows it (cut to the room inside the frame by the pane).
    virtual std::string itemText(int item) const = 0;
    // Columns inside the frame.
    int textWidth() const { return std::max(size.x - 2, 0); }
    // Where the text cursor stands in the focused row's text (as shown).
    virtual int textCursor() const { return 0; }

    void draw() override;
    void handleEvent(ui::Event& e) override;
    void setState(uint16_t flags, bool enable) override;

    // The list viewer's data, the header rows (16-bit), the linked grid as a reference to a
    // peer and the title as a short string.
    void write(svc::ObjectStream& s) const override;
    void read(svc::ObjectStream& s) override;
};

class RowLabelList : public ListPane {
public:
    static constexpr uint16_t kStreamId = 5002;
    RowLabelList(const ui::Rect& bounds, ui::ScrollBar* vScrollBar, std::string_view title);
    explicit RowLabelList(svc::StreamableInit) : RowLabelList(ui::Rect(), nullptr, {}) {}
    uint16_t streamId() const override { return kStreamId; }

    // The label of a row: the period's label for the pane's width.
    virtual core::ShortString label(int row) const;
    std::string itemText(int item) const override;
};

// The accrual kinds by period of the summary of accruals: twelve rows per period, the kinds
// hanging under one another in a bracket and closed by the period's total.
class AccrualKindList : public RowLabelList {
public:
    static constexpr uint16_t kStreamId = 5003;
    using RowLabelList::RowLabelList;
    uint16_t streamId() const override { return kStreamId; }
    core::ShortString label(int row) const override;
};

class NameListView : public ListPane {
public:
    static constexpr uint16_t kStreamId = 5001;
    static constexpr int kNameMax = 50;

    NameListView(const ui::Rect& bounds, ui::ScrollBar* hScrollBar, std::string_view title);
    // An empty list for reading: the window binds it to the open database when it is accepted.
    explicit NameListView(svc::StreamableInit) : NameListView(ui::Rect(), nullptr, {}) {}

    EmployeeFile* file = nullptr;
    // The window allows the names to be edited here.
    bool editable = false;
    // Runs after each change of the name of an employee (the database is changed).
    std::function<void(int index)> nameChanged;

    // Shows the employees of a file: its count becomes the number of rows.
    void bind(EmployeeFile* f);

    int cursorColumn() const { return cursorColumn_; }
    int horizontalOffset() const { return offset_; }
    bool insertMode() const { return !(state & ui::sfCursorIns); }

    std::string itemText(int item) const override;
    void focusItem(int item) override;
    void follow(int item, int top) override;
    void setRowCount(int n) override;
    int textCursor() const override { return editable ? cursorColumn_ - offset_ : 0; }
    void handleEvent(ui::Event& e) override;
    void changeBounds(const ui::Rect& bounds) override;

    // As a row list, then the saved name as a String[50] (51 bytes). The file is not stored.
    uint16_t streamId() const override { return kStreamId; }
    void write(svc::ObjectStream& s) const override;
    void read(svc::ObjectStream& s) override;

private:
    bool nameKey(const ui::KeyEvent& key);
    void saveName();
    void scrollToCursor();
    void updateScrollBar();

    int cursorColumn_ = 0;
    int offset_ = 0;
    core::ShortString saved_{static_cast<std::size_t>(kNameMax)};
};

}  // namespace payroll
