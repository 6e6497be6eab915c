// The line buffer every table is drawn into, on the screen and on paper: a row of cp866
// characters (with a colour each, for the screen) that joins the single-line box characters as
// they are written, so that the header, the cells and the closing line of a table meet without
// gaps. The screen's line with its colours is payroll/tables/screenline.h; the printer's is
// PrintLine below. The rules, with the characters of code page 866:
//   1. "─" written directly after "│", "┤", "┐" or "┘" turns that character into "├", "┼", "┬"
//      or "┴".
//   2. "│" written directly after any character C0h-DAh is written as "┤".
//   3. When a line is finished, a "┐", "┌", "─" or "┬" under a "│", "┤", "┐", "┬", "├" or "┼" of
//      the previous line of the same drawing becomes "┤", "├", "┴" or "┼".
//   4. "~" is not drawn: it switches between the normal and the highlight colour (screen lines
//      only; a printed line has no highlight and takes "~" as a character).
//   5. Characters before the horizontal offset are skipped, characters past the right edge are
//      dropped.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace payroll {

namespace box {
inline constexpr uint8_t kVertical = 0xB3;        // │
inline constexpr uint8_t kTeeLeft = 0xB4;         // ┤
inline constexpr uint8_t kDownLeft = 0xBF;        // ┐
inline constexpr uint8_t kUpRight = 0xC0;         // └
inline constexpr uint8_t kTeeUp = 0xC1;           // ┴
inline constexpr uint8_t kTeeDown = 0xC2;         // ┬
inline constexpr uint8_t kTeeRight = 0xC3;        // ├
inline constexpr uint8_t kHorizontal = 0xC4;      // ─
inline constexpr uint8_t kCross = 0xC5;           // ┼
inline constexpr uint8_t kUpLeft = 0xD9;          // ┘
inline constexpr uint8_t kDownRight = 0xDA;       // ┌
inline constexpr uint8_t kDoubleVertical = 0xBA;  // ║
inline constexpr uint8_t kDoubleTeeDown = 0xD2;   // ╥ (single stem, double bar)
inline constexpr uint8_t kDoubleTeeLeft = 0xB6;   // ╢
inline constexpr uint8_t kDoubleTeeUp = 0xD0;     // ╨
}  // namespace box

class LineBuffer {
public:
    struct Cell {
        uint8_t ch = ' ';
        uint8_t attr = 0;
    };

    // `width` cells of room; `highlightMarks` makes "~" switch colours (rule 4).
    LineBuffer(std::size_t width, bool highlightMarks);

    void setColors(uint8_t normal, uint8_t highlight);
    // Whether "~" switches colours from here on (text typed by the user is written with the
    // marks off, so that a "~" in it shows as itself).
    void setHighlightMarks(bool on) { marks_ = on; }
    // Begins the next line of the same drawing; the line just finished is the one rule 3 looks at.
    void start(std::size_t skip = 0);
    // Begins a new drawing: no line above.
    void startDrawing(std::size_t skip = 0);

    void put(uint8_t ch);
    void write(std::string_view text);
    void repeat(uint8_t ch, std::size_t count);
    // Applies rule 3 against the previous line.
    void finish();

    std::size_t width() const { return width_; }
    std::size_t length() const { return len_; }  // cells written so far
    std::size_t room() const { return width_ - len_; }
    const std::vector<Cell>& cells() const { return cur_; }
    // The characters written, as a string (what a printed line sends).
    std::string text() const;

private:
    std::size_t width_;
    bool marks_;
    uint8_t normal_ = 0x07;
    uint8_t highlight_ = 0x70;
    bool highlighted_ = false;
    std::vector<Cell> cur_;
    std::vector<Cell> prev_;
    std::size_t len_ = 0;
    std::size_t prevLen_ = 0;
    std::size_t skip_ = 0;
    uint8_t lastChar_ = 0;      // the previous character written, skipped or not
    bool lastVisible_ = false;  // it lies in the buffer at len_ - 1
};

// The printer's line: plain characters.
class PrintLine : public LineBuffer {
public:
    explicit PrintLine(std::size_t width) : LineBuffer(width, false) {}
};

}  // namespace payroll
