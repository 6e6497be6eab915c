// A progress bar: a percentage 0-100 shown as a filled part of a bar with the figure in its
// middle. It takes no input.
#pragma once

#include "platform/views/view.h"

namespace ui {

class ProgressBar : public View {
public:
    static constexpr uint16_t kStreamId = 29;
    explicit ProgressBar(const Rect& bounds);
    explicit ProgressBar(svc::StreamableInit) : ProgressBar(Rect()) {}
    uint16_t streamId() const override { return kStreamId; }
    void write(svc::ObjectStream& s) const override;
    void read(svc::ObjectStream& s) override;
    int value() const { return value_; }
    // Clamped to 0-100; redraws only on a change.
    void setValue(int percent);
    void draw() override;

private:
    int value_ = 0;
};

}  // namespace ui
