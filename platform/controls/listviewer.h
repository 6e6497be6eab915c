// The list viewer and the list box.
//
// A list viewer shows `range` items in one or more columns, the first shown being `topItem`,
// one of them `focused`; its vertical scroll bar follows the focused item. Keys: Up, Down, PgUp,
// PgDn, Home (first row shown), End (last row shown), Ctrl+PgUp (first item), Ctrl+PgDn (last
// item); Left and Right move by a column when there are several and are left to the owner when
// there is one. Space and a double click select the focused item (`selectItem`, which
// broadcasts cmListItemSelected). Ctrl+Enter toggles the highlight of the focused row, a mark
// of its own apart from the focus: highlighting another row moves it there, and it is kept
// nowhere but in the view.
//
// Rows are drawn by `drawItem`, which a derived list fills itself (its own columns, colours,
// marks); the default writes `getText` one column in from the left.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/views/view.h"

namespace ui {

class ScrollBar;

class ListViewer : public View {
public:
    static constexpr uint16_t kStreamId = 24;
    ListViewer(const Rect& bounds, int numCols, ScrollBar* hScrollBar, ScrollBar* vScrollBar);
    explicit ListViewer(svc::StreamableInit) : ListViewer(Rect(), 1, nullptr, nullptr) {}
    uint16_t streamId() const override { return kStreamId; }
    void write(svc::ObjectStream& s) const override;
    void read(svc::ObjectStream& s) override;

    int range = 0;
    int focused = 0;
    int topItem = 0;
    int numCols = 1;
    int highlighted = -1;  // the Ctrl+Enter row, -1 for none
    ScrollBar* hScrollBar;
    ScrollBar* vScrollBar;

    void setRange(int n);
    // Moves the focus (clamped to the items) and scrolls it into view.
    void focusItemNum(int item);
    virtual void focusItem(int item);
    virtual void selectItem(int item);
    virtual bool isSelected(int item) const {
        (void)item;
        return false;
    }
    virtual std::string getText(int item, int maxLen) const;

    void draw() override;
    void handleEvent(Event& e) override;
    void setState(uint16_t flags, bool enable) override;
    void changeBounds(const Rect& bounds) override;

    // The colours a row is drawn in: normal, focused (while the list is the focused view of the
    // active window) and selected.
    struct RowColors {
        uint8_t normal, focused, selected, divider;
    };
    RowColors rowColors() const;
    // The colour of an item's row.
    uint8_t itemColor(int item, const RowColors& c) const;
    // The item under a point of the view, or -1 past the columns.
    int itemAt(Point local) const;

protected:
    // Draws item `item` (or an empty row when item >= range) into b from x on, w cells wide.
    virtual void drawItem(DrawBuffer& b, int x, int w, int item, uint8_t color);

private:
    int colWidth() const { return numCols > 0 ? size.x / numCols : size.x; }
    // What handleEvent reads, by kind of event.
    void trackMouse(Event& e);
    bool keyDown(uint16_t code);
    bool keyTarget(uint16_t code, int& to) const;
    void followScrollBars(const Event& e);
};

// The record a list box exchanges: the caller's items (null leaves the list as it is) and the
// focused item.
struct ListBoxRec {
    const std::vector<std::string>* items = nullptr;
    uint16_t selection = 0;
};

class ListBox : public ListViewer {
public:
    static constexpr uint16_t kStreamId = 25;
    ListBox(const Rect& bounds, int numCols, ScrollBar* vScrollBar);
    explicit ListBox(svc::StreamableInit) : ListBox(Rect(), 1, nullptr) {}
    uint16_t streamId() const override { return kStreamId; }
    void write(svc::ObjectStream& s) const override;
    void read(svc::ObjectStream& s) override;

    void newList(std::vector<std::string> items);
    const std::vector<std::string>& list() const { return items_; }
    std::string getText(int item, int maxLen) const override;

    std::size_t dataSize() const override { return sizeof(ListBoxRec); }
    // Writes only the selection: the items pointer of the record stays the caller's.
    void getData(void* rec) const override;
    void setData(const void* rec) override;

private:
    std::vector<std::string> items_;
};

}  // namespace ui
