// Buttons: a green bar with a shadow that sends its command when pressed (by mouse, by Space
// while focused, by its hot letter, or by Enter when it is the default).
//
// The default button answers Enter wherever the focus is, unless another button has the focus:
// then that one is the default for the while.
#pragma once

#include <string>
#include <string_view>

#include "platform/views/view.h"

namespace ui {

enum ButtonFlags : uint8_t {
    bfNormal = 0x00,
    bfDefault = 0x01,
    bfLeftJust = 0x02,
    bfBroadcast = 0x04,  // press broadcasts the command to the owner instead of sending it
    bfGrabFocus = 0x08,  // a mouse press moves the focus here
};

class Button : public View {
public:
    static constexpr uint16_t kStreamId = 8;
    Button(const Rect& bounds, std::string_view title, uint16_t command, uint8_t flags);
    explicit Button(svc::StreamableInit) : Button(Rect(), {}, 0, bfNormal) {}
    uint16_t streamId() const override { return kStreamId; }
    void write(svc::ObjectStream& s) const override;
    void read(svc::ObjectStream& s) override;

    void draw() override;
    void handleEvent(Event& e) override;
    void setState(uint16_t flags, bool enable) override;
    virtual void press();
    bool isDefault() const { return amDefault_; }

    std::string title;  // cp866 with "&" before the hot letter
    uint16_t command;
    uint8_t flags;

private:
    void drawState(bool down);
    void trackMouse(Event& e);
    void takeBroadcast(Event& e);
    bool amDefault_;
    bool down_ = false;
};

}  // namespace ui
