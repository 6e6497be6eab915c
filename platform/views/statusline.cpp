#include "platform/views/statusline.h"

#include <algorithm>

#include "platform/views/application.h"
#include "platform/views/hotkeys.h"

namespace ui {

StatusItem MakeStatusItem(std::string_view text, uint16_t keyCode, uint16_t command) {
    return StatusItem{std::string(text), keyCode, command};
}

StatusLine::StatusLine(const Rect& bounds, std::vector<StatusDef> items) : View(bounds), defs(std::move(items)) {
    options |= ofPreProcess;
    eventMask |= evBroadcast;
    growMode = gfGrowLoY | gfGrowHiX | gfGrowHiY;
    current_ = findDef(hcNoContext);
}

const StatusDef* StatusLine::findDef(uint16_t ctx) const {
    for (const StatusDef& d : defs)
        if (ctx >= d.min && ctx <= d.max) return &d;
    return nullptr;
}

void StatusLine::update() {
    Application* app = CurrentApplication();
    const StatusDef* d = findDef(app ? app->getHelpCtx() : hcNoContext);
    if (d != current_) {
        current_ = d;
        drawView();
    }
}

const StatusItem* StatusLine::itemAt(int x) const {
    if (!current_) return nullptr;
    int at = 0;
    for (const StatusItem& it : current_->items) {
        if (it.text.empty()) continue;
        const int w = ShownLength(it.text) + 2;
        if (x >= at && x < at + w) return &it;
        at += w;
    }
    return nullptr;
}

namespace {

std::string& StatusNoticeSlot() {
    static std::string text;
    return text;
}

void RedrawStatusLine() {
    if (Application* app = CurrentApplication(); app && app->statusLine) app->statusLine->drawView();
}

}  // namespace

void ShowStatusNotice(std::string_view text) {
    StatusNoticeSlot() = text;
    RedrawStatusLine();
}

void ClearStatusNotice() {
    if (StatusNoticeSlot().empty()) return;
    StatusNoticeSlot().clear();
    RedrawStatusLine();
}

const std::string& StatusNotice() { return StatusNoticeSlot(); }

int StatusLine::usedWidth() const {
    if (!StatusNoticeSlot().empty()) return std::min(1 + ShownLength(StatusNoticeSlot()), size.x);
    int x = 0;
    if (current_)
        for (const StatusItem& it : current_->items) {
            if (it.text.empty()) continue;
            const int w = ShownLength(it.text) + 2;
            if (x + w > size.x) break;
            x += w;
        }
    return x;
}

void StatusLine::draw() {
    DrawBuffer b(size.x);
    b.moveChar(0, ' ', getColor(Role::StatusNormal), size.x);
    int x = 0;
    if (!StatusNoticeSlot().empty()) {
        b.moveCStr(1, StatusNoticeSlot(), getColor(Role::StatusNormal), getColor(Role::StatusHot));
    } else if (current_) {
        for (const StatusItem& it : current_->items) {
            if (it.text.empty()) continue;
            const int w = ShownLength(it.text) + 2;
            if (x + w > size.x) break;
            const bool on = commandEnabled(it.command);
            const bool sel = &it == pressed_;
            const uint8_t text = getColor(sel ? (on ? Role::StatusSelected : Role::StatusSelectedDisabled)
                                              : (on ? Role::StatusNormal : Role::StatusDisabled));
            const uint8_t hot = on ? getColor(sel ? Role::StatusSelectedHot : Role::StatusHot) : text;
            b.moveChar(x, ' ', text, w);
            b.moveCStr(x + 1, it.text, text, hot);
            x += w;
        }
    }
    writeLine(0, 0, size.x, 1, b);
}

void StatusLine::handleEvent(Event& e) {
    if (e.what == evKeyDown || e.what == evMouseDown) ClearStatusNotice();
    switch (e.what) {
        case evKeyDown:
            if (!current_) break;
            for (const StatusItem& it : current_->items) {
                if (it.keyCode != 0 && it.keyCode == e.key.keyCode && commandEnabled(it.command)) {
                    e = Event::command(it.command);
                    break;
                }
            }
            break;
        case evMouseDown: {
            if (!containsMouse(e)) break;
            const StatusItem* hit = nullptr;
            do {
                const Point p = makeLocal(e.mouse.where);
                const StatusItem* now = p.y == 0 ? itemAt(p.x) : nullptr;
                if (now != pressed_) {
                    pressed_ = now;
                    drawView();
                }
                hit = now;
            } while (mouseEvent(e, evMouseMove));
            pressed_ = nullptr;
            drawView();
            if (e.what == evMouseUp) {
                const Point p = makeLocal(e.mouse.where);
                hit = p.y == 0 ? itemAt(p.x) : nullptr;
            }
            if (e.what == evMouseUp && hit && commandEnabled(hit->command)) e = Event::command(hit->command);
            else clearEvent(e);
            break;
        }
        case evBroadcast:
            if (e.message.command == cmCommandSetChanged) drawView();
            break;
        default: break;
    }
}

}  // namespace ui
