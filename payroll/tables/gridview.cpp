#include "payroll/tables/gridview.h"

#include <algorithm>
#include <cstring>

#include "core/cyrillic.h"
#include "core/shortstring.h"
#include "payroll/tables/screenline.h"
#include "payroll/tables/statusnotice.h"
#include "payroll/tables/tablecommands.h"
#include "platform/controls/scrollbar.h"
#include "platform/terminal/keys.h"
#include "platform/views/group.h"

namespace payroll {

using namespace ui;

namespace {

constexpr uint8_t kChangedMark = 0x11;  // the left-pointing triangle of the screen font
constexpr uint8_t kCtrlU = 0x15;

bool IsPrintable(uint8_t c) { return c >= 0x20; }

}  // namespace

std::string& GridView::clipboard() {
    static std::string text;
    return text;
}

GridView::GridView(const Rect& bounds, ScrollBar* h, ScrollBar* v, std::unique_ptr<HeaderRoot> tree)
    : TablePane(bounds, h, v) {
    showCursor();
    setTree(std::move(tree));
}

GridView::~GridView() = default;

void GridView::setTree(std::unique_ptr<HeaderRoot> tree) {
    tree_ = std::move(tree);
    headerRows = tree_ ? tree_->headerRows() : 1;
    if (linked) linked->headerRows = headerRows;
    offset_ = 0;
    x_ = 0;
    changed_ = false;
    enterCell();
    updateScrollBar();
}

// ---- columns ----

bool GridView::isSeparator(int x) const {
    int start = 0;
    const ColumnNode* l = tree_ ? tree_->leafAt(x, &start) : nullptr;
    return l && x == start + l->width() - 1;
}

int GridView::stepLeft(int x) const {
    int n = x - 1;
    while (n >= 0 && isSeparator(n)) --n;
    return n;
}

int GridView::stepRight(int x) const {
    const int last = lastColumn();
    int n = x + 1;
    while (n <= last && isSeparator(n)) ++n;
    return n <= last ? n : -1;
}

int GridView::lastColumn() const {
    if (!tree_ || !tree_->firstLeaf()) return -1;
    return stepLeft(tree_->width());
}

uint8_t* GridView::focusedRowData() const {
    if (range <= 0 || !rowAddress) return nullptr;
    return rowAddress(focused);
}

// ---- the cell ----

void GridView::enterCell() {
    leaf_ = tree_ ? tree_->leafAt(x_, &leafStart_) : nullptr;
    const uint8_t* row = focusedRowData();
    edit_ = leaf_ && row ? FitText(leaf_->format(row), leaf_->contentWidth()) : std::string();
    entry_ = edit_;
    changed_ = false;
    reached_ = true;
    entryBytes_.fill(0);
    if (leaf_ && row)
        std::memcpy(entryBytes_.data(), row + leaf_->dataOffset(),
                    std::min<std::size_t>(static_cast<std::size_t>(leaf_->dataSize()), entryBytes_.size()));
    placeCursor();
    drawView();
}

void GridView::setEdit(std::string text) {
    if (!leaf_) return;
    text.resize(static_cast<std::size_t>(leaf_->contentWidth()), ' ');
    edit_ = std::move(text);
    changed_ = edit_ != entry_;
    placeCursor();
    drawView();
}

bool GridView::commit() {
    if (!changed_ || !leaf_) return true;
    uint8_t* row = focusedRowData();
    if (!row) {
        changed_ = false;
        return true;
    }
    const int p = leaf_->parse(edit_, row);
    if (p != 0) {
        refuse(p);
        return false;
    }
    changed_ = false;
    if (rowChanged) rowChanged(focused);
    enterCell();
    return true;
}

// The leaves count the error position in the text as they normalised it: a number without any
// blank, a word without its outer blanks. The cursor goes to that character of the cell.
void GridView::refuse(int p) {
    int pos = 0;
    if (centredCell()) {
        while (pos < static_cast<int>(edit_.size()) && edit_[static_cast<std::size_t>(pos)] == ' ') ++pos;
        pos += p - 1;
    } else {
        int seen = 0;
        for (pos = 0; pos < static_cast<int>(edit_.size()); ++pos)
            if (edit_[static_cast<std::size_t>(pos)] != ' ' && ++seen == p) break;
    }
    pos = std::clamp(pos, 0, std::max(leaf_->contentWidth() - 1, 0));
    x_ = leafStart_ + pos;
    // The cursor stands on the fault to mend it there, not to start the cell anew.
    reached_ = false;
    scrollToCursor();
    updateScrollBar();
    placeCursor();
    drawView();
    ShowStatusNotice(CellNoticeText(*leaf_, edit_));
}

void GridView::rowRefreshed(int row) {
    if (row == focused && !changed_) {
        // The cursor has not moved: a cell entered for editing in place stays so.
        const bool reached = reached_;
        enterCell();
        reached_ = reached;
    }
    drawView();
}

// ---- moving ----

bool GridView::moveTo(int row, int x) {
    const int last = lastColumn();
    x = last < 0 ? 0 : std::clamp(x, 0, last);
    if (isSeparator(x)) x = std::max(stepLeft(x), 0);
    if (range > 0) row = std::clamp(row, 0, range - 1);
    else row = focused;
    int start = 0;
    const ColumnNode* to = tree_ ? tree_->leafAt(x, &start) : nullptr;
    const bool leaves = row != focused || to != leaf_;
    if (leaves && !commit()) return false;
    x_ = x;
    if (row != focused) {
        focusItem(row);  // the row's cell is entered there
    } else if (leaves) {
        enterCell();
    }
    scrollToCursor();
    updateScrollBar();
    placeCursor();
    drawView();
    return true;
}

bool GridView::moveToRow(int item) { return moveTo(item, x_); }

// Whoever moves the focus directly (the window after hiring) gets the new row's cell entered; a
// text still being typed has been committed by then.
void GridView::focusItem(int item) {
    const int before = focused;
    TablePane::focusItem(item);
    if (focused != before) enterCell();
}

void GridView::follow(int item, int top) {
    if (item != focused && changed_ && !commit()) {
        // The grid keeps its row: the list goes back to it.
        if (linked) linked->follow(focused, topItem);
        return;
    }
    const int before = focused;
    TablePane::follow(item, top);
    if (focused != before) enterCell();
    placeCursor();
}

void GridView::setRowCount(int n) {
    TablePane::setRowCount(n);
    enterCell();
    if (state & sfFocused) updateCommands();
}

void GridView::scrollToCursor() {
    const int w = size.x;
    if (w <= 0) return;
    if (leaf_ && leaf_->width() <= w) {
        // The whole cell comes into view when it can.
        if (leafStart_ < offset_) offset_ = leafStart_;
        if (leafStart_ + leaf_->width() > offset_ + w) offset_ = leafStart_ + leaf_->width() - w;
    }
    if (x_ < offset_) offset_ = x_;
    if (x_ >= offset_ + w) offset_ = x_ - w + 1;
    // No empty room on the right while the table's beginning is hidden.
    const int tableWidth = tree_ ? tree_->width() : 0;
    offset_ = std::clamp(offset_, 0, std::max(tableWidth - w, 0));
}

void GridView::placeCursor() {
    const int y = headerRows + std::max(focused - topItem, 0);
    if (cursor.x != x_ - offset_ || cursor.y != y) setCursor(x_ - offset_, y);
}

void GridView::updateScrollBar() {
    if (hScrollBar) hScrollBar->setParams(x_, 0, std::max(lastColumn(), 0), std::max(size.x - 1, 1), 1);
}

void GridView::changeBounds(const Rect& bounds) {
    TablePane::changeBounds(bounds);
    scrollToCursor();
    updateScrollBar();
    placeCursor();
}

// ---- drawing ----

void GridView::draw() {
    ScreenLine line(static_cast<std::size_t>(std::max(size.x, 0)));
    const Colors c = colors();
    const bool focusedHere = (state & sfFocused) != 0;
    const uint8_t titleHot = focusedHere ? c.cursor : c.focusedRow;
    const auto skip = static_cast<std::size_t>(offset_);
    for (int y = 0; y < size.y; ++y) {
        line.setColors(c.normal, titleHot);
        if (y == 0) line.startDrawing(skip);
        else line.start(skip);
        const int r = topItem + y - headerRows;
        if (!tree_) {
            // nothing to draw but the blank row
        } else if (y < headerRows) {
            tree_->drawHeaderRow(line, y, x_);
        } else if (r < range) {
            const uint8_t* row = rowAddress ? rowAddress(r) : nullptr;
            const uint8_t color = rowColor(r, c);
            const bool cursorRow = r == focused;
            // What is typed shows as it is: a "~" in it is a character.
            line.setHighlightMarks(false);
            int start = 0;
            for (const ColumnNode* l = tree_->firstLeaf(); l; start += l->width(), l = l->nextLeaf()) {
                const auto cw = static_cast<std::size_t>(l->contentWidth());
                const bool cursorCell = cursorRow && l == leaf_;
                const bool hidden = start + l->width() <= offset_ || start >= offset_ + size.x;
                line.setColors(cursorCell && focusedHere && (state & sfActive) ? c.cursor : color, titleHot);
                if (hidden) line.repeat(' ', cw);
                else
                    line.write(FitText(cursorCell ? edit_
                                       : row      ? l->format(row)
                                                  : std::string(),
                                       static_cast<int>(cw)));
                line.setColors(color, titleHot);
                line.put(cursorCell && changed_ ? kChangedMark : box::kVertical);
            }
            line.setHighlightMarks(true);
        } else if (r == range) {
            tree_->drawHeaderRow(line, -1);
        }
        line.finish();
        line.writeTo(*this, y);
    }
}

// ---- keys and commands ----

void GridView::updateCommands() {
    disableCommand(cmGridFirst);
    for (uint16_t cmd = cmCutCell; cmd <= cmGridLast; ++cmd) disableCommand(cmd);
    if (range <= 0) return;
    if (editable) {
        enableCommand(cmGridFirst);
        for (uint16_t cmd = cmCutCell; cmd <= cmGridLast; ++cmd) enableCommand(cmd);
    } else {
        enableCommands({cmCopyCell, cmGrid25, cmGrid29});
    }
}

bool GridView::editKey(const KeyEvent& key) {
    if (!leaf_ || range <= 0) return false;
    uint8_t* row = focusedRowData();
    if (!row) return false;
    if (key.keyCode == term::kb::CtrlIns) {
        copyCell();
        return true;
    }
    if (!editable) return false;
    if (centredCell()) return centredCellKey(key, row);
    return textCellKey(key.keyCode, key.charCode());
}

// The clipboard takes a cell's text without its outer blanks: a right-aligned number pasted
// into a narrower cell keeps its digits.
void GridView::copyCell() {
    core::ShortString s(edit_);
    core::TrimBlanks(s);
    clipboard() = s.str();
}

// A centred cell (a choice) is not typed into: Space steps its value, Ctrl+U brings it back.
bool GridView::centredCellKey(const KeyEvent& key, uint8_t* row) {
    if (key.keyCode == term::kb::Space) {
        leaf_->space(row, key.shiftHeld());
        setEdit(FitText(leaf_->format(row), leaf_->contentWidth()));
        return true;
    }
    if (key.charCode() == kCtrlU) {
        std::memcpy(row + leaf_->dataOffset(), entryBytes_.data(),
                    std::min<std::size_t>(static_cast<std::size_t>(leaf_->dataSize()), entryBytes_.size()));
        setEdit(entry_);
        return true;
    }
    return false;
}

bool GridView::textCellKey(uint16_t code, uint8_t ch) {
    const auto pos = static_cast<std::size_t>(x_ - leafStart_);
    std::string text = edit_;
    const bool reached = reached_;
    reached_ = false;
    switch (code) {
        case term::kb::Backspace:
            if (pos > 0 && pos <= text.size()) {
                text.erase(pos - 1, 1);
                --x_;
            }
            break;
        case term::kb::Del:
            if (pos < text.size()) text.erase(pos, 1);
            break;
        case term::kb::CtrlBackspace: {
            core::ShortString s(text);
            core::TrimBlanks(s);
            text = s.str();
            break;
        }
        case term::kb::Ins: setState(sfCursorIns, !(state & sfCursorIns)); return true;
        case term::kb::CtrlDel: text.clear(); break;
        case term::kb::ShiftDel:
            copyCell();
            text.clear();
            break;
        case term::kb::ShiftIns:
            if (!clipboard().empty()) text = clipboard();
            break;
        default:
            if (ch == kCtrlU) {
                // Back as the cursor found it.
                text = entry_;
                reached_ = true;
            } else if (IsPrintable(ch)) {
                if (!typeInCell(text, pos, ch, reached)) return true;
            } else {
                reached_ = reached;
                return false;
            }
            break;
    }
    setEdit(std::move(text));
    return true;
}

// A typed character into the cell's text at `pos`; false when a full cell takes no more.
bool GridView::typeInCell(std::string& text, std::size_t pos, uint8_t ch, bool reached) {
    const int cw = leaf_->contentWidth();
    if (reached) {
        // The first character typed in a cell just reached starts it anew.
        text.clear();
        x_ = leafStart_;
        pos = 0;
    }
    if (text.size() < pos) text.resize(pos, ' ');
    if (pos >= static_cast<std::size_t>(cw)) {
        // After the cell's last character the text grows to the left, as a right-aligned number
        // does, while it has a leading blank to give up; a full cell takes no more. No typed
        // character is pushed out unseen.
        if (text.empty() || text.front() != ' ') return false;
        text.erase(0, 1);
        text.insert(pos - 1, 1, static_cast<char>(ch));
    } else {
        if (insertMode() || pos >= text.size()) text.insert(pos, 1, static_cast<char>(ch));
        else text[pos] = static_cast<char>(ch);
        // Typing stays in the cell: the cursor stops after its last character.
        x_ = std::min(x_ + 1, leafStart_ + cw);
    }
    return true;
}

bool GridView::editCommand(uint16_t command) {
    uint16_t key;
    switch (command) {
        case cmCutCell: key = term::kb::ShiftDel; break;
        case cmCopyCell: key = term::kb::CtrlIns; break;
        case cmPasteCell: key = term::kb::ShiftIns; break;
        case cmUndoCell: key = 0x1600 | kCtrlU; break;
        case cmClearCell: key = term::kb::CtrlDel; break;
        default: return false;
    }
    KeyEvent k;
    k.keyCode = key;
    editKey(k);
    return true;
}

void GridView::handleEvent(Event& e) {
    if (e.what == evKeyDown || e.what == evMouseDown) ClearStatusNotice();
    if (e.what == evKeyDown) {
        const uint16_t code = e.key.keyCode;
        const bool used = horizontalKey(code) || verticalKey(code) || editKey(e.key) || IsPrintable(e.key.charCode());
        // The cursor walked by characters: what is typed next goes into the text where it
        // stands, in this cell or the one it walked into.
        if (code == term::kb::Left || code == term::kb::Right || code == term::kb::Home || code == term::kb::End)
            reached_ = false;
        // Typed characters never reach the window's buttons while the grid has the focus.
        if (used) clearEvent(e);
        return;
    }
    if (e.what == evCommand) {
        if (editCommand(e.message.command)) clearEvent(e);
        return;
    }
    if (e.what == evBroadcast && e.message.command == cmScrollBarChanged && hScrollBar &&
        e.message.infoPtr == hScrollBar && (options & ofSelectable)) {
        if (hScrollBar->value != x_ && (!moveTo(focused, hScrollBar->value) || hScrollBar->value != x_))
            updateScrollBar();
        return;
    }
    TablePane::handleEvent(e);
}

// Along the row: by a character, to the ends, by a cell; past the row's ends the focus goes to
// the linked pane or the next control. True when the key was one of them.
bool GridView::horizontalKey(uint16_t code) {
    switch (code) {
        case term::kb::Left: {
            const int to = stepLeft(x_);
            if (to >= 0) moveTo(focused, to);
            else if (linked) linked->focus();
            else if (owner) owner->focusNext(true);
            return true;
        }
        case term::kb::Right: {
            const int to = stepRight(x_);
            if (to >= 0) moveTo(focused, to);
            else if (owner) owner->focusNext(false);
            return true;
        }
        case term::kb::Home: moveTo(focused, 0); return true;
        case term::kb::End: moveTo(focused, lastColumn()); return true;
        // The start of the previous and of the next cell.
        case term::kb::CtrlLeft:
            if (x_ > leafStart_) {
                moveTo(focused, leafStart_);
            } else if (leafStart_ > 0) {
                int start = 0;
                tree_->leafAt(leafStart_ - 1, &start);
                moveTo(focused, start);
            }
            return true;
        case term::kb::CtrlRight:
            if (leaf_ && leafStart_ + leaf_->width() <= lastColumn()) moveTo(focused, leafStart_ + leaf_->width());
            return true;
        default: return false;
    }
}

void GridView::mouseAt(Point p, bool first) {
    if (!first || !getExtent().contains(p)) {
        TablePane::mouseAt(p, first);
        return;
    }
    const int x = offset_ + p.x;
    const int row = rowAt(p);
    const ColumnNode* leaf = leaf_;
    const int before = focused;
    if (row < 0) moveTo(focused, x);  // a click on the header picks the column
    else if (row < range) moveTo(row, x);
    // A click into another cell reaches it, as the keys do; one inside the cell the cursor
    // stands in puts the cursor into its text.
    if (row >= 0 && leaf_ == leaf && focused == before) reached_ = false;
}

void GridView::setState(uint16_t flags, bool enable) {
    // The window goes to the back (another window, a dialog, the calculator): the text typed
    // in the cell is taken as if the cursor had left it, so that every other window shows the
    // figures with it. A text that is refused stays in the cell, as when the cursor stays.
    if ((flags & sfActive) && !enable && (state & sfActive) && (state & sfVisible) && changed_) commit();
    TablePane::setState(flags, enable);
    if ((flags & sfFocused) && enable) updateCommands();
    if (flags & (sfFocused | sfActive)) drawView();
    if (flags & sfCursorIns) placeCursor();
}

bool GridView::valid(uint16_t command) {
    if (command == cmReleasedFocus || command == cmClose || command == cmQuit) return commit();
    return TablePane::valid(command);
}

}  // namespace payroll
