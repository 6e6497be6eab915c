// The output engine: keeps what the terminal shows and, for each new picture, writes only the
// bytes that change it. A pure class writing into a string, so it is tested without a terminal.
//
// Every cp866 character goes through `ScreenXlat` and then the cp866 screen-glyph table to UTF-8,
// or, for a terminal with a single-byte set (KOI8-R, CP1251, CP866), to that set's bytes.
// Attributes become the terminal's colours: 16 colours (blink bit as bright background), 8
// colours (bright foreground as bold), or a monochrome rendition (reverse, bold, underline).
//
// Per row it chooses the cheapest of: writing the changed cells (rewriting a short run of
// unchanged cells where that is cheaper than a cursor move), clearing the row's blank end with
// EL, or shifting the row by one cell with ICH/DCH first (a window moved sideways). Cursor moves
// take the cheapest form (CR, BS, LF, CUF/CUB/CUU/CUD, HPA/VPA, CUP); SGR changes are grouped
// into one sequence; runs of one character use REP where the terminal has it. The engine
// assumes auto-wrap is off (the terminal layer switches it off).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/charset.h"
#include "platform/terminal/backend.h"

namespace term {

struct TerminalCaps {
    int colors = 16;               // 16 or more, 8, or fewer (monochrome)
    bool blinkIsBrightBg = false;  // the Linux console shows SGR 5 as a bright background
    bool backColorErase = true;    // EL/ED/ICH/DCH fill with the current background
    bool repeat = false;           // REP (CSI n b) of ASCII characters
    bool repeatWide = false;       // REP of any character (not tmux 3.3, which repeats ASCII only)
    bool insertDelete = true;      // ICH/DCH
    bool columnAddress = true;     // HPA/VPA
    bool cursorShape = true;       // DECSCUSR
    bool synchronized = false;     // DEC mode 2026
};

class ScreenWriter {
public:
    explicit ScreenWriter(TerminalCaps caps = {}) : caps_(caps) {
        setCharset(core::charset::Kind::Utf8);
        buildSgr();
    }

    void setCaps(const TerminalCaps& caps);
    // The terminal's character set: UTF-8 (the default), or a single-byte set that the glyphs go
    // out in (stand-ins for what it lacks). A set without its table stays UTF-8.
    void setCharset(core::charset::Kind kind);
    // The terminal turned out to have synchronized output: no repaint needed for that.
    void setSynchronized(bool on) { caps_.synchronized = on; }
    // What the terminal was seen to do with REP (after ASCII and after another character).
    void setRepeat(bool ascii, bool wide) {
        caps_.repeat = ascii;
        caps_.repeatWide = ascii && wide;
    }
    const TerminalCaps& caps() const { return caps_; }

    // Appends to `out` what turns the display into `screen` with the cursor as given. A new
    // size, or invalidate(), makes it a full repaint.
    void update(const CellGrid& screen, int cursorX, int cursorY, CursorShape cursor, std::string& out);
    // The display is unknown (start, resize, resume, redraw): repaint everything next time.
    void invalidate();

    // SGR parameters of an attribute byte under the current capabilities, without ESC [ and m.
    std::string renditionOf(uint8_t attr) const;

private:
    struct Shown {
        uint8_t ch = ' ';  // after ScreenXlat
        uint8_t attr = 0;
        bool valid = false;
        bool operator==(const Shown&) const = default;
    };
    struct Rendition {
        int fg = 7, bg = 0;  // ANSI colour numbers 0-15
        bool bold = false, blink = false, reverse = false, underline = false;
        bool operator==(const Rendition&) const = default;
    };
    struct State {
        int x = -1, y = -1;  // -1: not known
        int attr = -1;       // -1: not known
    };
    enum class Variant { Plain, EraseTail, Insert, Delete };

    void buildSgr();
    Rendition rendition(uint8_t attr) const;
    bool eraseKeepsColours(uint8_t attr) const;
    void setAttr(State& st, uint8_t attr, std::string& out) const;
    void moveTo(State& st, int x, int y, std::string& out) const;
    std::string cheapestMove(const State& st, int x, int y) const;
    void putCell(State& st, const Shown& cell, std::string& out) const;
    // Brings row y of the display (`shown`, one row) to `want` (translated cells) in the given
    // way; returns false when that way does not apply.
    bool emitRow(Variant v, int y, const Shown* want, Shown* shown, State& st, std::string& out) const;
    void emitRange(int y, int from, int to, const Shown* want, Shown* shown, State& st, std::string& out) const;
    // The steps of update: the repaint's clear, each row, the cursor.
    void clearForRepaint(const std::vector<Shown>& want, std::string& body);
    void updateRow(int y, const Shown* wantRow, std::string& body);
    void placeCursor(int cursorX, int cursorY, CursorShape cursor, std::string& body);

    TerminalCaps caps_;
    std::array<std::string, 256> glyphs_;   // the bytes of each character after ScreenXlat
    std::array<std::string, 256> fullSgr_;  // ESC [ 0 ; … m of every attribute
    int width_ = 0;
    int height_ = 0;
    std::vector<Shown> shown_;  // row by row
    State state_;
    int cursorVisible_ = -1;  // -1 not known
    CursorShape shape_ = CursorShape::Hidden;
    bool shapeKnown_ = false;
};

}  // namespace term
