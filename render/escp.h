// The printer in software: a print job's bytes, as the desks send them to an ESC/P dot-matrix
// printer, turned into pages of characters placed where that printer would put them.
//
// The printer modelled is a wide-carriage 24-pin ESC/P printer loaded with the Cyrillic code page
// (cp866 as its graphics table), with the two commands of the desks that are not Epson's: ESC c n
// sets the top margin to n - 1 lines and ESC ~ n turns the slashed zero on and off (bit 0 of n),
// as on the Star printers that have them. What it does with the bytes:
//   - text: every byte from 20h up is a character of the current pitch (10, 12 or 15 cpi, 17.1 or
//     20 cpi condensed, each doubled by double width) and style (emphasized, double-strike, NLQ,
//     italic, underline, slashed zero). A line that reaches the right margin goes on the next one.
//   - CR returns to the left margin without a line feed, so the next characters print over the
//     line (the payment-order form prints each line twice: the form, then the order's data);
//     LF feeds one line and returns; FF ejects the page; BS, HT, VT, SO, SI, DC2, DC4 and CAN do
//     what ESC/P says.
//   - the page: its length (ESC C n lines or ESC C 0 n inches, else an A4 sheet), the skip over
//     the perforation (ESC N; cancelled by ESC C, as ESC/P has it), the top margin, the left and
//     right margins (ESC l, ESC Q, in columns of the pitch in force), line spacing (ESC 0 1 2 3 A
//     +), vertical and horizontal moves (ESC J j $ \), justification (ESC a: centred and right
//     aligned lines), the master select ESC !, the character table (ESC t: 0 is the italic
//     table, anything else cp866).
//   - every other command is skipped by its documented length (graphics, user characters, tab
//     settings, the ESC ( family with its own length), an unknown ESC x by two bytes. A parameter
//     out of the printer's range makes it ignore the command. A command cut off by the end of the
//     job is dropped. No input can make the renderer read past the job or loop.
//
// Positions are in 1/360 inch, on the paper: x from its left edge, y from the top of the page.
// Column 0 of the printer is kLeftEdge from the paper's edge; a page is an A4 sheet wide, or the
// width of wide fan-fold paper when its lines reach beyond that.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

namespace render {

namespace escp {

inline constexpr int kUnitsPerInch = 360;
inline constexpr int kA4Width = 2976;         // 210 mm
inline constexpr int kA4Height = 4209;        // 297 mm
inline constexpr int kWideWidth = 5355;       // 14 7/8 in, the wide fan-fold sheet
inline constexpr int kLeftEdge = 90;          // 1/4 in from the edge to the printer's column 0
inline constexpr int kPrintableWidth = 4896;  // 13.6 in: 136 columns at 10 cpi
inline constexpr int kMaxPageLength = 22 * kUnitsPerInch;
// A job that ejects more sheets than this is cut there: no print job of the desks comes near.
inline constexpr int kMaxPages = 50000;

enum GlyphStyle : uint8_t {
    kEmphasized = 0x01,
    kDoubleStrike = 0x02,
    kItalic = 0x04,
    kUnderline = 0x08,
    kSlashedZero = 0x10,
    kLetterQuality = 0x20,
};

// One character printed: its cell, the line spacing in force below it (so that box-drawing
// characters reach the line under them) and the cp866 byte. A blank appears only underlined.
struct Glyph {
    int32_t x = 0;  // left edge of the cell
    int32_t y = 0;  // top of the line
    uint16_t width = 0;
    uint16_t height = 0;
    uint8_t code = 0;
    uint8_t style = 0;

    friend bool operator==(const Glyph&, const Glyph&) = default;
};

struct Page {
    int32_t width = kA4Width;
    int32_t height = kA4Height;
    std::vector<Glyph> glyphs;  // in the order printed; overprinted lines follow each other
};

// Renders a whole job, handing each page to `onPage` as it is finished: a page ejected (by FF,
// by the end of the page, by a new page length in the middle of a page) even when blank, and at
// the end the page printed on. Returns the number of pages.
int RenderEscp(std::string_view job, const std::function<void(Page&&)>& onPage);
// The same, all pages at once.
std::vector<Page> RenderEscp(std::string_view job);

}  // namespace escp

}  // namespace render
