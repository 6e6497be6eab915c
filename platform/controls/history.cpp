#include "platform/controls/history.h"

#include "platform/controls/inputline.h"
#include "platform/controls/scrollbar.h"
#include "platform/services/history.h"
#include "platform/terminal/keys.h"
#include "platform/views/group.h"

namespace ui {

// ---- HistoryViewer ----

HistoryViewer::HistoryViewer(const Rect& bounds, ScrollBar* h, ScrollBar* v, uint16_t id)
    : ListViewer(bounds, 1, h, v), historyId_(id) {
    setRange(static_cast<int>(svc::HistoryStore::global().count(id)));
    if (range > 1) focusItem(1);
}

std::string HistoryViewer::getText(int item, int maxLen) const {
    std::string s(svc::HistoryStore::global().entry(historyId_, static_cast<std::size_t>(item)));
    return s.substr(0, static_cast<std::size_t>(std::max(maxLen, 0)));
}

void HistoryViewer::selectItem(int) { endModal(cmOK); }

void HistoryViewer::handleEvent(Event& e) {
    if (e.what == evKeyDown) {
        if (e.key.keyCode == term::kb::Enter) {
            clearEvent(e);
            endModal(range > 0 ? cmOK : cmCancel);
            return;
        }
        if (e.key.keyCode == term::kb::Esc) {
            clearEvent(e);
            endModal(cmCancel);
            return;
        }
    }
    ListViewer::handleEvent(e);
}

// ---- HistoryWindow ----

HistoryWindow::HistoryWindow(const Rect& bounds, uint16_t id) : Window(bounds, {}, kNoNumber) {
    flags = wfClose;
    palette = PaletteKind::CyanWindow;
    Rect r = getExtent();
    r.grow(-1, -1);
    auto* bar = new ScrollBar(Rect(r.b.x, r.a.y, r.b.x + 1, r.b.y));
    insert(bar);
    viewer = new HistoryViewer(r, nullptr, bar, id);
    insert(viewer);
    viewer->select();
}

std::string HistoryWindow::selection() const {
    return viewer->range > 0 ? viewer->getText(viewer->focused, 255) : std::string();
}

// ---- History ----

History::History(const Rect& bounds, InputLine* line, uint16_t id) : View(bounds), link(line), historyId(id) {
    options |= ofPreProcess;
    eventMask |= evBroadcast;
}

void History::draw() {
    DrawBuffer b(size.x);
    const uint8_t sides = getColor(Role::HistorySides);
    b.moveChar(0, 0xDE, sides, 1);
    b.moveChar(1, 0x19, getColor(Role::HistoryArrow), 1);
    b.moveChar(2, 0xDD, sides, 1);
    writeLine(0, 0, size.x, size.y, b);
}

void History::recordHistory() {
    if (link) svc::HistoryStore::global().add(historyId, link->text());
}

bool History::openList() {
    if (!link || !owner) return false;
    if (!link->focus()) return false;
    recordHistory();
    Rect r = link->getBounds();
    r.a.x -= 1;
    r.b.x += 1;
    r.a.y -= 1;
    r.b.y += 7;
    r.intersect(owner->getExtent());
    r.b.y -= 1;
    if (r.height() < 3 || r.width() < 4) return false;
    auto* w = new HistoryWindow(r, historyId);
    const uint16_t c = owner->execView(w);
    const bool chosen = c == cmOK;
    if (chosen) {
        link->setText(w->selection());
        link->selectAll(true);
    }
    delete w;
    link->drawView();
    return chosen;
}

void History::handleEvent(Event& e) {
    View::handleEvent(e);
    switch (e.what) {
        case evMouseDown:
            openList();
            clearEvent(e);
            break;
        case evKeyDown:
            if (e.key.keyCode == term::kb::Down && link && link->getState(sfFocused)) {
                openList();
                clearEvent(e);
            }
            break;
        case evBroadcast:
            if (e.message.command == cmRecordHistory) recordHistory();
            break;
        default: break;
    }
}

}  // namespace ui
