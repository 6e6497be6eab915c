// The clock and the free-memory indicator: one-line views that the desks place in their menu
// and status rows and refresh from their idle step.
#pragma once

#include <cstdint>
#include <functional>

#include "core/shortstring.h"
#include "platform/views/view.h"

namespace ui {
class StatusLine;
}

namespace desk {

// Hours and minutes with a colon that blinks: on for 8 ticks of every 18, off for 10.
class ClockView : public ui::View {
public:
    explicit ClockView(const ui::Rect& bounds);

    // Called from idle: at most every 9 ticks (about half a second), at once after the tick
    // counter went back.
    void refresh();
    void draw() override;

    uint32_t lastTick() const { return lastTick_; }
    std::string_view timeText() const { return timeText_; }

private:
    uint32_t lastTick_;
    core::ShortString timeText_{5};  // blank until the first refresh
};

// The free memory the system can still give the process, in bytes, or in K, M or G when the
// figure does not fit the view.
class HeapView : public ui::View {
public:
    using Source = std::function<uint64_t()>;

    // `source` gives the free amount; by default the system's figure (FreeMemory).
    explicit HeapView(const ui::Rect& bounds, Source source = {});

    // Called from idle: redraws only when the amount differs from the one shown. Given the
    // status line it lies over, it shows only where the line's keys or notice leave it room (a
    // narrow terminal, a long notice): they come first.
    void refresh(const ui::StatusLine* beside = nullptr);
    // Shows the amount measured now, and keeps it as the shown amount.
    void draw() override;

    uint64_t shownAmount() const { return shown_; }

private:
    Source source_;
    uint64_t shown_ = 0;
};

}  // namespace desk
