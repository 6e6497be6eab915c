// The grid of a table window: the columns of a column tree over rows that the window addresses,
// drawn with single-line box characters, with a text cursor that walks the table column by
// column and edits the cell it stands in.
//
// Screen rows: the tree's header rows (the titles over the cursor highlighted), then one row per
// data row from topItem on, then the closing line under the last row, then blanks. Columns: the
// table from the horizontal offset on. The cursor's table column is x = offset + cursor column;
// a leaf covers [start, start + width), its last column being its separator, which the cursor
// steps over.
//
// Editing: entering a cell loads its formatted value as the edit text (and keeps it as the entry
// text). As in a spreadsheet, the first character typed in a cell the cursor has just reached
// replaces its whole text; an editing key first (Left, Right, Home, End, Backspace, Del, Ins and
// the rest) goes into the text to edit it in place. Number cells take typed characters, Backspace, Del, Ctrl+Backspace
// (outer blanks off), Ins (insert / overwrite), Ctrl+Del (clear), Shift+Del (cut), Ctrl+Ins (copy), Shift+Ins (paste)
// and Ctrl+U (undo); boolean and choice cells step their value with Space (Shift+Space backwards). A changed cell shows
// the left-pointing triangle in its separator. Leaving the cell commits it: the leaf parses the text into the row; a
// text it refuses keeps the cursor in the cell, on the first bad character, changes nothing, and the status line says
// what the cell accepts. An accepted change runs the window's row-changed hook (the employee's recomputation).
//
// The cut, copy and paste commands share one clipboard among all grids.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "payroll/data/columntree.h"
#include "payroll/tables/tablepane.h"

namespace payroll {

class GridView : public TablePane {
public:
    static constexpr uint16_t kStreamId = 5005;

    GridView(const ui::Rect& bounds, ui::ScrollBar* hScrollBar, ui::ScrollBar* vScrollBar,
             std::unique_ptr<HeaderRoot> tree);
    // An empty grid for reading: its window gives it the tree and the hooks.
    explicit GridView(svc::StreamableInit) : GridView(ui::Rect(), nullptr, nullptr, nullptr) {}
    ~GridView() override;

    // ---- the window's hooks ----
    // The first byte of row i's data (null for no row).
    std::function<uint8_t*(int row)> rowAddress;
    // Runs after a changed cell of the row was committed.
    std::function<void(int row)> rowChanged;
    // The grid accepts edits (the employee tables); a grid that only shows still moves and copies.
    bool editable = false;

    // Takes a new column tree (the window's for its kind): the cursor goes to the first column.
    void setTree(std::unique_ptr<HeaderRoot> tree);
    const HeaderRoot* tree() const { return tree_.get(); }

    int horizontalOffset() const { return offset_; }
    int tableColumn() const { return x_; }
    const ColumnNode* currentLeaf() const { return leaf_; }
    int leafStart() const { return leafStart_; }
    const std::string& editText() const { return edit_; }
    const std::string& entryText() const { return entry_; }
    bool cellChanged() const { return changed_; }
    // The cursor has just reached the cell: a typed character replaces the whole text.
    bool cellJustReached() const { return reached_; }
    bool insertMode() const { return !(state & ui::sfCursorIns); }

    // The clipboard of all grids (String[255]), empty at start.
    static std::string& clipboard();

    // Commits the cell when its text changed. False when the leaf refused the text: the cursor
    // stands on the first bad character and the row is as it was.
    bool commit();
    // Loads the cell under the cursor anew from its row, dropping an uncommitted text.
    void enterCell();
    // Moves the cursor to a row and table column (clamped), committing the cell first when the
    // cursor leaves it; false when the commit failed and the cursor stayed.
    bool moveTo(int row, int x);
    // The focused row's data was changed from outside (another window, the recomputation).
    void rowRefreshed(int row);

    bool moveToRow(int item) override;
    void focusItem(int item) override;
    void follow(int item, int top) override;
    void setRowCount(int n) override;

    void draw() override;
    void handleEvent(ui::Event& e) override;
    void setState(uint16_t flags, bool enable) override;
    void changeBounds(const ui::Rect& bounds) override;
    // The focus and the window go only with a committed cell.
    bool valid(uint16_t command) override;

    // The list viewer's data, then the linked list pane as a reference to a peer. The tree, the
    // cursor's cell and its texts are not stored.
    uint16_t streamId() const override { return kStreamId; }
    void write(svc::ObjectStream& s) const override;
    void read(svc::ObjectStream& s) override;

protected:
    void mouseAt(ui::Point local, bool first) override;

private:
    int lastColumn() const;  // the last content column of the table, -1 without columns
    bool isSeparator(int x) const;
    // x moved by one step left or right, over separators; -1 past the ends.
    int stepLeft(int x) const;
    int stepRight(int x) const;
    bool centredCell() const { return leaf_ && leaf_->alignment() == Alignment::Centred; }
    uint8_t* focusedRowData() const;
    void scrollToCursor();
    void placeCursor();
    void setEdit(std::string text);
    // Left, Right, Home, End, Ctrl+Left, Ctrl+Right; true when the key was one of them.
    bool horizontalKey(uint16_t code);
    // Editing keys and the commands 20-23 and 27; true when the event was one of them.
    bool editKey(const ui::KeyEvent& key);
    void copyCell();
    bool centredCellKey(const ui::KeyEvent& key, uint8_t* row);
    bool textCellKey(uint16_t code, uint8_t ch);
    bool typeInCell(std::string& text, std::size_t pos, uint8_t ch, bool reached);
    bool editCommand(uint16_t command);
    void updateCommands();
    void updateScrollBar();
    void refuse(int position);

    std::unique_ptr<HeaderRoot> tree_;
    int offset_ = 0;
    int x_ = 0;
    const ColumnNode* leaf_ = nullptr;
    int leafStart_ = 0;
    std::string edit_;
    std::string entry_;
    bool changed_ = false;
    bool reached_ = false;
    // The cell's bytes on entering it: boolean and choice cells change the row at once, and undo
    // puts these back.
    std::array<uint8_t, 8> entryBytes_{};
};

}  // namespace payroll
