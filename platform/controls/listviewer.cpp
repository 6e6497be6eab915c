#include "platform/controls/listviewer.h"

#include <algorithm>
#include <cstring>

#include "platform/controls/scrollbar.h"
#include "platform/terminal/keys.h"
#include "platform/views/group.h"

namespace ui {

namespace {
constexpr uint8_t kDivider = 0xB3;
}

ListViewer::ListViewer(const Rect& bounds, int cols, ScrollBar* h, ScrollBar* v)
    : View(bounds), numCols(std::max(cols, 1)), hScrollBar(h), vScrollBar(v) {
    options |= ofSelectable | ofFirstClick;
    eventMask |= evBroadcast | evMouseWheel;
    if (vScrollBar) {
        const int page = numCols == 1 ? size.y - 1 : size.y * numCols;
        vScrollBar->setParams(0, 0, 0, std::max(page, 1), 1);
    }
    if (hScrollBar) hScrollBar->setParams(0, 0, std::max(size.x / numCols, 0), std::max(size.x / numCols, 1), 1);
}

void ListViewer::setRange(int n) {
    range = std::max(n, 0);
    if (focused >= range) focused = std::max(range - 1, 0);
    if (highlighted >= range) highlighted = -1;
    if (vScrollBar) vScrollBar->setParams(focused, 0, std::max(range - 1, 0), vScrollBar->pgStep, vScrollBar->arStep);
    topItem = std::clamp(topItem, 0, std::max(range - 1, 0));
    focusItem(focused);
    drawView();
}

void ListViewer::focusItemNum(int item) {
    if (range <= 0) return;
    focusItem(std::clamp(item, 0, range - 1));
}

void ListViewer::focusItem(int item) {
    focused = item;
    const int rows = std::max(size.y, 1);
    if (vScrollBar && vScrollBar->value != item) vScrollBar->setValue(item);
    if (item < topItem) {
        topItem = numCols == 1 ? item : item - item % rows;
    } else if (item >= topItem + rows * numCols) {
        topItem = numCols == 1 ? item - rows + 1 : item - item % rows - rows * (numCols - 1);
    }
    topItem = std::max(topItem, 0);
    drawView();
}

void ListViewer::selectItem(int item) {
    (void)item;
    if (owner) SendMessage(owner, evBroadcast, cmListItemSelected, this);
}

std::string ListViewer::getText(int, int) const { return {}; }

ListViewer::RowColors ListViewer::rowColors() const {
    return {getColor(Role::ListNormal), getColor(Role::ListFocused), getColor(Role::ListSelected),
            getColor(Role::ListDivider)};
}

uint8_t ListViewer::itemColor(int item, const RowColors& c) const {
    const bool active = (state & (sfSelected | sfActive)) == (sfSelected | sfActive);
    if (item < range && item == focused && active) return c.focused;
    if (item < range && (item == highlighted || isSelected(item))) return c.selected;
    return c.normal;
}

void ListViewer::drawItem(DrawBuffer& b, int x, int w, int item, uint8_t color) {
    b.moveChar(x, ' ', color, w);
    if (item < range && w > 1) b.moveStr(x + 1, getText(item, w - 1).substr(0, static_cast<std::size_t>(w - 1)), color);
}

void ListViewer::draw() {
    const RowColors c = rowColors();
    const int cw = colWidth();
    for (int y = 0; y < size.y; ++y) {
        DrawBuffer b(size.x);
        b.moveChar(0, ' ', c.normal, size.x);
        for (int col = 0; col < numCols; ++col) {
            const int item = topItem + col * size.y + y;
            const int x = col * cw;
            // Columns but the last end in a divider.
            const int w = col + 1 < numCols ? cw - 1 : size.x - x;
            drawItem(b, x, w, item, itemColor(item, c));
            if (col + 1 < numCols) b.moveChar(x + cw - 1, kDivider, c.divider, 1);
        }
        writeLine(0, y, size.x, 1, b);
    }
    if (range > 0 && focused >= topItem && focused < topItem + size.y * numCols) {
        const int rel = focused - topItem;
        setCursor((rel / std::max(size.y, 1)) * cw + 1, rel % std::max(size.y, 1));
    }
}

int ListViewer::itemAt(Point p) const {
    if (p.x < 0 || p.x >= size.x) return -1;
    const int col = std::min(p.x / std::max(colWidth(), 1), numCols - 1);
    return topItem + col * size.y + p.y;
}

void ListViewer::handleEvent(Event& e) {
    View::handleEvent(e);
    switch (e.what) {
        case evMouseWheel:
            focusItemNum(focused + 3 * e.mouse.wheel);
            clearEvent(e);
            return;
        case evMouseDown:
            trackMouse(e);
            clearEvent(e);
            return;
        case evKeyDown:
            if (keyDown(e.key.keyCode)) clearEvent(e);
            return;
        case evBroadcast:
            if (options & ofSelectable) followScrollBars(e);
            return;
        default: return;
    }
}

// A click focuses the item under it, a drag follows the mouse, a double click selects.
void ListViewer::trackMouse(Event& e) {
    const int rows = std::max(size.y, 1);
    const bool dbl = e.mouse.doubleClick;
    do {
        const Point p = makeLocal(e.mouse.where);
        if (getExtent().contains(p)) {
            const int item = itemAt(p);
            if (item < range) focusItemNum(item);
        } else if (e.what == evMouseAuto || e.what == evMouseDown) {
            // Above or below the list it scrolls, one row per repeat.
            if (p.y < 0) focusItemNum(focused - 1);
            else if (p.y >= size.y) focusItemNum(focused + 1);
            else if (numCols > 1 && p.x < 0) focusItemNum(focused - rows);
            else if (numCols > 1 && p.x >= size.x) focusItemNum(focused + rows);
        }
    } while (mouseEvent(e, evMouseMove | evMouseAuto));
    if (dbl && range > 0) selectItem(focused);
}

// Space selects, Ctrl+Enter marks, the cursor keys move the focus; true when the key was one.
bool ListViewer::keyDown(uint16_t code) {
    if (code == term::kb::Space && range > 0) {
        selectItem(focused);
        return true;
    }
    if (code == term::kb::CtrlEnter) {
        if (range > 0) highlighted = highlighted == focused ? -1 : focused;
        drawView();
        return true;
    }
    int to = 0;
    if (!keyTarget(code, to)) return false;
    focusItemNum(to);
    return true;
}

// The item a cursor key moves the focus to; false for any other key (and Left and Right in a
// list of one column).
bool ListViewer::keyTarget(uint16_t code, int& to) const {
    const int rows = std::max(size.y, 1);
    switch (code) {
        case term::kb::Up: to = focused - 1; return true;
        case term::kb::Down: to = focused + 1; return true;
        case term::kb::Right: to = focused + rows; return numCols != 1;
        case term::kb::Left: to = focused - rows; return numCols != 1;
        case term::kb::PgUp: to = focused - rows * numCols; return true;
        case term::kb::PgDn: to = focused + rows * numCols; return true;
        case term::kb::Home: to = topItem; return true;
        case term::kb::End: to = topItem + rows * numCols - 1; return true;
        case term::kb::CtrlPgUp: to = 0; return true;
        case term::kb::CtrlPgDn: to = range - 1; return true;
        default: return false;
    }
}

void ListViewer::followScrollBars(const Event& e) {
    if (e.message.command == cmScrollBarClicked &&
        (e.message.infoPtr == hScrollBar || e.message.infoPtr == vScrollBar)) {
        focus();
    } else if (e.message.command == cmScrollBarChanged) {
        if (vScrollBar && e.message.infoPtr == vScrollBar) {
            if (vScrollBar->value != focused) focusItemNum(vScrollBar->value);
        } else if (hScrollBar && e.message.infoPtr == hScrollBar) {
            drawView();
        }
    }
}

void ListViewer::setState(uint16_t f, bool enable) {
    View::setState(f, enable);
    if (f & (sfSelected | sfActive | sfVisible)) {
        if (hScrollBar) (getState(sfActive) && getState(sfVisible)) ? hScrollBar->show() : hScrollBar->hide();
        if (vScrollBar) (getState(sfActive) && getState(sfVisible)) ? vScrollBar->show() : vScrollBar->hide();
        drawView();
    }
}

void ListViewer::changeBounds(const Rect& bounds) {
    View::changeBounds(bounds);
    if (vScrollBar) {
        const int page = numCols == 1 ? size.y - 1 : size.y * numCols;
        vScrollBar->setStep(std::max(page, 1), 1);
    }
    focusItem(focused);
}

// ---- ListBox ----

ListBox::ListBox(const Rect& bounds, int cols, ScrollBar* v) : ListViewer(bounds, cols, nullptr, v) {}

void ListBox::newList(std::vector<std::string> items) {
    items_ = std::move(items);
    focused = 0;
    topItem = 0;
    highlighted = -1;
    setRange(static_cast<int>(items_.size()));
}

std::string ListBox::getText(int item, int maxLen) const {
    if (item < 0 || item >= static_cast<int>(items_.size())) return {};
    return items_[static_cast<std::size_t>(item)].substr(0, static_cast<std::size_t>(std::max(maxLen, 0)));
}

void ListBox::getData(void* rec) const {
    // Dialog records are packed: the record may lie at any address.
    ListBoxRec r;
    std::memcpy(&r, rec, sizeof r);
    r.selection = static_cast<uint16_t>(focused);
    std::memcpy(rec, &r, sizeof r);
}

void ListBox::setData(const void* rec) {
    ListBoxRec r;
    std::memcpy(&r, rec, sizeof r);
    if (r.items) newList(*r.items);
    focusItemNum(r.selection);
}

}  // namespace ui
