// The one narrow interface between the windowing layer and whatever shows its cells and brings
// its input: cells in, events out. The real terminal (terminal.h) and the in-memory screen of
// the tests (headless.h) both implement it; nothing above this interface knows about escape
// sequences, terminfo or signals.
#pragma once

#include <cstdint>
#include <vector>

namespace term {

// A text-mode cell: a cp866 character as the views wrote it and its attribute byte
// (foreground low nibble, background high nibble, bit 7 bright background). `ScreenXlat` is
// applied by the backend, once, on the way to the display.
struct Cell {
    uint8_t ch = ' ';
    uint8_t attr = 0x07;
    friend bool operator==(const Cell&, const Cell&) = default;
};

class CellGrid {
public:
    CellGrid() = default;
    CellGrid(int width, int height) { resize(width, height); }
    void resize(int width, int height) {
        width_ = width < 0 ? 0 : width;
        height_ = height < 0 ? 0 : height;
        cells_.assign(static_cast<std::size_t>(width_) * height_, Cell{});
    }
    int width() const { return width_; }
    int height() const { return height_; }
    Cell& at(int x, int y) { return cells_[static_cast<std::size_t>(y) * width_ + x]; }
    const Cell& at(int x, int y) const { return cells_[static_cast<std::size_t>(y) * width_ + x]; }
    bool contains(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }
    Cell* row(int y) { return cells_.data() + static_cast<std::size_t>(y) * width_; }
    const Cell* row(int y) const { return cells_.data() + static_cast<std::size_t>(y) * width_; }
    friend bool operator==(const CellGrid&, const CellGrid&) = default;

private:
    int width_ = 0;
    int height_ = 0;
    std::vector<Cell> cells_;
};

// BIOS shift-state bits (0040h:0017h).
enum ShiftBits : uint8_t {
    kRightShift = 0x01,
    kLeftShift = 0x02,
    kCtrlShift = 0x04,
    kAltShift = 0x08,
};

enum class CursorShape : uint8_t { Hidden, Underline, Block };

struct MouseInput {
    enum Kind : uint8_t { Down, Up, Move, AutoRepeat, WheelUp, WheelDown } kind = Move;
    int x = 0;
    int y = 0;
    uint8_t buttons = 0;  // held after the event: bit 0 left, bit 1 right, bit 2 middle
    uint8_t changed = 0;  // the button this Down/Up is about
    bool doubleClick = false;
    uint8_t shift = 0;  // ShiftBits at the time
};

struct Input {
    enum Kind : uint8_t {
        Key,  // a key word as the BIOS keyboard service delivers it, characters 80h+ in cp866
              // before `KeyXlat` (the event layer applies it)
        Mouse,
        Resize,  // the size changed: read width()/height(), lay out, draw everything
        AltTap,  // Alt pressed and released alone (sets bit 3 of the tap latch)
        Redraw,  // the terminal asks for a full repaint (redraw key, return from a program)
    } kind = Key;
    uint16_t keyCode = 0;
    uint8_t shift = 0;  // ShiftBits at the time of a key
    MouseInput mouse;
};

class Backend {
public:
    virtual ~Backend() = default;
    virtual int width() const = 0;
    virtual int height() const = 0;
    virtual bool monochrome() const { return false; }

    // Shows the grid: only what differs from what the display already shows is sent, unless a
    // full repaint is due (after Resize, Redraw or resume()).
    virtual void present(const CellGrid& screen, int cursorX, int cursorY, CursorShape cursor) = 0;
    // Waits up to timeoutMs (0: do not wait; negative: wait as long as it takes) for input.
    virtual bool poll(Input& out, int timeoutMs) = 0;
    // The shift state now (ShiftPressed reads it).
    virtual uint8_t shiftState() const = 0;

    // Hands the terminal back as it was before the program started (for an outside program):
    // the program's screen goes, and the shell's comes back; resume() takes it again and
    // repaints everything.
    virtual void suspend() {}
    virtual void resume() {}
};

}  // namespace term
