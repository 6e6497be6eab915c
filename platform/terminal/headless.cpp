/*
 * Stands in for a terminal: scripted inputs wait in a queue until poll takes them, and present
 * keeps the last screen for the test to read. Inputs take effect when polled, not when pushed, so
 * size and shift state change in step with what the program has seen. A Resize keeps its
 * dimensions in a second queue, sizes_, which must hold exactly one entry for each Resize waiting
 * in inputs_. The read-back functions work on the cp866 cells of the last presented grid and turn
 * them into UTF-8.
 */
#include "platform/terminal/headless.h"

#include <utility>

#include <charconv>
#include <vector>

#include "core/cp866.h"
#include "core/cyrillic.h"

namespace term {

HeadlessBackend::HeadlessBackend(int width, int height) : width_(width), height_(height), screen_(width, height) {}

// Until the first call the screen is the grid made by the constructor. A polled resize does not
// touch it, so after one the read-back functions still go by the old grid's bounds until the
// program presents again.
void HeadlessBackend::present(const CellGrid& screen, int cursorX, int cursorY, CursorShape cursor) {
    screen_ = screen;
    cursorX_ = cursorX;
    cursorY_ = cursorY;
    cursorShape_ = cursor;
    ++presentCount_;
}

// The timeout is ignored. Keys and mouse events replace the shift state, while the other kinds
// leave it, so a value given to setShiftState lasts until the next key or mouse event is polled.
bool HeadlessBackend::poll(Input& out, int) {
    if (inputs_.empty()) return false;
    out = inputs_.front();
    inputs_.pop_front();
    switch (out.kind) {
        case Input::Key: shift_ = out.shift; break;
        case Input::Mouse: shift_ = out.mouse.shift; break;
        case Input::Resize:
            // The event itself is queued without a size; the caller finds the new one through
            // width() and height(). Taking the front is right because sizes are queued in the same
            // order as their Resize events.
            width_ = sizes_.front().first;
            height_ = sizes_.front().second;
            sizes_.pop_front();
            break;
        default: break;
    }
    return true;
}

void HeadlessBackend::pushKey(uint16_t keyCode, uint8_t shift) {
    Input in;
    in.kind = Input::Key;
    in.keyCode = keyCode;
    in.shift = shift;
    inputs_.push_back(in);
}

void HeadlessBackend::pushMouse(const MouseInput& m) {
    Input in;
    in.kind = Input::Mouse;
    in.mouse = m;
    inputs_.push_back(in);
}

// `buttons` is what is held after the event and `changed` the button that caused it, so the
// release has 0 and 1. Only the press carries the double-click flag.
void HeadlessBackend::pushClick(int x, int y, bool doubleClick) {
    MouseInput m;
    m.kind = MouseInput::Down;
    m.x = x;
    m.y = y;
    m.buttons = 1;
    m.changed = 1;
    m.doubleClick = doubleClick;
    pushMouse(m);
    m.kind = MouseInput::Up;
    m.buttons = 0;
    m.doubleClick = false;
    pushMouse(m);
}

void HeadlessBackend::pushDrag(int x0, int y0, int x1, int y1) {
    MouseInput m;
    m.kind = MouseInput::Down;
    m.x = x0;
    m.y = y0;
    m.buttons = m.changed = 1;
    pushMouse(m);
    m.kind = MouseInput::Move;
    // The midpoint uses integer division: a drag from (0, 0) to (5, 3) moves through (2, 1) and
    // then (5, 3). Both moves are sent even when start and end are the same cell, and the release
    // happens at the last position.
    for (auto [x, y] : {std::pair{(x0 + x1) / 2, (y0 + y1) / 2}, std::pair{x1, y1}}) {
        m.x = x;
        m.y = y;
        pushMouse(m);
    }
    m.kind = MouseInput::Up;
    m.buttons = 0;
    pushMouse(m);
}

void HeadlessBackend::pushResize(int width, int height) {
    Input in;
    in.kind = Input::Resize;
    inputs_.push_back(in);
    sizes_.emplace_back(width, height);
}

void HeadlessBackend::pushAltTap() {
    Input in;
    in.kind = Input::AltTap;
    inputs_.push_back(in);
}

void HeadlessBackend::pushRedraw() {
    Input in;
    in.kind = Input::Redraw;
    inputs_.push_back(in);
}

void HeadlessBackend::pushText(std::string_view utf8) {
    // As the terminal's decoder types them: typographic characters by their nearest text, one
    // without a cp866 counterpart as the key that says so.
    while (!utf8.empty()) {
        char32_t c = 0;
        const std::size_t n = core::cp866::DecodeUtf8(utf8, c);
        // No bytes consumed means no progress, and going on would loop forever.
        if (n == 0) break;
        utf8.remove_prefix(n);
        // One character may give several keys. They are pushed with shift 0, capitals included.
        for (uint16_t k : KeysOfTyped(c)) pushKey(k);
    }
}

bool HeadlessBackend::pushScript(std::string_view script) {
    std::vector<Input> parsed;
    // Everything is pushed into a scratch backend first and moved over only at the end, so a
    // script that fails at its last word leaves this object's queues as they were.
    HeadlessBackend scratch(width_, height_);
    std::size_t i = 0;
    while (i < script.size()) {
        char c = script[i];
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
            ++i;
            continue;
        }
        // A backslash takes the next byte literally, so \n inside quotes is the letter n, not a
        // line break. Working by bytes is sound for UTF-8, whose multi-byte characters contain no
        // ASCII bytes. Text ends at its closing quote without needing a space after it, but a word
        // ends only at whitespace, so Enter"a" is read as a single word.
        if (c == '"') {
            std::string text;
            ++i;
            bool closed = false;
            while (i < script.size()) {
                char d = script[i++];
                if (d == '\\' && i < script.size()) {
                    text += script[i++];
                    continue;
                }
                if (d == '"') {
                    closed = true;
                    break;
                }
                text += d;
            }
            if (!closed) return false;
            scratch.pushText(text);
            continue;
        }
        std::size_t end = i;
        while (end < script.size() && script[end] != ' ' && script[end] != '\t' && script[end] != '\n' &&
               script[end] != '\r')
            ++end;
        std::string_view word = script.substr(i, end - i);
        i = end;
        if (word == "AltTap") {
            scratch.pushAltTap();
            continue;
        }
        if (word == "Redraw") {
            scratch.pushRedraw();
            continue;
        }
        if (word.starts_with("Resize:")) {
            // For Resize:100x30 this is "100x30", with the x at position 3, giving 100 columns and
            // 30 rows.
            std::string_view size = word.substr(7);
            auto xpos = size.find('x');
            int w = 0, h = 0;
            if (xpos == std::string_view::npos) return false;
            auto r1 = std::from_chars(size.data(), size.data() + xpos, w);
            auto r2 = std::from_chars(size.data() + xpos + 1, size.data() + size.size(), h);
            if (r1.ec != std::errc{} || r2.ec != std::errc{} || r2.ptr != size.data() + size.size() || w <= 0 || h <= 0)
                return false;
            scratch.pushResize(w, h);
            continue;
        }
        if (word.starts_with("Click:") || word.starts_with("DoubleClick:")) {
            const bool twice = word[0] == 'D';
            std::string_view at = word.substr(word.find(':') + 1);
            auto comma = at.find(',');
            int x = 0, y = 0;
            if (comma == std::string_view::npos) return false;
            // Each number must fill its side of the comma, so Click:3,4a is refused. Cells count
            // from 0. DoubleClick:3,4 queues four events: a plain press and release, then a press
            // marked as double and its release.
            auto r1 = std::from_chars(at.data(), at.data() + comma, x);
            auto r2 = std::from_chars(at.data() + comma + 1, at.data() + at.size(), y);
            if (r1.ec != std::errc{} || r1.ptr != at.data() + comma || r2.ec != std::errc{} ||
                r2.ptr != at.data() + at.size() || x < 0 || y < 0)
                return false;
            scratch.pushClick(x, y);
            if (twice) scratch.pushClick(x, y, true);
            continue;
        }
        auto key = KeyByName(word);
        if (!key) return false;
        scratch.pushKey(key->code, key->shift);
    }
    // Both queues are appended at the back, so a Resize already waiting keeps its own size and the
    // new ones line up behind it.
    for (auto& in : scratch.inputs_) inputs_.push_back(in);
    for (auto& size : scratch.sizes_) sizes_.push_back(size);
    return true;
}

// A row outside the screen gives an empty string, while one inside gives a glyph for every cell,
// trailing blanks included.
std::string HeadlessBackend::rowUtf8(int y, bool translated) const {
    std::string out;
    if (y < 0 || y >= screen_.height()) return out;
    const Cell* row = screen_.row(y);
    for (int x = 0; x < screen_.width(); ++x) {
        uint8_t ch = translated ? core::ScreenXlat[row[x].ch] : row[x].ch;
        core::cp866::AppendUtf8(out, core::cp866::Glyph(ch));
    }
    return out;
}

std::string HeadlessBackend::rowText(int y) const { return rowUtf8(y, false); }
std::string HeadlessBackend::displayedRow(int y) const { return rowUtf8(y, true); }

std::string HeadlessBackend::text() const {
    std::string out;
    for (int y = 0; y < screen_.height(); ++y) {
        if (y) out += '\n';
        out += rowText(y);
    }
    return out;
}

// Outside the screen the answer is 0, which looks the same as a cell whose attribute is 0.
uint8_t HeadlessBackend::attr(int x, int y) const { return screen_.contains(x, y) ? screen_.at(x, y).attr : 0; }

uint8_t HeadlessBackend::charAt(int x, int y) const { return screen_.contains(x, y) ? screen_.at(x, y).ch : 0; }

bool HeadlessBackend::find(std::string_view utf8, int& x, int& y) const {
    // In cp866 a character is one byte, so the offset of a match in the line is its column; in
    // UTF-8 it would count bytes. Text that runs on into the next row is not found, and x and y
    // stay unchanged when nothing matches.
    std::string needle = core::cp866::FromUtf8(utf8);
    // An empty needle would match at the first cell of any line, so it counts as not found.
    if (needle.empty()) return false;
    for (int row = 0; row < screen_.height(); ++row) {
        std::string line(screen_.width(), ' ');
        for (int col = 0; col < screen_.width(); ++col) line[col] = static_cast<char>(screen_.at(col, row).ch);
        if (auto p = line.find(needle); p != std::string::npos) {
            x = static_cast<int>(p);
            y = row;
            return true;
        }
    }
    return false;
}

}  // namespace term
