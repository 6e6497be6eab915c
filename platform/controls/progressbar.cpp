#include "platform/controls/progressbar.h"

#include <algorithm>
#include <string>

namespace ui {

ProgressBar::ProgressBar(const Rect& bounds) : View(bounds) { eventMask = 0; }

void ProgressBar::setValue(int percent) {
    percent = std::clamp(percent, 0, 100);
    if (percent == value_) return;
    value_ = percent;
    drawView();
}

void ProgressBar::draw() {
    const uint8_t empty = getColor(Role::ScrollBarPage);
    const uint8_t full = getColor(Role::ScrollBarControls);
    const int filled = size.x * value_ / 100;
    DrawBuffer b(size.x);
    b.moveChar(0, 0xB0, empty, size.x);
    b.moveChar(0, 0xDB, full, filled);
    const std::string figure = std::to_string(value_) + "%";
    const int at = (size.x - static_cast<int>(figure.size())) / 2;
    // The figure reads on either part: the colours of its cells, reversed where filled.
    for (int i = 0; i < static_cast<int>(figure.size()); ++i) {
        const int x = at + i;
        if (x < 0 || x >= size.x) continue;
        b.putChar(x, static_cast<uint8_t>(figure[static_cast<std::size_t>(i)]));
        const uint8_t base = x < filled ? full : empty;
        b.putAttribute(x, x < filled ? static_cast<uint8_t>(((base & 0x0F) << 4) | (base >> 4)) : base);
    }
    for (int y = 0; y < size.y; ++y) writeLine(0, y, size.x, 1, b);
}

}  // namespace ui
