#include "platform/views/drawbuffer.h"

namespace ui {

void DrawBuffer::moveChar(int indent, uint8_t ch, uint8_t attr, int count) {
    for (int i = indent; i < indent + count && i < width(); ++i) {
        if (i < 0) continue;
        if (ch) cells_[static_cast<std::size_t>(i)].ch = ch;
        if (attr) cells_[static_cast<std::size_t>(i)].attr = attr;
    }
}

int DrawBuffer::moveStr(int indent, std::string_view s, uint8_t attr) {
    int n = 0;
    for (char c : s) {
        const int i = indent + n++;
        if (inside(i)) cells_[static_cast<std::size_t>(i)] = {static_cast<uint8_t>(c), attr};
    }
    return n;
}

int DrawBuffer::moveCStr(int indent, std::string_view s, uint8_t normal, uint8_t hot) {
    int n = 0;
    bool highlighted = false;
    bool hotNext = false;
    bool ampSeen = false;
    for (char c : s) {
        if (c == '~') {
            highlighted = !highlighted;
            continue;
        }
        if (c == '&') {
            if (!ampSeen) hotNext = true;
            ampSeen = true;
            continue;
        }
        const int i = indent + n++;
        const uint8_t a = (highlighted || hotNext) ? hot : normal;
        hotNext = false;
        if (inside(i)) cells_[static_cast<std::size_t>(i)] = {static_cast<uint8_t>(c), a};
    }
    return n;
}

}  // namespace ui
