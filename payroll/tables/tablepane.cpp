#include "payroll/tables/tablepane.h"

#include <algorithm>

#include "platform/controls/scrollbar.h"
#include "platform/terminal/keys.h"

namespace payroll {

using namespace ui;

TablePane::TablePane(const Rect& bounds, ScrollBar* h, ScrollBar* v) : ListViewer(bounds, 1, h, v) {
    if (vScrollBar) vScrollBar->setStep(std::max(dataRows() - 1, 1), 1);
}

TablePane::~TablePane() {
    if (linked && linked->linked == this) linked->linked = nullptr;
}

int TablePane::dataRows() const { return std::max(size.y - headerRows, 1); }

int TablePane::rowAt(Point p) const {
    if (p.y < headerRows) return -1;
    return topItem + p.y - headerRows;
}

void TablePane::placeFocus(int item) {
    focused = item;
    const int rows = dataRows();
    if (item < topItem) topItem = item;
    else if (item >= topItem + rows) topItem = item - rows + 1;
    topItem = std::clamp(topItem, 0, std::max(range - 1, 0));
    if (vScrollBar && vScrollBar->value != item) vScrollBar->setValue(item);
    drawView();
}

void TablePane::focusItem(int item) {
    placeFocus(item);
    if (linked && !following_) linked->follow(focused, topItem);
}

void TablePane::follow(int item, int top) {
    following_ = true;
    focused = std::clamp(item, 0, std::max(range - 1, 0));
    topItem = std::clamp(top, 0, std::max(range - 1, 0));
    if (vScrollBar && vScrollBar->value != focused) vScrollBar->setValue(focused);
    following_ = false;
    drawView();
}

bool TablePane::moveToRow(int item) {
    if (range <= 0) return true;
    focusItemNum(item);
    return true;
}

void TablePane::setRowCount(int n) {
    following_ = true;  // the linked pane takes the same count itself
    setRange(n);
    following_ = false;
    const int top = topItem;
    fillRows();
    if (topItem != top) drawView();
}

void TablePane::changeBounds(const Rect& bounds) {
    // Past the list viewer on purpose: its steps count the header rows as rows of the list.
    View::changeBounds(bounds);  // NOLINT(bugprone-parent-virtual-call)
    if (vScrollBar) vScrollBar->setStep(std::max(dataRows() - 1, 1), 1);
    fillRows();
    placeFocus(focused);
}

// A pane that grows again (the terminal shrunk and came back), or that gets its rows anew (a
// window read from the desktop file with the picture of a smaller one), fills its rows with those
// above the focused one rather than leaving blanks under the last: the focused row stays in view,
// and the top comes up as far as the rows below run out. Both panes of a window have the same
// size and rows, and so the same top row.
void TablePane::fillRows() {
    const int rows = dataRows();
    const int lowest = std::max(focused - rows + 1, 0);
    const int highest = std::max(std::min(focused, range - rows), lowest);
    topItem = std::clamp(topItem, lowest, highest);
}

TablePane::Colors TablePane::colors() const {
    return {getColor(Role::ListNormal), getColor(Role::ListSelected), getColor(Role::ListFocused),
            getColor(Role::InputSelected)};
}

uint8_t TablePane::rowColor(int item, const Colors& c) const {
    if (item >= range) return c.normal;
    if (item == focused && (state & sfActive)) return (state & sfFocused) ? c.cursor : c.focusedRow;
    if (item == highlighted || isSelected(item)) return c.highlighted;
    return c.normal;
}

bool TablePane::verticalKey(uint16_t key) {
    const int rows = dataRows();
    int to;
    switch (key) {
        case term::kb::Up: to = focused - 1; break;
        case term::kb::Down: to = focused + 1; break;
        case term::kb::PgUp: to = focused - rows; break;
        case term::kb::PgDn: to = focused + rows; break;
        case term::kb::CtrlPgUp: to = 0; break;
        case term::kb::CtrlPgDn: to = range - 1; break;
        case term::kb::CtrlEnter:
            if (range > 0) {
                highlighted = highlighted == focused ? -1 : focused;
                if (linked) linked->highlighted = highlighted, linked->drawView();
            }
            drawView();
            return true;
        default: return false;
    }
    if (range > 0) moveToRow(std::clamp(to, 0, range - 1));
    return true;
}

void TablePane::mouseAt(Point p, bool first) {
    if (range <= 0) return;
    if (getExtent().contains(p)) {
        const int item = rowAt(p);
        if (item >= 0 && item < range) moveToRow(item);
        else if (!first && item < 0) moveToRow(std::max(focused - 1, 0));
        return;
    }
    if (first) return;
    // Dragged out of the rows, the list scrolls one row per repeat.
    if (p.y < headerRows) moveToRow(std::max(focused - 1, 0));
    else if (p.y >= size.y) moveToRow(std::min(focused + 1, range - 1));
}

void TablePane::handleEvent(Event& e) {
    // Past the list viewer on purpose: the pane moves its rows itself, below the header rows.
    View::handleEvent(e);  // NOLINT(bugprone-parent-virtual-call)
    switch (e.what) {
        case evMouseWheel:
            if (range > 0) moveToRow(std::clamp(focused + 3 * e.mouse.wheel, 0, range - 1));
            clearEvent(e);
            return;
        case evMouseDown: {
            mouseAt(makeLocal(e.mouse.where), true);
            while (mouseEvent(e, evMouseMove | evMouseAuto)) mouseAt(makeLocal(e.mouse.where), false);
            clearEvent(e);
            return;
        }
        case evKeyDown:
            if (verticalKey(e.key.keyCode)) clearEvent(e);
            return;
        case evBroadcast:
            if (!(options & ofSelectable)) return;
            if (e.message.command == cmScrollBarClicked &&
                (e.message.infoPtr == hScrollBar || e.message.infoPtr == vScrollBar)) {
                focus();
            } else if (e.message.command == cmScrollBarChanged && vScrollBar && e.message.infoPtr == vScrollBar &&
                       vScrollBar->value != focused && range > 0) {
                // A move the pane refuses puts the bar back.
                if (!moveToRow(std::clamp(vScrollBar->value, 0, range - 1)) || vScrollBar->value != focused)
                    vScrollBar->setValue(focused);
            }
            return;
        default: return;
    }
}

}  // namespace payroll
