#include "desk/indicators.h"

#include <cstdio>

#include "core/clock.h"
#include "desk/freememory.h"
#include "platform/views/drawbuffer.h"
#include "platform/views/statusline.h"

namespace ui {

// ---- ClockView ----

ClockView::ClockView(const Rect& bounds) : View(bounds), lastTick_(Ticks()) {}

void ClockView::refresh() {
    const uint32_t now = Ticks();
    // A counter below the last one restarted (midnight): that is no reason to wait.
    if (now >= lastTick_ && now - lastTick_ < 9) return;
    lastTick_ = now;
    const LocalDateTime t = Now();
    char text[16];
    std::snprintf(text, sizeof text, "%2d%03d", t.hour % 100, t.minute % 100);
    text[2] = (now & 0xFFFF) % 18 >= 10 ? ':' : ' ';
    timeText_ = std::string_view(text, 5);
    drawView();
}

void ClockView::draw() {
    DrawBuffer b(size.x);
    const uint8_t color = getColor(Role::MenuNormal);
    b.moveChar(0, ' ', color, size.x);
    b.moveStr(0, timeText_, color);
    writeLine(0, 0, size.x, 1, b);
}

// ---- HeapView ----

HeapView::HeapView(const Rect& bounds, Source source)
    : View(bounds), source_(source ? std::move(source) : Source([] { return FreeMemory(); })) {}

void HeapView::refresh(const StatusLine* beside) {
    const bool room = !beside || beside->usedWidth() <= origin.x;
    if (room != ((state & sfVisible) != 0)) room ? show() : hide();
    if (source_() != shown_) drawView();
}

void HeapView::draw() {
    shown_ = source_();
    DrawBuffer b(size.x);
    const uint8_t color = getColor(Role::StatusNormal);
    b.moveChar(0, ' ', color, size.x);
    b.moveStr(0, FormatMemory(shown_, size.x), color);
    writeLine(0, 0, size.x, 1, b);
}

}  // namespace ui
