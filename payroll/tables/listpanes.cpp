/*
 * Draws the framed lists beside the grids and edits employee names in place. ListPane paints the
 * frame, header and rows from the virtual itemText and places the text cursor, while the label
 * lists and the name list supply only their texts. In NameListView a key goes to nameKey first,
 * which changes the record through setFullName and reports it by nameChanged; what it declines
 * falls to ListPane and then to TablePane. The cursor column, the horizontal offset and the scroll
 * bar describe one position, so code that moves the cursor has to finish with scrollToCursor.
 */
#include "payroll/tables/listpanes.h"

#include "core/cyrillic.h"

#include <algorithm>

#include "payroll/data/columntree.h"
#include "payroll/data/employeefile.h"
#include "payroll/data/periodtable.h"
#include "payroll/data/tablekinds.h"
#include "payroll/tables/screenline.h"
#include "platform/controls/scrollbar.h"
#include "platform/terminal/keys.h"

namespace payroll {

using namespace ui;
using namespace box;

namespace {
constexpr uint8_t kCtrlU = 0x15;
}

// ---- ListPane ----

ListPane::ListPane(const Rect& bounds, ScrollBar* h, ScrollBar* v, std::string_view t)
    : TablePane(bounds, h, v), title(t) {}

void ListPane::draw() {
    ScreenLine line(static_cast<std::size_t>(std::max(size.x, 0)));
    // Names and labels are shown as they are, "~" included.
    line.setHighlightMarks(false);
    const Colors c = colors();
    const auto inner = static_cast<std::size_t>(textWidth());
    const int h = headerRows;
    const int titleRow = (h - 1) / 2;
    for (int y = 0; y < size.y; ++y) {
        line.setColors(c.normal, c.normal);
        if (y == 0) line.startDrawing();
        else line.start();
        // Negative or below topItem inside the header, so the branches for the header lines must
        // be tested before the ones that use item.
        const int item = topItem + y - h;
        if (y == 0) {
            line.put(kDownRight);
            line.repeat(kHorizontal, inner);
            line.put(kDoubleTeeDown);
        } else if (y < h - 1) {
            line.put(kVertical);
            line.write(y == titleRow ? CentreText(title, static_cast<int>(inner)) : std::string(inner, ' '));
            line.put(kDoubleVertical);
        } else if (y == h - 1) {
            line.put(kTeeRight);
            line.repeat(kHorizontal, inner);
            line.put(kDoubleTeeLeft);
        } else if (item < range) {
            line.put(kVertical);
            // Only the text gets the row's colour; the frame goes back to the normal one before
            // the double bar is put.
            line.setColors(rowColor(item, c), c.normal);
            line.write(FitText(itemText(item), static_cast<int>(inner)));
            line.setColors(c.normal, c.normal);
            line.put(kDoubleVertical);
        } else if (item == range) {
            line.put(kUpRight);
            line.repeat(kHorizontal, inner);
            line.put(kDoubleTeeUp);
        }
        line.finish();
        line.writeTo(*this, y);
    }
    // The 1 added to the column skips the left frame. The row is held at the first item line if
    // the focus lies above the part in view.
    const int y = headerRows + std::max(focused - topItem, 0);
    const int x = 1 + textCursor();
    if (cursor.y != y || cursor.x != x) setCursor(x, y);
}

// A derived pane that wants typed characters must take them before calling this, as NameListView
// does.
void ListPane::handleEvent(Event& e) {
    // Typed characters never reach the window's buttons while a pane has the focus.
    if (e.what == evKeyDown && e.key.charCode() >= 0x20) {
        clearEvent(e);
        return;
    }
    TablePane::handleEvent(e);
}

// Focus and activation change how the pane looks, so it is repainted. Other flags are not: nameKey
// redraws by itself after switching sfCursorIns.
void ListPane::setState(uint16_t flags, bool enable) {
    TablePane::setState(flags, enable);
    if (flags & (sfFocused | sfActive)) drawView();
}

// ---- RowLabelList ----

RowLabelList::RowLabelList(const Rect& bounds, ScrollBar* v, std::string_view t) : ListPane(bounds, nullptr, v, t) {}

core::ShortString RowLabelList::label(int row) const { return PeriodLabel(row, size.x); }

// Goes through the virtual label, so AccrualKindList changes its rows by overriding label alone.
std::string RowLabelList::itemText(int item) const { return label(item).str(); }

core::ShortString AccrualKindList::label(int row) const { return AccrualRowLabel(row, size.x); }

// ---- NameListView ----

NameListView::NameListView(const Rect& bounds, ScrollBar* h, std::string_view t) : ListPane(bounds, h, nullptr, t) {
    updateScrollBar();
}

// The file must be set before setRowCount, which reads the focused record to save its name. A null
// file gives an empty list.
void NameListView::bind(EmployeeFile* f) {
    file = f;
    setRowCount(f ? f->count() : 0);
    saveName();
}

std::string NameListView::itemText(int item) const {
    const EmployeeRecord* r = file ? file->at(item) : nullptr;
    if (!r) return {};
    // Shown with its Latin look-alikes read back as the Cyrillic letters of its words; the
    // record keeps its bytes, and a letter shown stands where its byte lies for editing.
    const std::string name = core::CyrillicLookWords(r->fullName().view());
    // A name that ends left of the scrolled part shows as an empty row: 8 characters at offset 10
    // leave nothing.
    return offset_ < static_cast<int>(name.size()) ? name.substr(static_cast<std::size_t>(offset_)) : std::string();
}

// Takes the name that Ctrl+U brings back. It must run when the focus reaches another record,
// otherwise Ctrl+U would write one employee's name into another's.
void NameListView::saveName() {
    const EmployeeRecord* r = file ? file->at(focused) : nullptr;
    saved_ = r ? r->fullName().view() : std::string_view();
}

void NameListView::focusItem(int item) {
    const int before = focused;
    ListPane::focusItem(item);
    // Focusing the same row again keeps the saved name, so Ctrl+U still undoes the edits made
    // since the row was entered.
    if (focused != before) saveName();
}

void NameListView::follow(int item, int top) {
    const int before = focused;
    ListPane::follow(item, top);
    if (focused != before) saveName();
}

void NameListView::setRowCount(int n) {
    ListPane::setRowCount(n);
    saveName();
}

// Moves the offset just far enough to show the cursor. With 20 columns and offset 0, a cursor at
// 25 gives offset 25 - 20 + 1 = 6; the offset is then held to 0..30, so that the view ends with
// the 50th character.
void NameListView::scrollToCursor() {
    const int w = std::max(textWidth(), 1);
    if (cursorColumn_ < offset_) offset_ = cursorColumn_;
    if (cursorColumn_ >= offset_ + w) offset_ = cursorColumn_ - w + 1;
    offset_ = std::clamp(offset_, 0, std::max(kNameMax - w, 0));
    updateScrollBar();
}

void NameListView::updateScrollBar() {
    const int w = std::max(textWidth(), 1);
    if (hScrollBar) hScrollBar->setParams(offset_, 0, std::max(kNameMax - w, 0), w, 1);
}

void NameListView::changeBounds(const Rect& bounds) {
    ListPane::changeBounds(bounds);
    scrollToCursor();
}

// Returns true when the key was used, even if the name stayed the same, and false to let the base
// classes have it. Works on a copy of the name and writes to the record only if the copy came out
// different.
bool NameListView::nameKey(const KeyEvent& key) {
    EmployeeRecord* r = file ? file->at(focused) : nullptr;
    if (!r) return false;
    std::string name = r->fullName().str();
    const std::string before = name;
    const uint8_t ch = key.charCode();
    auto pos = static_cast<std::size_t>(cursorColumn_);
    switch (key.keyCode) {
        case term::kb::Backspace:
            if (cursorColumn_ > 0) {
                // The cursor may stand beyond the end of the name; then only the cursor moves
                // back.
                if (pos <= name.size()) name.erase(pos - 1, 1);
                --cursorColumn_;
            }
            break;
        case term::kb::Del:
            if (pos < name.size()) name.erase(pos, 1);
            break;
        case term::kb::Home: cursorColumn_ = 0; break;
        case term::kb::End: {
            const std::size_t end = name.find_last_not_of(' ');
            // Goes behind the last non-blank character, but not past column 49, where a full name
            // of 50 has its last one.
            cursorColumn_ = end == std::string::npos ? 0 : std::min(static_cast<int>(end) + 1, kNameMax - 1);
            break;
        }
        case term::kb::Left:
            if (cursorColumn_ > 0) --cursorColumn_;
            break;
        case term::kb::Right:
            if (cursorColumn_ < kNameMax - 1) ++cursorColumn_;
            else if (linked) linked->focus();
            break;
        case term::kb::Ins: setState(sfCursorIns, !(state & sfCursorIns)); break;
        default:
            if (ch == kCtrlU) {
                name = saved_.str();
            } else if (ch >= 0x20 && ch != 0x7F) {
                // Control characters (Esc, Ctrl+letters) are keys, never part of a name.
                if (name.size() < pos) name.resize(pos, ' ');
                if (pos >= name.size() || insertMode()) {
                    // A full name takes no insertion; the break leaves the switch with the cursor
                    // where it was. Overwriting still works.
                    if (name.size() >= static_cast<std::size_t>(kNameMax)) break;
                    name.insert(pos, 1, static_cast<char>(ch));
                } else {
                    name[pos] = static_cast<char>(ch);
                }
                // Typing stays in the name: the cursor stops on its last character.
                cursorColumn_ = std::min(cursorColumn_ + 1, kNameMax - 1);
            } else {
                return false;
            }
            break;
    }
    if (name != before) {
        r->setFullName(name);
        if (nameChanged) nameChanged(focused);
    }
    scrollToCursor();
    drawView();
    return true;
}

void NameListView::handleEvent(Event& e) {
    if (e.what == evKeyDown && editable && nameKey(e.key)) {
        clearEvent(e);
        return;
    }
    if (e.what == evBroadcast && e.message.command == cmScrollBarChanged && hScrollBar &&
        e.message.infoPtr == hScrollBar) {
        // scrollToCursor sets offset_ before it updates the bar, so a broadcast caused by the pane
        // itself finds equal values and does nothing.
        if (hScrollBar->value != offset_) {
            offset_ = hScrollBar->value;
            // The cursor stays in the part of the names in view.
            const int w = std::max(textWidth(), 1);
            // With offset 10 and 20 columns, a cursor at 3 moves to 10 and one at 45 to 29.
            cursorColumn_ = std::clamp(cursorColumn_, offset_, std::min(offset_ + w - 1, kNameMax - 1));
            drawView();
        }
        return;
    }
    ListPane::handleEvent(e);
}

}  // namespace payroll
