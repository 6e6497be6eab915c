// The help window and its viewer.
//
// The viewer lays a topic out for its width and scrolls it with both bars; its
// cross-references show in their own colour and the chosen one in another. Tab and Shift+Tab
// go from one reference to the next and back (round), Enter follows the chosen one, a click on
// a reference follows it. The arrows, PgUp, PgDn, Home, End, Ctrl+PgUp, Ctrl+PgDn and the
// wheel scroll.
//
// The window (50 by 18, centred, titled "Помощь", numbered with the desktop's first free
// number) owns the help file it shows and closes with Esc. While one is open, `HelpWindow::
// isOpen` says so.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/services/helplayout.h"
#include "platform/views/window.h"

namespace svc {
class HelpFile;
class HelpTopic;
}  // namespace svc

namespace ui {

class ScrollBar;

class HelpViewer : public View {
public:
    HelpViewer(const Rect& bounds, ScrollBar* hScrollBar, ScrollBar* vScrollBar, svc::HelpFile& file, uint16_t context);
    ~HelpViewer() override;

    // Shows the topic of a context (the no-help text when there is none).
    void switchToTopic(uint16_t context);
    uint16_t context() const { return context_; }
    const svc::HelpLayout& layout() const { return layout_; }
    int selected() const { return selected_; }  // index into layout().refs, -1 for none
    Point delta;

    void draw() override;
    void handleEvent(Event& e) override;
    void changeBounds(const Rect& bounds) override;
    void setState(uint16_t flags, bool enable) override;

private:
    void selectRef(int i);
    void scrollTo(int x, int y);
    void clickRef(Point p);
    bool keyDown(uint16_t code);
    void updateBars();

    ScrollBar* hScrollBar_;
    ScrollBar* vScrollBar_;
    svc::HelpFile& file_;
    uint16_t context_;
    std::unique_ptr<svc::HelpTopic> topic_;
    svc::HelpLayout layout_;
    int selected_ = -1;
};

class HelpWindow : public Window {
public:
    // `number` is the window number to show (the desktop's first free one).
    HelpWindow(std::unique_ptr<svc::HelpFile> file, uint16_t context, int number = kNoNumber);
    ~HelpWindow() override;

    static bool isOpen() { return openCount_ > 0; }
    HelpViewer* viewer = nullptr;

    void handleEvent(Event& e) override;

private:
    std::unique_ptr<svc::HelpFile> file_;
    static inline int openCount_ = 0;
};

}  // namespace ui
