#include "platform/controls/inputline.h"

#include <algorithm>
#include <cstring>

#include "platform/terminal/keys.h"
#include "platform/views/group.h"
#include "platform/views/statictext.h"

namespace ui {

std::string& SharedClipboard() {
    static std::string text;
    return text;
}

namespace {
constexpr uint16_t kCtrlY = 0x1519;
constexpr uint8_t kLeftArrow = 0x11, kRightArrow = 0x10;
}  // namespace

InputLine::InputLine(const Rect& bounds, int maxLen) : View(bounds), maxLen_(std::clamp(maxLen, 0, 255)) {
    state |= sfCursorVis;
    options |= ofSelectable | ofFirstClick;
}

void InputLine::setText(std::string_view s) {
    data_.assign(s.substr(0, static_cast<std::size_t>(maxLen_)));
    curPos_ = static_cast<int>(data_.size());
    selStart_ = selEnd_ = anchor_ = curPos_;
    firstPos_ = 0;
    adjustFirst();
    drawView();
}

void InputLine::selectAll(bool enable) {
    selStart_ = 0;
    selEnd_ = enable ? static_cast<int>(data_.size()) : 0;
    curPos_ = selEnd_;
    anchor_ = 0;
    firstPos_ = 0;
    adjustFirst();
    drawView();
}

void InputLine::adjustFirst() {
    firstPos_ = std::min(firstPos_, curPos_);
    // The cursor may stand on the right arrow's cell, one past the visible text.
    firstPos_ = std::max(firstPos_, curPos_ - size.x + 2);
    firstPos_ = std::max(firstPos_, 0);
    // A text that fits, the cursor's cell after it included, is shown from its start: no scroll
    // is kept from an earlier, longer text.
    if (static_cast<int>(data_.size()) <= size.x - 2) firstPos_ = 0;
}

void InputLine::draw() {
    const uint8_t color = getColor((state & sfFocused) ? Role::InputSelected : Role::InputNormal);
    const int shown = std::max(size.x - 2, 0);
    DrawBuffer b(size.x);
    b.moveChar(0, ' ', color, size.x);
    const int len = static_cast<int>(data_.size());
    if (firstPos_ < len)
        b.moveStr(1,
                  std::string_view(data_).substr(static_cast<std::size_t>(firstPos_), static_cast<std::size_t>(shown)),
                  color);
    if (hasSelection()) {
        const int l = std::max(selStart_ - firstPos_, 0);
        const int r = std::min(selEnd_ - firstPos_, shown);
        if (l < r) b.moveChar(1 + l, 0, getColor(Role::InputSelection), r - l);
    }
    const uint8_t arrows = getColor(Role::InputArrows);
    if (firstPos_ > 0) b.moveChar(0, kLeftArrow, arrows, 1);
    if (len - firstPos_ > shown) b.moveChar(size.x - 1, kRightArrow, arrows, 1);
    writeLine(0, 0, size.x, size.y, b);
    setCursor(curPos_ - firstPos_ + 1, 0);
}

void InputLine::setState(uint16_t f, bool enable) {
    View::setState(f, enable);
    if (f == sfSelected || (f == sfActive && (state & sfSelected))) selectAll(enable);
    if (f & (sfFocused | sfActive)) drawView();
}

void InputLine::getData(void* rec) const {
    std::string s = data_;
    toStored(s);
    if (s.size() > static_cast<std::size_t>(maxLen_)) s.resize(static_cast<std::size_t>(maxLen_));
    auto* p = static_cast<uint8_t*>(rec);
    p[0] = static_cast<uint8_t>(s.size());
    if (!s.empty()) std::memcpy(p + 1, s.data(), s.size());
}

void InputLine::setData(const void* rec) {
    const auto* p = static_cast<const uint8_t*>(rec);
    const std::size_t n = std::min<std::size_t>(p[0], static_cast<std::size_t>(maxLen_));
    std::string s(reinterpret_cast<const char*>(p + 1), n);
    toDisplay(s);
    setText(s);
    selectAll((state & sfSelected) != 0);
}

void InputLine::deleteSelection() {
    if (!hasSelection()) return;
    data_.erase(static_cast<std::size_t>(selStart_), static_cast<std::size_t>(selEnd_ - selStart_));
    curPos_ = anchor_ = selStart_;
    selEnd_ = selStart_;
}

void InputLine::insertText(std::string_view s) {
    deleteSelection();
    const std::size_t room = static_cast<std::size_t>(maxLen_) - data_.size();
    if (s.size() > room) NoticeFieldFull(this, static_cast<std::size_t>(maxLen_));
    s = s.substr(0, room);
    data_.insert(static_cast<std::size_t>(curPos_), s);
    curPos_ += static_cast<int>(s.size());
    selStart_ = selEnd_ = anchor_ = curPos_;
}

bool InputLine::paste(std::string_view text) {
    std::string typed;
    for (char c : text) {
        uint8_t ch = static_cast<uint8_t>(c);
        if (ch >= 0x20 && filterChar(ch) == Filter::Accept) typed += static_cast<char>(ch);
    }
    if (typed.empty()) return false;
    insertText(typed);
    return true;
}

void InputLine::moveCursor(int pos, bool extend) {
    pos = std::clamp(pos, 0, static_cast<int>(data_.size()));
    if (extend) {
        if (!hasSelection()) anchor_ = curPos_;
        selStart_ = std::min(anchor_, pos);
        selEnd_ = std::max(anchor_, pos);
    } else {
        selStart_ = selEnd_ = anchor_ = pos;
    }
    curPos_ = pos;
}

int InputLine::wordLeft(int pos) const {
    while (pos > 0 && data_[static_cast<std::size_t>(pos - 1)] == ' ') --pos;
    while (pos > 0 && data_[static_cast<std::size_t>(pos - 1)] != ' ') --pos;
    return pos;
}

int InputLine::wordRight(int pos) const {
    const int len = static_cast<int>(data_.size());
    while (pos < len && data_[static_cast<std::size_t>(pos)] != ' ') ++pos;
    while (pos < len && data_[static_cast<std::size_t>(pos)] == ' ') ++pos;
    return pos;
}

std::string InputLine::selectedText() const {
    return data_.substr(static_cast<std::size_t>(selStart_), static_cast<std::size_t>(selEnd_ - selStart_));
}

int InputLine::mousePos(const Event& e) const {
    const int x = makeLocal(e.mouse.where).x;
    return std::clamp(x - 1 + firstPos_, 0, static_cast<int>(data_.size()));
}

int InputLine::mouseDelta(const Event& e) const {
    const int x = makeLocal(e.mouse.where).x;
    if (x <= 0) return -1;
    if (x >= size.x - 1) return 1;
    return 0;
}

void InputLine::handleEvent(Event& e) {
    View::handleEvent(e);
    if (e.what == evMouseDown) {
        selectByMouse(e);
        clearEvent(e);
        return;
    }
    if (e.what != evKeyDown) return;
    const uint16_t key = e.key.keyCode;
    bool changed = false;
    if (!moveKey(key, e.key.shiftHeld()) && !editKey(key, changed)) {
        uint8_t ch = e.key.charCode();
        if (ch < 0x20) return;
        switch (filterChar(ch)) {
            case Filter::Refuse: return;
            case Filter::Swallow: clearEvent(e); return;
            case Filter::Accept: break;
        }
        typeChar(ch);
        changed = true;
    }
    adjustFirst();
    drawView();
    clearEvent(e);
    if (changed) textChanged();
}

// A click places the cursor and a drag selects from there, scrolling the line when it goes past
// an end; a double click selects the whole line.
void InputLine::selectByMouse(Event& e) {
    if (e.mouse.doubleClick) {
        selectAll(true);
        return;
    }
    anchor_ = mousePos(e);
    moveCursor(anchor_, false);
    drawView();
    while (mouseEvent(e, evMouseMove | evMouseAuto)) {
        if (e.what == evMouseAuto) {
            const int d = mouseDelta(e);
            const int len = static_cast<int>(data_.size());
            if (d != 0) firstPos_ = std::clamp(firstPos_ + d, 0, std::max(len - size.x + 2, 0));
        }
        const int keep = anchor_;
        const int pos = mousePos(e);
        curPos_ = pos;
        selStart_ = std::min(keep, pos);
        selEnd_ = std::max(keep, pos);
        anchor_ = keep;
        adjustFirst();
        drawView();
    }
}

// The cursor keys; with Shift they select.
bool InputLine::moveKey(uint16_t key, bool shift) {
    switch (key) {
        case term::kb::Left: moveCursor(curPos_ - 1, shift); break;
        case term::kb::Right: moveCursor(curPos_ + 1, shift); break;
        case term::kb::Home: moveCursor(0, shift); break;
        case term::kb::End: moveCursor(static_cast<int>(data_.size()), shift); break;
        case term::kb::CtrlLeft: moveCursor(wordLeft(curPos_), shift); break;
        case term::kb::CtrlRight: moveCursor(wordRight(curPos_), shift); break;
        default: return false;
    }
    return true;
}

// The deleting keys, Ins and the clipboard's; `changed` is set when the text may have changed.
bool InputLine::editKey(uint16_t key, bool& changed) {
    switch (key) {
        case term::kb::Backspace:
            if (hasSelection()) {
                deleteSelection();
            } else if (curPos_ > 0) {
                data_.erase(static_cast<std::size_t>(curPos_ - 1), 1);
                moveCursor(curPos_ - 1, false);
            }
            changed = true;
            break;
        case term::kb::Del:
            if (hasSelection()) deleteSelection();
            else if (curPos_ < static_cast<int>(data_.size())) data_.erase(static_cast<std::size_t>(curPos_), 1);
            changed = true;
            break;
        case term::kb::Ins: setState(sfCursorIns, !overwrite()); break;
        case kCtrlY:
            data_.clear();
            moveCursor(0, false);
            changed = true;
            break;
        case term::kb::ShiftDel:
            if (hasSelection()) {
                SharedClipboard() = selectedText();
                deleteSelection();
                changed = true;
            }
            break;
        case term::kb::CtrlIns:
            if (hasSelection()) SharedClipboard() = selectedText();
            break;
        case term::kb::ShiftIns: changed = paste(SharedClipboard()); break;
        default: return false;
    }
    return true;
}

// A character that passed filterChar: over the selection, over the cursor's in overwrite, or
// inserted while there is room.
void InputLine::typeChar(uint8_t ch) {
    if (hasSelection()) deleteSelection();
    if (overwrite() && curPos_ < static_cast<int>(data_.size())) {
        data_[static_cast<std::size_t>(curPos_)] = static_cast<char>(ch);
        moveCursor(curPos_ + 1, false);
    } else if (static_cast<int>(data_.size()) < maxLen_) {
        data_.insert(static_cast<std::size_t>(curPos_), 1, static_cast<char>(ch));
        moveCursor(curPos_ + 1, false);
    } else {
        // Full: a text pasted from the terminal arrives as keys and its end is lost here.
        NoticeFieldFull(this, static_cast<std::size_t>(maxLen_));
    }
}

}  // namespace ui
