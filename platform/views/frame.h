// The frame of a window: border, title, number, close and zoom icons and the resize corner.
// It fills the window's interior too, so a window needs no background view of its own.
#pragma once

#include "platform/views/view.h"

namespace ui {

class DrawBuffer;
class Window;

class Frame : public View {
public:
    static constexpr uint16_t kStreamId = 2;
    explicit Frame(const Rect& bounds);
    explicit Frame(svc::StreamableInit) : Frame(Rect()) {}
    uint16_t streamId() const override { return kStreamId; }
    void draw() override;
    void handleEvent(Event& e) override;
    void setState(uint16_t flags, bool enable) override;

    // Column of the close icon "[■]" and of the zoom icon "[↑]" in the top line.
    static constexpr int kCloseIconX = 2;
    int zoomIconX() const { return size.x - 5; }

private:
    Window* window() const;
    void drawTitleBar(DrawBuffer& line, const Window& w, uint8_t frameAttr, uint8_t icon, bool icons) const;
    // Follows the mouse while the button is down; true when it is released over the icon at x.
    bool trackIcon(Event& e, int x);
};

}  // namespace ui
