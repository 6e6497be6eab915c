// A row of cells that a view builds before it writes it (`View::writeLine`).
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/terminal/backend.h"

namespace ui {

class DrawBuffer {
public:
    explicit DrawBuffer(int width) : cells_(width > 0 ? static_cast<std::size_t>(width) : 0) {}

    int width() const { return static_cast<int>(cells_.size()); }
    const term::Cell* data() const { return cells_.data(); }
    term::Cell& operator[](int i) { return cells_[static_cast<std::size_t>(i)]; }

    // count copies of ch from indent on; ch 0 keeps the characters, attr 0 keeps the colours.
    void moveChar(int indent, uint8_t ch, uint8_t attr, int count);
    // The characters of s as they stand; returns the cells written.
    int moveStr(int indent, std::string_view s, uint8_t attr);
    // A marked text: "~" switches between normal and hot, "&" is hidden and the character after
    // the first "&" shows hot. Returns the cells written.
    int moveCStr(int indent, std::string_view s, uint8_t normal, uint8_t hot);
    void putChar(int i, uint8_t ch) {
        if (inside(i)) cells_[static_cast<std::size_t>(i)].ch = ch;
    }
    void putAttribute(int i, uint8_t a) {
        if (inside(i)) cells_[static_cast<std::size_t>(i)].attr = a;
    }

private:
    bool inside(int i) const { return i >= 0 && i < width(); }
    std::vector<term::Cell> cells_;
};

}  // namespace ui
