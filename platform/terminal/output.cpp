#include "platform/terminal/output.h"

#include <algorithm>
#include <array>
#include <map>

#include "core/cp866.h"
#include "core/cyrillic.h"

namespace term {
namespace {

// Text-mode colour order (blue = 1, red = 4) to ANSI order (red = 1, blue = 4).
constexpr std::array<int, 8> kAnsiOf = {0, 4, 2, 6, 1, 5, 3, 7};

void AppendNumber(std::string& out, int n) { out += std::to_string(n); }

std::string Csi(int n, char final, bool omitOne = true) {
    std::string s = "\x1b[";
    if (!(omitOne && n == 1)) AppendNumber(s, n);
    s += final;
    return s;
}

}  // namespace

void ScreenWriter::setCharset(core::charset::Kind kind) {
    const core::charset::SingleByteSet* set = core::charset::SingleByte(kind);
    for (int b = 0; b < 256; ++b) {
        std::string& g = glyphs_[static_cast<std::size_t>(b)];
        g.clear();
        if (set) g.push_back(static_cast<char>(set->glyph[static_cast<std::size_t>(b)]));
        else core::cp866::AppendUtf8(g, core::cp866::Glyph(static_cast<uint8_t>(b)));
    }
    invalidate();
}

void ScreenWriter::setCaps(const TerminalCaps& caps) {
    caps_ = caps;
    buildSgr();
    invalidate();
}

void ScreenWriter::buildSgr() {
    for (int a = 0; a < 256; ++a) {
        std::string p = renditionOf(static_cast<uint8_t>(a));
        fullSgr_[a] = "\x1b[0" + (p.empty() ? std::string() : ";" + p) + "m";
    }
}

void ScreenWriter::invalidate() {
    for (auto& c : shown_) c.valid = false;
    state_ = State{};
    cursorVisible_ = -1;
    shapeKnown_ = false;
}

ScreenWriter::Rendition ScreenWriter::rendition(uint8_t attr) const {
    Rendition r;
    const int fg = attr & 0x0F, bg = (attr >> 4) & 0x0F;
    if (caps_.colors >= 16) {
        r.fg = kAnsiOf[fg & 7] + (fg & 8);
        r.bg = kAnsiOf[bg & 7] + (bg & 8);
    } else if (caps_.colors >= 8) {
        r.fg = kAnsiOf[fg & 7];
        r.bg = kAnsiOf[bg & 7];
        r.bold = fg & 8;
        r.blink = (bg & 8) && caps_.blinkIsBrightBg;
    } else {
        // Monochrome: a light background is reverse video, a bright foreground bold, blue on
        // black the underline of the monochrome adapter.
        const int f = fg & 7, b = bg & 7;
        r.reverse = b != 0 && b >= f;
        r.bold = fg & 8;
        r.underline = !r.reverse && f == 1;
    }
    return r;
}

std::string ScreenWriter::renditionOf(uint8_t attr) const {
    Rendition r = rendition(attr);
    std::string s;
    auto add = [&](int n) {
        if (!s.empty()) s += ';';
        AppendNumber(s, n);
    };
    if (caps_.colors >= 8) {
        add(r.fg < 8 ? 30 + r.fg : 90 + r.fg - 8);
        add(r.bg < 8 ? 40 + r.bg : 100 + r.bg - 8);
    }
    if (r.bold) add(1);
    if (r.blink) add(5);
    if (r.reverse) add(7);
    if (r.underline) add(4);
    return s;
}

bool ScreenWriter::eraseKeepsColours(uint8_t attr) const {
    if (!caps_.backColorErase) return false;
    Rendition r = rendition(attr);
    // Erased cells take the background colour only, not reverse video or underline.
    return !r.reverse && !r.underline && !r.blink;
}

void ScreenWriter::setAttr(State& st, uint8_t attr, std::string& out) const {
    if (st.attr == attr) return;
    Rendition want = rendition(attr);
    if (st.attr >= 0 && rendition(static_cast<uint8_t>(st.attr)) == want) {
        st.attr = attr;
        return;
    }
    // From scratch: reset, then everything.
    std::string full = fullSgr_[attr];
    if (st.attr >= 0) {
        // Relative: only what differs, with the single resets (22, 25, 27, 24).
        Rendition have = rendition(static_cast<uint8_t>(st.attr));
        std::string s;
        auto add = [&](int n) {
            if (!s.empty()) s += ';';
            AppendNumber(s, n);
        };
        if (caps_.colors >= 8) {
            if (have.fg != want.fg) add(want.fg < 8 ? 30 + want.fg : 90 + want.fg - 8);
            if (have.bg != want.bg) add(want.bg < 8 ? 40 + want.bg : 100 + want.bg - 8);
        }
        if (have.bold != want.bold) add(want.bold ? 1 : 22);
        if (have.blink != want.blink) add(want.blink ? 5 : 25);
        if (have.reverse != want.reverse) add(want.reverse ? 7 : 27);
        if (have.underline != want.underline) add(want.underline ? 4 : 24);
        std::string rel = "\x1b[" + s + "m";
        if (rel.size() < full.size()) full = rel;
    }
    out += full;
    st.attr = attr;
}

std::string ScreenWriter::cheapestMove(const State& st, int x, int y) const {
    std::string best = "\x1b[";
    if (y > 0 || x > 0) AppendNumber(best, y + 1);
    if (x > 0) {
        best += ';';
        AppendNumber(best, x + 1);
    }
    best += 'H';
    if (st.y < 0) return best;
    auto consider = [&](std::string s) {
        if (s.size() < best.size()) best = std::move(s);
    };
    // Horizontal part from column `from` (-1: not known) on the target row.
    auto horizontal = [&](int from) {
        std::string h;
        if (from == x) return h;
        std::string cand = "\r";
        if (x > 0) cand += Csi(x, 'C');
        if (from >= 0) {
            int d = x - from;
            std::string rel =
                d > 0 ? Csi(d, 'C') : (d >= -3 ? std::string(static_cast<std::size_t>(-d), '\b') : Csi(-d, 'D'));
            if (rel.size() < cand.size()) cand = rel;
        }
        if (caps_.columnAddress) {
            std::string hpa = Csi(x + 1, 'G', true);
            if (hpa.size() < cand.size()) cand = hpa;
        }
        return cand;
    };
    int dy = y - st.y;
    std::string vertical;
    if (dy > 0) {
        vertical = dy <= 4 ? std::string(static_cast<std::size_t>(dy), '\n') : Csi(dy, 'B');
        if (caps_.columnAddress && Csi(y + 1, 'd').size() < vertical.size()) vertical = Csi(y + 1, 'd');
    } else if (dy < 0) {
        vertical = Csi(-dy, 'A');
        if (caps_.columnAddress && Csi(y + 1, 'd').size() < vertical.size()) vertical = Csi(y + 1, 'd');
    }
    consider(vertical + horizontal(st.x));
    return best;
}

void ScreenWriter::moveTo(State& st, int x, int y, std::string& out) const {
    if (st.x == x && st.y == y) return;
    out += cheapestMove(st, x, y);
    st.x = x;
    st.y = y;
}

void ScreenWriter::putCell(State& st, const Shown& cell, std::string& out) const {
    setAttr(st, cell.attr, out);
    out += glyphs_[cell.ch];
    // Auto-wrap is off: at the right margin the cursor stays on the last column, but terminals
    // differ in what they do next, so its column counts as not known.
    st.x = st.x + 1 >= width_ ? -1 : st.x + 1;
}

void ScreenWriter::emitRange(int y, int from, int to, const Shown* want, Shown* shown, State& st,
                             std::string& out) const {
    int x = from;
    while (x < to) {
        const Shown& w = want[x];
        if (shown[x] == w) {
            ++x;
            continue;
        }
        // Reach x: by a cursor move, or by writing the unchanged cells between, whichever is
        // shorter.
        if (!(st.y == y && st.x == x)) {
            // Every cell costs a byte at least: a gap longer than the move is never cheaper.
            const std::size_t moveCost = cheapestMove(st, x, y).size();
            if (st.y == y && st.x >= 0 && st.x < x && static_cast<std::size_t>(x - st.x) <= moveCost) {
                std::string gap;
                State g = st;
                for (int k = st.x; k < x; ++k) putCell(g, want[k], gap);
                if (g.x == x && gap.size() <= moveCost) {
                    out += gap;
                    st = g;
                }
            }
            moveTo(st, x, y, out);
        }
        // A run of one character: REP where it is shorter.
        int run = 1;
        while (x + run < to && want[x + run] == w) ++run;
        const std::string& g = glyphs_[w.ch];
        if (caps_.repeat && (g.size() == 1 || caps_.repeatWide) && run > 1 &&
            g.size() + Csi(run - 1, 'b', false).size() < g.size() * run) {
            putCell(st, w, out);
            out += Csi(run - 1, 'b', false);
            st.x = x + run >= width_ ? -1 : x + run;
            for (int k = 0; k < run; ++k) shown[x + k] = w;
            x += run;
            continue;
        }
        putCell(st, w, out);
        shown[x] = w;
        ++x;
    }
}

bool ScreenWriter::emitRow(Variant v, int y, const Shown* want, Shown* shown, State& st, std::string& out) const {
    int first = -1, last = -1;
    for (int x = 0; x < width_; ++x)
        if (!(shown[x] == want[x])) {
            if (first < 0) first = x;
            last = x;
        }
    if (first < 0) return v == Variant::Plain;
    switch (v) {
        case Variant::Plain: emitRange(y, 0, width_, want, shown, st, out); return true;
        case Variant::EraseTail: {
            // The blank end of the wanted row, in one attribute that an erase reproduces.
            int t = width_;
            const Shown& lastCell = want[width_ - 1];
            if (lastCell.ch != ' ' || !eraseKeepsColours(lastCell.attr)) return false;
            while (t > 0 && want[t - 1] == lastCell) --t;
            int e = std::max(t, first);
            if (e > last) return false;
            emitRange(y, 0, e, want, shown, st, out);
            moveTo(st, e, y, out);
            setAttr(st, lastCell.attr, out);
            out += "\x1b[K";
            for (int x = e; x < width_; ++x) shown[x] = lastCell;
            return true;
        }
        case Variant::Insert:
        case Variant::Delete: {
            // Shifting pays only for a long stretch of changes (a window moved sideways).
            if (!caps_.insertDelete || last - first < 8) return false;
            moveTo(st, first, y, out);
            if (v == Variant::Insert) {
                out += "\x1b[@";
                for (int x = width_ - 1; x > first; --x) shown[x] = shown[x - 1];
                shown[first].valid = false;
            } else {
                out += "\x1b[P";
                for (int x = first; x < width_ - 1; ++x) shown[x] = shown[x + 1];
                shown[width_ - 1].valid = false;
            }
            emitRange(y, 0, width_, want, shown, st, out);
            return true;
        }
    }
    return false;
}

void ScreenWriter::update(const CellGrid& screen, int cursorX, int cursorY, CursorShape cursor, std::string& out) {
    std::string body;
    if (screen.width() != width_ || screen.height() != height_) {
        width_ = screen.width();
        height_ = screen.height();
        shown_.assign(static_cast<std::size_t>(width_) * height_, Shown{});
        invalidate();
    }
    std::vector<Shown> want(shown_.size());
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x) {
            const Cell& c = screen.at(x, y);
            want[static_cast<std::size_t>(y) * width_ + x] = {core::ScreenXlat[c.ch], c.attr, true};
        }
    bool anyInvalid = false;
    for (const auto& s : shown_) anyInvalid |= !s.valid;
    if (anyInvalid && width_ > 0 && height_ > 0) clearForRepaint(want, body);
    for (int y = 0; y < height_; ++y) updateRow(y, want.data() + static_cast<std::size_t>(y) * width_, body);
    placeCursor(cursorX, cursorY, cursor, body);

    if (body.empty()) return;
    if (caps_.synchronized) out += "\x1b[?2026h";
    out += body;
    if (caps_.synchronized) out += "\x1b[?2026l";
}

// A full repaint: clear to the commonest blank attribute, then only the rest is drawn.
void ScreenWriter::clearForRepaint(const std::vector<Shown>& want, std::string& body) {
    std::map<uint8_t, int> blanks;
    for (const auto& w : want)
        if (w.ch == ' ') ++blanks[w.attr];
    int bestCount = 0;
    uint8_t clearAttr = 0x07;
    for (auto [a, n] : blanks)
        if (n > bestCount && eraseKeepsColours(a)) bestCount = n, clearAttr = a;
    if (!eraseKeepsColours(clearAttr)) return;
    state_.attr = -1;
    setAttr(state_, clearAttr, body);
    body += "\x1b[H\x1b[2J";
    state_.x = state_.y = 0;
    for (auto& s : shown_) s = {' ', clearAttr, true};
}

// Row y brought to `wantRow` the shortest of the ways that apply.
void ScreenWriter::updateRow(int y, const Shown* wantRow, std::string& body) {
    const auto rowStart = shown_.begin() + static_cast<std::ptrdiff_t>(y) * width_;
    if (std::equal(rowStart, rowStart + width_, wantRow)) return;
    std::string best;
    std::vector<Shown> bestShown;
    State bestState;
    bool have = false;
    for (Variant v : {Variant::Plain, Variant::EraseTail, Variant::Insert, Variant::Delete}) {
        std::string trial;
        std::vector<Shown> rowShown(rowStart, rowStart + width_);
        State st = state_;
        if (!emitRow(v, y, wantRow, rowShown.data(), st, trial)) continue;
        if (!have || trial.size() < best.size()) {
            best = std::move(trial);
            bestShown = std::move(rowShown);
            bestState = st;
            have = true;
        }
    }
    if (!have) return;
    body += best;
    std::copy(bestShown.begin(), bestShown.end(), rowStart);
    state_ = bestState;
}

// The cursor: shown where the views put it, in their shape, or hidden.
void ScreenWriter::placeCursor(int cursorX, int cursorY, CursorShape cursor, std::string& body) {
    const bool visible =
        cursor != CursorShape::Hidden && cursorX >= 0 && cursorY >= 0 && cursorX < width_ && cursorY < height_;
    if (visible) {
        moveTo(state_, cursorX, cursorY, body);
        if (caps_.cursorShape && (!shapeKnown_ || shape_ != cursor)) {
            body += cursor == CursorShape::Block ? "\x1b[1 q" : "\x1b[3 q";
            shape_ = cursor;
            shapeKnown_ = true;
        }
        if (cursorVisible_ != 1) body += "\x1b[?25h";
    } else if (cursorVisible_ != 0) {
        body += "\x1b[?25l";
    }
    cursorVisible_ = visible ? 1 : 0;
}

}  // namespace term
