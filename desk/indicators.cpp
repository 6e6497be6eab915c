#include "desk/indicators.h"

#include <cstdio>

#include "core/clock.h"
#include "desk/freememory.h"
#include "platform/views/drawbuffer.h"
#include "platform/views/statusline.h"

namespace desk {

// ---- ClockView ----

ClockView::ClockView(const ui::Rect& bounds) : ui::View(bounds), lastTick_(core::Ticks()) {}

void ClockView::refresh() {
    const uint32_t now = core::Ticks();
    // A counter below the last one restarted (midnight): that is no reason to wait.
    if (now >= lastTick_ && now - lastTick_ < 9) return;
    lastTick_ = now;
    const core::LocalDateTime t = core::Now();
    char text[16];
    std::snprintf(text, sizeof text, "%2d%03d", t.hour % 100, t.minute % 100);
    text[2] = (now & 0xFFFF) % 18 >= 10 ? ':' : ' ';
    timeText_ = std::string_view(text, 5);
    drawView();
}

void ClockView::draw() {
    ui::DrawBuffer b(size.x);
    const uint8_t color = getColor(ui::Role::MenuNormal);
    b.moveChar(0, ' ', color, size.x);
    b.moveStr(0, timeText_, color);
    writeLine(0, 0, size.x, 1, b);
}

// ---- HeapView ----

HeapView::HeapView(const ui::Rect& bounds, Source source)
    : ui::View(bounds), source_(source ? std::move(source) : Source([] { return FreeMemory(); })) {}

void HeapView::refresh(const ui::StatusLine* beside) {
    const bool room = !beside || beside->usedWidth() <= origin.x;
    if (room != ((state & ui::sfVisible) != 0)) room ? show() : hide();
    if (source_() != shown_) drawView();
}

void HeapView::draw() {
    shown_ = source_();
    ui::DrawBuffer b(size.x);
    const uint8_t color = getColor(ui::Role::StatusNormal);
    b.moveChar(0, ' ', color, size.x);
    b.moveStr(0, FormatMemory(shown_, size.x), color);
    writeLine(0, 0, size.x, 1, b);
}

}  // namespace desk
