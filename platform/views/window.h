// Windows: a framed group on the desktop with a title, a number (Alt+digit selects it), close
// and zoom icons, moving and resizing by mouse and by keyboard (the resize command, then arrows,
// Shift+arrows, Enter, Esc), zoom to the whole desktop and back, and a shadow.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/views/group.h"

namespace ui {

class Frame;

enum WindowFlags : uint8_t { wfMove = 0x01, wfGrow = 0x02, wfClose = 0x04, wfZoom = 0x08 };

class Window : public Group {
public:
    static constexpr int kNoNumber = -1;
    static constexpr Point kMinSize{16, 6};

    static constexpr uint16_t kStreamId = 4;
    Window(const Rect& bounds, std::string_view title, int number = kNoNumber);
    // An empty window for reading: its frame and subviews come from the stream.
    explicit Window(svc::StreamableInit);

    uint8_t flags = wfMove | wfGrow | wfClose | wfZoom;
    Rect zoomRect;
    int number = kNoNumber;  // 0-9 are drawn in the frame and answer Alt+digit
    PaletteKind palette = PaletteKind::BlueWindow;
    Frame* frame = nullptr;

    // The title as the frame shows it (the window may shorten it to maxSize).
    virtual std::string getTitle(int maxSize) const;
    void setTitle(std::string_view cp866Title);
    const std::string& title() const { return title_; }

    // Asks valid(cmClose) and, if the window agrees, takes it off its owner and deletes it once
    // the current event is done.
    virtual void close();
    virtual void zoom();
    bool isZoomed() const;

    PaletteKind paletteKind() const override { return palette; }
    void handleEvent(Event& e) override;
    void setState(uint16_t flags, bool enable) override;
    void sizeLimits(Point& min, Point& max) const override;

    // The owner's size changed from `from` to what it is now. The window goes where its grow
    // mode puts the place it was last given (by the user or the program, not by a resize), and
    // stays within the owner: a window the user may not resize keeps its size; one the user
    // may resize is made smaller when it must be, and gets its size and the layout of its views
    // back once the owner is large enough again.
    void followOwnerResize(Point from);
    // A window made smaller keeps the layout of its views from before, and gets it back when
    // it is made as large again.
    void changeBounds(const Rect& bounds) override;

    // Starts dragging from a mouse press on the frame (move) or on its corner (resize).
    void dragWindow(Event& e, uint8_t mode);

    // The frame inside the window; derived windows may supply their own.
    virtual Frame* initFrame(const Rect& bounds);

    uint16_t streamId() const override { return kStreamId; }
    void write(svc::ObjectStream& s) const override;
    void read(svc::ObjectStream& s) override;

protected:
    std::string title_;

private:
    // What a resize of the owner needs to put the window back: the bounds it was given, the
    // owner's size and the window's grow mode then, and the bounds the last resize left (a change since is the user's
    // or the program's). While the window is smaller than it was: every view's bounds inside it from before (views
    // shrunk to nothing cannot grow back by the deltas alone).
    void keepLayout();
    bool restoreLayout();
    Rect homeBounds_;
    Point homeOwnerSize_;
    uint8_t homeGrowMode_ = 0;
    Rect placedBounds_;
    bool placed_ = false;
    Point layoutSize_;
    std::vector<std::pair<View*, Rect>> layout_;
};

}  // namespace ui
