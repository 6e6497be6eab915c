#include "platform/controls/cluster.h"

#include <algorithm>
#include <cstring>

#include "platform/terminal/keys.h"
#include "platform/views/group.h"
#include "platform/views/hotkeys.h"

namespace ui {

namespace {
constexpr int kMarkerWidth = 5;  // " ( ) " before the item's text
}

Cluster::Cluster(const Rect& bounds, std::initializer_list<std::string_view> items) : View(bounds) {
    for (auto s : items) items_.emplace_back(s);
    options |= ofSelectable | ofFirstClick | ofPreProcess | ofPostProcess;
    state |= sfCursorVis;
}

Cluster::Cluster(const Rect& bounds, const std::vector<std::string>& items) : View(bounds), items_(items) {
    options |= ofSelectable | ofFirstClick | ofPreProcess | ofPostProcess;
    state |= sfCursorVis;
}

int Cluster::columnWidth(int column) const {
    const int rows = std::max(size.y, 1);
    int w = 0;
    for (int i = column * rows; i < std::min(itemCount(), (column + 1) * rows); ++i)
        w = std::max(w, ShownLength(items_[static_cast<std::size_t>(i)]));
    return w + kMarkerWidth + 1;
}

int Cluster::columnX(int column) const {
    int x = 0;
    for (int c = 0; c < column; ++c) x += columnWidth(c);
    return x;
}

void Cluster::drawMarkers(std::string_view icon, uint8_t marker) {
    const bool focused = (state & sfFocused) != 0;
    const uint8_t normal = getColor(Role::ClusterNormal);
    const uint8_t selected = getColor(Role::ClusterSelected);
    const uint8_t hot = getColor(Role::ClusterHot);
    const uint8_t disabled = getColor(Role::ClusterDisabled);
    const int rows = std::max(size.y, 1);
    for (int y = 0; y < size.y; ++y) {
        DrawBuffer b(size.x);
        b.moveChar(0, ' ', normal, size.x);
        for (int col = 0;; ++col) {
            const int i = col * rows + y;
            if (i >= itemCount()) break;
            const int x = columnX(col);
            if (x >= size.x) break;
            uint8_t color = (focused && i == sel_) ? selected : normal;
            if (!itemEnabled(i)) color = disabled;
            b.moveChar(x, ' ', color, columnWidth(col));
            b.moveStr(x, icon, color);
            if (mark(i)) b.putChar(x + 2, marker);
            b.moveCStr(x + kMarkerWidth, items_[static_cast<std::size_t>(i)], color, itemEnabled(i) ? hot : disabled);
        }
        writeLine(0, y, size.x, 1, b);
    }
    setCursor(columnX(sel_ / rows) + 2, sel_ % rows);
}

int Cluster::findItem(Point p) const {
    if (p.x < 0 || p.y < 0 || p.y >= size.y) return -1;
    const int rows = std::max(size.y, 1);
    int col = 0;
    for (int x = 0; col * rows < itemCount(); ++col) {
        const int w = columnWidth(col);
        if (p.x < x + w) break;
        x += w;
    }
    const int i = col * rows + p.y;
    return i < itemCount() ? i : -1;
}

void Cluster::moveSel(int to) {
    if (to < 0 || to >= itemCount() || !itemEnabled(to)) return;
    sel_ = to;
    movedTo(sel_);
    drawView();
}

void Cluster::handleEvent(Event& e) {
    View::handleEvent(e);
    if (!(options & ofSelectable)) return;
    if (e.what == evMouseDown) {
        clickItem(e);
        clearEvent(e);
        return;
    }
    if (e.what != evKeyDown || itemCount() == 0) return;
    const bool focusedPhase = (state & sfFocused) && owner && owner->phase() == Group::Focused;
    if (focusedPhase && focusedKey(e.key.keyCode)) {
        clearEvent(e);
        return;
    }
    // Hot letters: the Alt word always; the plain letter while the cluster has the focus or
    // when no control used the key.
    const bool plain = focusedPhase || (owner && owner->phase() == Group::PostProcess);
    if (hotKey(e.key.keyCode, plain)) clearEvent(e);
}

// An item is pressed by a click that is let go over it.
void Cluster::clickItem(Event& e) {
    const int at = findItem(makeLocal(e.mouse.where));
    while (mouseEvent(e, evMouseMove)) {
    }
    const int up = findItem(makeLocal(e.mouse.where));
    if (at >= 0 && at == up && itemEnabled(at)) {
        sel_ = at;
        press(at);
        drawView();
    }
}

// The arrows move among the enabled items (Left and Right by a column), Space presses; true
// when the key was one of them.
bool Cluster::focusedKey(uint16_t code) {
    const int rows = std::max(size.y, 1);
    const int n = itemCount();
    int to = sel_;
    switch (code) {
        case term::kb::Up:
            do to = (to + n - 1) % n;
            while (to != sel_ && !itemEnabled(to));
            break;
        case term::kb::Down:
            do to = (to + 1) % n;
            while (to != sel_ && !itemEnabled(to));
            break;
        case term::kb::Right:
            if (sel_ + rows < n) to = sel_ + rows;
            break;
        case term::kb::Left:
            if (sel_ - rows >= 0) to = sel_ - rows;
            break;
        case term::kb::Space:
            if (itemEnabled(sel_)) press(sel_);
            drawView();
            return true;
        default: return false;
    }
    moveSel(to);
    return true;
}

// An item's hot letter focuses the cluster and presses it; true when the key was one.
bool Cluster::hotKey(uint16_t code, bool plain) {
    for (int i = 0; i < itemCount(); ++i) {
        if (!itemEnabled(i)) continue;
        if (MatchesHotKey(items_[static_cast<std::size_t>(i)], code, plain)) {
            if (focus()) {
                sel_ = i;
                press(i);
                movedTo(i);
                drawView();
            }
            return true;
        }
    }
    return false;
}

void Cluster::setFocusedItem(int i) {
    if (i >= 0 && i < itemCount()) sel_ = i;
    drawView();
}

void Cluster::setState(uint16_t f, bool enable) {
    View::setState(f, enable);
    if (f & (sfFocused | sfSelected)) drawView();
}

void Cluster::getData(void* rec) const { std::memcpy(rec, &value, sizeof value); }

void Cluster::setData(const void* rec) {
    std::memcpy(&value, rec, sizeof value);
    drawView();
}

void RadioButtons::setData(const void* rec) {
    Cluster::setData(rec);
    // The cursor starts on the chosen button.
    setFocusedItem(value);
}

void RadioButtons::draw() { drawMarkers(" ( ) ", 0x07); }

void CheckBoxes::draw() { drawMarkers(" [ ] ", 'X'); }

}  // namespace ui
