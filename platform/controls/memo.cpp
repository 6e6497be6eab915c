#include "platform/controls/memo.h"

#include <algorithm>
#include <cstring>

#include "platform/controls/inputline.h"
#include "platform/controls/scrollbar.h"
#include "platform/terminal/keys.h"
#include "platform/views/group.h"
#include "platform/views/statictext.h"

namespace ui {

namespace {
constexpr uint16_t kCtrlY = 0x1519;
constexpr int kMaxLineWidth = 256;
bool IsBlank(char c) { return c == ' ' || c == '\r' || c == '\n'; }
}  // namespace

// ---- MemoIndicator ----

MemoIndicator::MemoIndicator(const Rect& bounds) : View(bounds) { growMode = gfGrowLoY | gfGrowHiY; }

void MemoIndicator::setValue(int l, int c, bool m) {
    if (l == line && c == column && m == modified) return;
    line = l;
    column = c;
    modified = m;
    drawView();
}

void MemoIndicator::setState(uint16_t f, bool enable) {
    View::setState(f, enable);
    if (f & sfDragging) drawView();
}

void MemoIndicator::draw() {
    const bool dragging = owner && owner->getState(sfDragging);
    const uint8_t color = getColor(dragging ? Role::FramePassive : Role::FrameActive);
    DrawBuffer b(size.x);
    b.moveChar(0, dragging ? 0xC4 : 0xCD, color, size.x);
    if (modified) b.putChar(0, '*');
    const std::string l = std::to_string(line), c = std::to_string(column);
    // The colon stays in one column while the numbers change, and moves left only when a long
    // line's column (up to four digits) would not fit otherwise.
    const std::string s = " " + l + ":" + c + " ";
    const int start = std::min(8 - static_cast<int>(l.size()) - 2, size.x - static_cast<int>(s.size()));
    b.moveStr(std::max(start, 1), s, color);
    writeLine(0, 0, size.x, 1, b);
}

// ---- Memo ----

Memo::Memo(const Rect& bounds, ScrollBar* h, ScrollBar* v, MemoIndicator* ind, std::size_t capacity)
    : View(bounds), hScrollBar(h), vScrollBar(v), indicator(ind), bufSize_(std::min<std::size_t>(capacity, 65535)) {
    options |= ofSelectable | ofFirstClick;
    eventMask |= evBroadcast | evMouseWheel;
    state |= sfCursorVis;
    growMode = gfGrowHiX | gfGrowHiY;
    update();
}

std::size_t Memo::lineStart(std::size_t p) const {
    while (p > 0 && buf_[p - 1] != '\n') --p;
    return p;
}

std::size_t Memo::lineEnd(std::size_t p) const {
    while (p < buf_.size() && buf_[p] != '\r' && buf_[p] != '\n') ++p;
    return p;
}

std::size_t Memo::nextChar(std::size_t p) const {
    if (p >= buf_.size()) return buf_.size();
    if (buf_[p] == '\r' && p + 1 < buf_.size() && buf_[p + 1] == '\n') return p + 2;
    return p + 1;
}

std::size_t Memo::prevChar(std::size_t p) const {
    if (p == 0) return 0;
    if (p >= 2 && buf_[p - 1] == '\n' && buf_[p - 2] == '\r') return p - 2;
    return p - 1;
}

int Memo::cursorLine() const {
    return static_cast<int>(std::count(buf_.begin(), buf_.begin() + static_cast<long>(cur_), '\n'));
}
int Memo::cursorColumn() const { return static_cast<int>(cur_ - lineStart(cur_)); }
int Memo::lineCount() const { return static_cast<int>(std::count(buf_.begin(), buf_.end(), '\n')) + 1; }

std::size_t Memo::lineAt(int line) const {
    std::size_t p = 0;
    for (int l = 0; l < line && p < buf_.size(); ++l) {
        const std::size_t nl = buf_.find('\n', p);
        if (nl == std::string::npos) return buf_.size();
        p = nl + 1;
    }
    return p;
}

std::size_t Memo::posAt(int line, int column) const {
    line = std::clamp(line, 0, lineCount() - 1);
    const std::size_t s = lineAt(line);
    return std::min(s + static_cast<std::size_t>(std::max(column, 0)), lineEnd(s));
}

std::size_t Memo::wordLeft(std::size_t p) const {
    while (p > 0 && IsBlank(buf_[p - 1])) --p;
    while (p > 0 && !IsBlank(buf_[p - 1])) --p;
    return p;
}

std::size_t Memo::wordRight(std::size_t p) const {
    while (p < buf_.size() && !IsBlank(buf_[p])) ++p;
    while (p < buf_.size() && IsBlank(buf_[p])) ++p;
    return p;
}

void Memo::setText(std::string_view s) {
    if (s.size() > bufSize_) {
        s = s.substr(0, bufSize_);
        // Never half a line end.
        if (!s.empty() && s.back() == '\r') s.remove_suffix(1);
    }
    buf_.assign(s);
    cur_ = selStart_ = selEnd_ = anchor_ = 0;
    delta = {0, 0};
    wantColumn_ = 0;
    modified = false;
    update();
}

void Memo::moveTo(std::size_t p, bool extend, bool keepColumn) {
    p = std::min(p, buf_.size());
    if (extend) {
        if (!hasSelection()) anchor_ = cur_;
        selStart_ = std::min(anchor_, p);
        selEnd_ = std::max(anchor_, p);
    } else {
        selStart_ = selEnd_ = anchor_ = p;
    }
    cur_ = p;
    if (!keepColumn) wantColumn_ = cursorColumn();
}

void Memo::deleteRange(std::size_t from, std::size_t to) {
    if (from >= to) return;
    buf_.erase(from, to - from);
    cur_ = selStart_ = selEnd_ = anchor_ = from;
    modified = true;
}

bool Memo::insertText(std::string_view s) {
    const std::size_t removed = selEnd_ - selStart_;
    if (buf_.size() - removed + s.size() > bufSize_) {
        NoticeFieldFull(this, bufSize_);
        return false;
    }
    if (hasSelection()) deleteRange(selStart_, selEnd_);
    buf_.insert(cur_, s);
    cur_ += s.size();
    selStart_ = selEnd_ = anchor_ = cur_;
    wantColumn_ = cursorColumn();
    modified = true;
    return true;
}

void Memo::trackCursor() {
    const int line = cursorLine(), col = cursorColumn();
    if (line < delta.y) delta.y = line;
    if (line >= delta.y + size.y) delta.y = line - size.y + 1;
    if (col < delta.x) delta.x = col;
    if (col >= delta.x + size.x) delta.x = col - size.x + 1;
    delta.x = std::max(delta.x, 0);
    delta.y = std::max(delta.y, 0);
}

void Memo::update() {
    trackCursor();
    if (hScrollBar) hScrollBar->setParams(delta.x, 0, std::max(kMaxLineWidth - size.x, 0), std::max(size.x / 2, 1), 1);
    if (vScrollBar) vScrollBar->setParams(delta.y, 0, std::max(lineCount() - size.y, 0), std::max(size.y - 1, 1), 1);
    if (indicator) indicator->setValue(cursorLine() + 1, cursorColumn() + 1, modified);
    drawView();
}

void Memo::draw() {
    const uint8_t normal = getColor(Role::InputNormal);
    const uint8_t selected = getColor(Role::InputSelection);
    std::size_t p = lineAt(delta.y);
    for (int y = 0; y < size.y; ++y) {
        DrawBuffer b(size.x);
        b.moveChar(0, ' ', normal, size.x);
        const bool lineThere = delta.y + y < lineCount();
        if (lineThere) {
            const std::size_t end = lineEnd(p);
            for (int x = 0; x < size.x; ++x) {
                const std::size_t at = p + static_cast<std::size_t>(delta.x + x);
                const bool inText = at < end;
                // A selected line end shows as one selected cell after the text.
                const bool sel = at >= selStart_ && at < selEnd_ && at <= end;
                if (inText) b.putChar(x, static_cast<uint8_t>(buf_[at] == '\t' ? ' ' : buf_[at]));
                if (sel) b.putAttribute(x, selected);
            }
            p = end < buf_.size() ? nextChar(end) : buf_.size();
        }
        writeLine(0, y, size.x, 1, b);
    }
    setCursor(cursorColumn() - delta.x, cursorLine() - delta.y);
}

void Memo::setState(uint16_t f, bool enable) {
    View::setState(f, enable);
    if (f & (sfActive | sfSelected)) {
        const bool on = getState(sfActive) && getState(sfSelected);
        for (View* v : {static_cast<View*>(hScrollBar), static_cast<View*>(vScrollBar), static_cast<View*>(indicator)})
            if (v) on ? v->show() : v->hide();
    }
    if (f & (sfFocused | sfActive)) drawView();
}

void Memo::changeBounds(const Rect& bounds) {
    View::changeBounds(bounds);
    update();
}

void Memo::getData(void* rec) const {
    auto* p = static_cast<uint8_t*>(rec);
    const auto n = static_cast<uint16_t>(buf_.size());
    std::memcpy(p, &n, 2);
    if (n) std::memcpy(p + 2, buf_.data(), n);
}

void Memo::setData(const void* rec) {
    const auto* p = static_cast<const uint8_t*>(rec);
    uint16_t n = 0;
    std::memcpy(&n, p, 2);
    setText(std::string_view(reinterpret_cast<const char*>(p + 2), std::min<std::size_t>(n, bufSize_)));
}

void Memo::handleEvent(Event& e) {
    View::handleEvent(e);
    switch (e.what) {
        case evBroadcast: followScrollBars(e); return;
        case evMouseWheel:
            scrollByWheel(e.mouse.wheel);
            clearEvent(e);
            return;
        case evMouseDown:
            placeByMouse(e);
            clearEvent(e);
            return;
        case evKeyDown: break;
        default: return;
    }
    const uint16_t key = e.key.keyCode;
    if (!moveKey(key, e.key.shiftHeld()) && !editKey(key) && !clipboardKey(key)) {
        const uint8_t ch = e.key.charCode();
        if (ch < 0x20) return;
        typeChar(ch);
    }
    update();
    clearEvent(e);
}

void Memo::followScrollBars(const Event& e) {
    if (e.message.command == cmScrollBarChanged && e.message.infoPtr &&
        (e.message.infoPtr == hScrollBar || e.message.infoPtr == vScrollBar)) {
        if (hScrollBar) delta.x = hScrollBar->value;
        if (vScrollBar) delta.y = vScrollBar->value;
        drawView();
    }
}

void Memo::scrollByWheel(int wheel) {
    if (vScrollBar) vScrollBar->setValue(vScrollBar->value + 3 * wheel);
    else delta.y = std::clamp(delta.y + wheel, 0, std::max(lineCount() - size.y, 0));
    drawView();
}

// A click places the cursor and a drag selects from there; a double click selects the whole text.
void Memo::placeByMouse(Event& e) {
    auto at = [&](const Event& ev) {
        const Point l = makeLocal(ev.mouse.where);
        return posAt(l.y + delta.y, l.x + delta.x);
    };
    if (e.mouse.doubleClick) {
        selStart_ = anchor_ = 0;
        selEnd_ = cur_ = buf_.size();
    } else {
        moveTo(at(e), false);
        drawView();
        while (mouseEvent(e, evMouseMove | evMouseAuto)) {
            moveTo(at(e), true);
            update();
        }
    }
    update();
}

// The cursor keys; with Shift they select.
bool Memo::moveKey(uint16_t key, bool shift) {
    const int line = cursorLine();
    switch (key) {
        case term::kb::Left: moveTo(prevChar(cur_), shift); break;
        case term::kb::Right: moveTo(nextChar(cur_), shift); break;
        case term::kb::Up: moveTo(posAt(line - 1, wantColumn_), shift, true); break;
        case term::kb::Down:
            if (line + 1 < lineCount()) moveTo(posAt(line + 1, wantColumn_), shift, true);
            break;
        case term::kb::Home: moveTo(lineStart(cur_), shift); break;
        case term::kb::End: moveTo(lineEnd(cur_), shift); break;
        case term::kb::PgUp:
            delta.y = std::max(delta.y - (size.y - 1), 0);
            moveTo(posAt(line - (size.y - 1), wantColumn_), shift, true);
            break;
        case term::kb::PgDn:
            delta.y = std::clamp(delta.y + (size.y - 1), 0, std::max(lineCount() - size.y, 0));
            moveTo(posAt(line + (size.y - 1), wantColumn_), shift, true);
            break;
        case term::kb::CtrlPgUp:
        case term::kb::CtrlHome: moveTo(0, shift); break;
        case term::kb::CtrlPgDn:
        case term::kb::CtrlEnd: moveTo(buf_.size(), shift); break;
        case term::kb::CtrlLeft: moveTo(wordLeft(cur_), shift); break;
        case term::kb::CtrlRight: moveTo(wordRight(cur_), shift); break;
        default: return false;
    }
    return true;
}

// Enter, the deleting keys and Ins.
bool Memo::editKey(uint16_t key) {
    switch (key) {
        case term::kb::Enter: insertText("\r\n"); break;
        case term::kb::Backspace:
            if (hasSelection()) deleteRange(selStart_, selEnd_);
            else deleteRange(prevChar(cur_), cur_);
            wantColumn_ = cursorColumn();
            break;
        case term::kb::Del:
            if (hasSelection()) deleteRange(selStart_, selEnd_);
            else deleteRange(cur_, nextChar(cur_));
            break;
        case kCtrlY: {
            const std::size_t end = lineEnd(cur_);
            deleteRange(lineStart(cur_), end < buf_.size() ? nextChar(end) : end);
            wantColumn_ = 0;
            break;
        }
        case term::kb::Ins: setState(sfCursorIns, !overwrite()); break;
        default: return false;
    }
    return true;
}

// Shift+Del, Ctrl+Ins and Shift+Ins with the program's clipboard.
bool Memo::clipboardKey(uint16_t key) {
    switch (key) {
        case term::kb::ShiftDel:
            if (hasSelection()) {
                SharedClipboard() = selectedText();
                deleteRange(selStart_, selEnd_);
            }
            break;
        case term::kb::CtrlIns:
            if (hasSelection()) SharedClipboard() = selectedText();
            break;
        case term::kb::ShiftIns: {
            // A text longer than the room left goes in as far as it fits (never half a line
            // break), and the status line says the rest was not written.
            std::string_view text = SharedClipboard();
            const std::size_t room = bufSize_ - (buf_.size() - (selEnd_ - selStart_));
            if (text.size() > room) {
                text = text.substr(0, room);
                if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
                insertText(text);
                NoticeFieldFull(this, bufSize_);
            } else {
                insertText(text);
            }
            break;
        }
        default: return false;
    }
    return true;
}

void Memo::typeChar(uint8_t ch) {
    if (overwrite() && !hasSelection() && cur_ < lineEnd(cur_)) {
        buf_[cur_] = static_cast<char>(ch);
        moveTo(cur_ + 1, false);
        modified = true;
    } else {
        insertText(std::string(1, static_cast<char>(ch)));
    }
}

}  // namespace ui
