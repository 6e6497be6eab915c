// Dialogs: grey windows that usually run modally. Esc cancels, Enter presses the default button,
// the commands OK, cancel, yes and no end the modal run with themselves; cursor keys that the
// focused control leaves move the focus to the nearest control in their direction.
#pragma once

#include "platform/views/window.h"

namespace ui {

class Dialog : public Window {
public:
    static constexpr uint16_t kStreamId = 5;
    Dialog(const Rect& bounds, std::string_view title);
    explicit Dialog(svc::StreamableInit) : Window(svc::streamableInit) {}
    uint16_t streamId() const override { return kStreamId; }
    void handleEvent(Event& e) override;
    bool valid(uint16_t command) override;
};

// Inserted by every dialog: an invisible view of no size that sees, in the post-process phase,
// the cursor keys no control used, and moves the focus.
class ArrowNavigator : public View {
public:
    static constexpr uint16_t kStreamId = 11;
    ArrowNavigator();
    uint16_t streamId() const override { return kStreamId; }
    void handleEvent(Event& e) override;
    // The control a key would move the focus to, or null.
    View* target(uint16_t keyCode) const;

private:
    bool isCandidate(const View* v, const View* cur) const;
    View* nextInDirection(const View* cur, int dx, int dy) const;
    View* nearestTo(const View* cur, Point goal) const;
};

}  // namespace ui
