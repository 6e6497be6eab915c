// Scroll bars: a value between a minimum and a maximum, shown as a thumb between two arrows.
//
// A bar one column wide is vertical, otherwise horizontal. The arrows step by `arStep`, the
// page areas by `pgStep`, and both repeat while the button is held; the thumb is dragged; the
// wheel steps three arrow steps. Every change of the value is broadcast to the owner
// (cmScrollBarChanged, the bar as the info pointer), and a press on the bar is broadcast first
// (cmScrollBarClicked), so that the view it serves can take the focus.
#pragma once

#include <cstdint>

#include "platform/views/view.h"

namespace ui {

class ScrollBar : public View {
public:
    enum Part : uint8_t { ArrowBack, ArrowForward, PageBack, PageForward, Thumb, Outside };

    static constexpr uint16_t kStreamId = 23;
    explicit ScrollBar(const Rect& bounds);
    explicit ScrollBar(svc::StreamableInit) : ScrollBar(Rect()) {}
    uint16_t streamId() const override { return kStreamId; }
    void write(svc::ObjectStream& s) const override;
    void read(svc::ObjectStream& s) override;

    int value = 0;
    int minVal = 0;
    int maxVal = 0;
    int pgStep = 1;
    int arStep = 1;

    bool vertical() const { return size.x == 1; }
    void setParams(int value, int minVal, int maxVal, int pgStep, int arStep);
    void setValue(int v) { setParams(v, minVal, maxVal, pgStep, arStep); }
    void setRange(int lo, int hi) { setParams(value, lo, hi, pgStep, arStep); }
    void setStep(int pg, int ar) { setParams(value, minVal, maxVal, pg, ar); }
    // The keyboard: the bar then takes the cursor keys that the focused view leaves.
    void handleKeyboard(bool on);

    void draw() override;
    void handleEvent(Event& e) override;

    // The thumb's cell along the bar (1 … length − 2) and the part of the bar at a cell.
    int thumbPos() const;
    Part partAt(Point local) const;

protected:
    // Called whenever the value changed; broadcasts it to the owner.
    virtual void scrollDraw();

private:
    int length() const { return vertical() ? size.y : size.x; }
    int valueAt(int pos) const;
    void trackMouse(Event& e);
    bool keyValue(uint16_t code, int& v) const;
};

}  // namespace ui
