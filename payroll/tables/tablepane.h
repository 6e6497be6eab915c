// What the two panes of a table window share: a list viewer whose first rows are header rows
// that stay in place while the data rows scroll under them, and whose focused row is also the
// focused row of the pane linked to it (the list pane on the left, the grid on the right). Both
// panes have the same header height and the same rows; when one moves, the other follows
// without echoing the move back.
//
// Rows move by Up, Down, PgUp, PgDn, Ctrl+PgUp, Ctrl+PgDn, a click or a drag on a data row, the
// wheel (three rows a notch) and the vertical scroll bar; Ctrl+Enter highlights the focused row
// in both panes. A pane that must not let its row go (the grid with a cell it cannot commit)
// refuses the move in `moveToRow`.
#pragma once

#include <cstdint>

#include "platform/controls/listviewer.h"

namespace payroll {

class TablePane : public ui::ListViewer {
public:
    TablePane(const ui::Rect& bounds, ui::ScrollBar* hScrollBar, ui::ScrollBar* vScrollBar);
    ~TablePane() override;

    int headerRows = 1;
    // The pane whose focused row follows this one's.
    TablePane* linked = nullptr;

    // The screen rows left for data rows below the header (at least one).
    int dataRows() const;
    // The data row at a point of the view: -1 above the data rows (a header row), otherwise
    // topItem + the row's distance from the header, which may be range or more.
    int rowAt(ui::Point local) const;

    // Moves the focus, scrolls it into view below the header and lets the linked pane follow.
    void focusItem(int item) override;
    // Takes the linked pane's focused and top row, telling nobody.
    virtual void follow(int item, int top);
    // A move the user asked for; the grid commits its cell first and may refuse (false).
    virtual bool moveToRow(int item);
    // Both panes take a new number of rows (hiring, dismissal, a summary's periods).
    virtual void setRowCount(int n);

    void handleEvent(ui::Event& e) override;
    void changeBounds(const ui::Rect& bounds) override;
    // The list viewer's data (a pane has one column).
    void write(svc::ObjectStream& s) const override;
    void read(svc::ObjectStream& s) override;
    // The pane a stream named as the linked one. Only the window links its panes (both ways, so
    // that the one destroyed first unlinks the other); this is what it checks the stream by.
    const TablePane* streamLink() const { return streamLink_; }

    // The colours of a pane's rows: the frame and other rows, the focused row while the window
    // is active, the focused row of the pane that has the focus, and rows highlighted by
    // Ctrl+Enter.
    struct Colors {
        uint8_t normal, focusedRow, cursor, highlighted;
    };
    Colors colors() const;
    uint8_t rowColor(int item, const Colors& c) const;

protected:
    // A press (first) or a drag on a point of the view; the default moves to the data row
    // under it and scrolls when the drag leaves the rows above or below.
    virtual void mouseAt(ui::Point local, bool first);
    // The vertical keys: true when the key was one of them.
    bool verticalKey(uint16_t keyCode);
    // Sets focused and topItem as focusItem does, without telling the linked pane.
    void placeFocus(int item);
    // The top row brought up so that no blank rows lie under the last while rows above are hidden.
    void fillRows();

    bool following_ = false;
    TablePane* streamLink_ = nullptr;
};

}  // namespace payroll
