#include "render/escp.h"

#include <algorithm>
#include <optional>

namespace render {

namespace escp {
namespace {

constexpr uint8_t kEsc = 0x1B;
constexpr int kLine6 = 60;                              // 1/6 inch, the line spacing after a reset
constexpr int kA4WidthUsed = kA4Width - kLeftEdge / 2;  // a line ending past this needs a wide sheet

// What ESC @ restores. The paper does not move.
struct Settings {
    int cpi = 10;  // 10, 12 or 15
    bool condensed = false;
    bool doubleWidth = false;
    bool emphasized = false;
    bool doubleStrike = false;
    bool italic = false;
    bool underline = false;
    bool letterQuality = false;
    bool slashedZero = false;
    bool italicTable = false;
    int justify = 0;  // 0 left, 1 centred, 2 right, 3 full (printed as left)
    int lineSpacing = kLine6;
    int interSpace = 0;
    int leftMargin = 0;  // from column 0
    int rightMargin = kPrintableWidth;
    std::optional<std::vector<int>> tabs;  // none: every 8 characters from the left margin
    int topMargin = 0;
    int bottomSkip = 0;
    int pageLength = kA4Height;
};

class Interpreter {
public:
    Interpreter(std::string_view job, const std::function<void(Page&&)>& onPage) : in_(job), onPage_(onPage) {}

    int run() {
        while (!stopped_ && pos_ < in_.size()) {
            const uint8_t b = next();
            if (b >= 0x20 && b != 0x7F) {
                printChar(b);
                continue;
            }
            switch (b) {
                case 0x08: backspace(); break;
                case 0x09: tab(); break;
                case 0x0A:  // LF
                case 0x0B:  // VT: with no vertical tab channel of ours, a line feed
                    lineFeed();
                    break;
                case 0x0C: formFeed(); break;
                case 0x0D: carriageReturn(); break;
                case 0x0E: lineDoubleWidth_ = true; break;
                case 0x0F: s_.condensed = true; break;
                case 0x12: s_.condensed = false; break;
                case 0x14: lineDoubleWidth_ = false; break;
                case 0x18: cancelLine(); break;
                case kEsc: escape(); break;
                default: break;  // NUL, BEL, DC1, DC3, DEL and the rest print nothing
            }
        }
        endSegment();
        if (touched_ && !stopped_) emitPage();
        return pages_;
    }

private:
    // ---- input ----
    uint8_t next() { return static_cast<uint8_t>(in_[pos_++]); }
    bool param(int& n) {
        if (pos_ >= in_.size()) return false;
        n = next();
        return true;
    }
    bool param16(int& n) {
        if (in_.size() - pos_ < 2) {
            pos_ = in_.size();
            return false;
        }
        n = next();
        n |= next() << 8;
        return true;
    }
    void skip(std::size_t n) { pos_ += std::min(n, in_.size() - pos_); }
    // Skips up to `max` bytes through the NUL that ends a list (ESC D, ESC B, ESC b).
    void skipList(int max) {
        for (int i = 0; i < max && pos_ < in_.size(); ++i)
            if (next() == 0) return;
    }

    // ---- pitch ----
    // One column of the pitch in force, without double width: what margins are counted in.
    int columnWidth() const {
        if (s_.cpi == 15) return 24;
        if (s_.condensed) return s_.cpi == 12 ? 18 : 21;  // 20 and 17.14 cpi
        return s_.cpi == 12 ? 30 : 36;
    }
    int charWidth() const { return columnWidth() * (s_.doubleWidth || lineDoubleWidth_ ? 2 : 1); }
    int fineUnit() const { return s_.letterQuality ? 2 : 3; }  // 1/180 in LQ, 1/120 in draft

    uint8_t style() const {
        uint8_t st = 0;
        if (s_.emphasized) st |= kEmphasized;
        if (s_.doubleStrike) st |= kDoubleStrike;
        if (s_.italic) st |= kItalic;
        if (s_.underline) st |= kUnderline;
        if (s_.slashedZero) st |= kSlashedZero;
        if (s_.letterQuality) st |= kLetterQuality;
        return st;
    }

    // ---- text ----
    void printChar(uint8_t c) {
        uint8_t code = c, st = style();
        if (s_.italicTable && c >= 0x80) {
            if (c < 0xA0) return;  // control codes in the italic table
            code = static_cast<uint8_t>(c - 0x80);
            st |= kItalic;
        }
        const int w = charWidth();
        if (x_ < s_.leftMargin) x_ = s_.leftMargin;
        if (x_ + w > s_.rightMargin && x_ > s_.leftMargin) {
            lineFeed();  // the line runs on below, as the printer wraps it
            if (stopped_) return;
        }
        const bool ink = code != 0x20 && code != 0xFF;
        if (ink || (st & kUnderline)) {
            page_.glyphs.push_back(
                {kLeftEdge + x_, y_, static_cast<uint16_t>(w), static_cast<uint16_t>(s_.lineSpacing), code, st});
            touched_ = true;
        }
        x_ += w + s_.interSpace;
    }

    // The characters since the last return make one print line: justification moves it.
    void endSegment() {
        const std::size_t n = page_.glyphs.size();
        if ((s_.justify == 1 || s_.justify == 2) && segmentStart_ < n) {
            // The line ends where the head stands or, after a move back, at its last character.
            int end = x_;
            for (std::size_t i = segmentStart_; i < n; ++i)
                end = std::max(end, page_.glyphs[i].x - kLeftEdge + page_.glyphs[i].width);
            int shift = s_.rightMargin - end;
            if (s_.justify == 1) shift /= 2;
            if (shift > 0)
                for (std::size_t i = segmentStart_; i < n; ++i) page_.glyphs[i].x += shift;
        }
        segmentStart_ = n;
    }

    void carriageReturn() {
        endSegment();
        x_ = s_.leftMargin;
    }
    void backspace() { x_ = std::max(s_.leftMargin, x_ - charWidth() - s_.interSpace); }
    void tab() {
        if (x_ < s_.leftMargin) x_ = s_.leftMargin;
        int to = -1;
        if (!s_.tabs) {
            const int step = 8 * charWidth();
            to = s_.leftMargin + ((x_ - s_.leftMargin) / step + 1) * step;
        } else {
            for (int t : *s_.tabs)
                if (t > x_) {
                    to = t;
                    break;
                }
        }
        if (to > 0 && to <= s_.rightMargin) x_ = to;
    }
    void cancelLine() {
        page_.glyphs.resize(segmentStart_);
        x_ = s_.leftMargin;
    }

    // ---- lines and pages ----
    void lineFeed() {
        endSegment();
        x_ = s_.leftMargin;
        lineDoubleWidth_ = false;
        feed(s_.lineSpacing);
    }
    // Moves the paper on; past the last line of the page the next page begins.
    void feed(int amount) {
        endSegment();
        y_ += amount;
        if (y_ + s_.lineSpacing > s_.pageLength - s_.bottomSkip) newPage();
    }
    void reverseFeed(int amount) {
        endSegment();
        y_ = std::max(0, y_ - amount);
    }
    void formFeed() {
        endSegment();
        lineDoubleWidth_ = false;
        newPage();
        x_ = s_.leftMargin;
    }
    void newPage() {
        emitPage();
        y_ = s_.topMargin;
    }
    void emitPage() {
        if (stopped_) return;
        int right = 0;
        for (const Glyph& g : page_.glyphs) right = std::max(right, g.x + g.width);
        page_.width = right > kA4WidthUsed ? kWideWidth : kA4Width;
        page_.height = s_.pageLength;
        onPage_(std::move(page_));
        page_ = Page{};
        segmentStart_ = 0;
        touched_ = false;
        if (++pages_ >= kMaxPages) stopped_ = true;
    }

    // ESC C: the current line becomes the top of a page of the new length. A page not yet
    // printed on keeps its top (and its top margin); a page printed on is ejected here.
    void setPageLength(int length) {
        if (length <= 0 || length > kMaxPageLength) return;
        s_.bottomSkip = 0;
        if (touched_) {
            endSegment();
            emitPage();
            y_ = 0;
        } else if (y_ != 0 && y_ != s_.topMargin) {
            y_ = 0;
        }
        s_.pageLength = length;
        // A top margin the new page cannot hold goes, as ESC c refuses one for this length:
        // every line would otherwise land below the end of its page.
        if (s_.topMargin >= length) {
            if (y_ == s_.topMargin) y_ = 0;
            s_.topMargin = 0;
        }
    }

    // ---- commands ----
    void reset() {
        // Back to an A4 page: a head further down than that, or lines printed further down (the
        // paper fed back since), end the page they are on (at that page's length) and start the
        // next; otherwise they would land below the end of theirs.
        const Settings fresh{};
        int lowest = 0;  // where the lowest line printed on this page begins
        for (const Glyph& g : page_.glyphs) lowest = std::max(lowest, g.y);
        if (y_ + fresh.lineSpacing > fresh.pageLength || (touched_ && lowest >= fresh.pageLength)) {
            endSegment();
            if (touched_) emitPage();
            y_ = 0;
        }
        s_ = fresh;
        lineDoubleWidth_ = false;
    }

    void masterSelect(int n) {
        s_.cpi = (n & 0x01) ? 12 : 10;
        s_.condensed = (n & 0x04) != 0;
        s_.emphasized = (n & 0x08) != 0;
        s_.doubleStrike = (n & 0x10) != 0;
        s_.doubleWidth = (n & 0x20) != 0;
        s_.italic = (n & 0x40) != 0;
        s_.underline = (n & 0x80) != 0;
    }

    void setTabs() {
        std::vector<int> tabs;
        int last = -1;
        for (int i = 0; i < 33 && pos_ < in_.size(); ++i) {
            const int n = next();
            if (n == 0) break;
            if (n <= last) continue;  // out of order: not a tab stop
            last = n;
            if (tabs.size() < 32) tabs.push_back(s_.leftMargin + n * columnWidth());
        }
        s_.tabs = std::move(tabs);
    }

    // Graphics are not drawn; they take the room on the line they would take on paper.
    void bitImage(int columns, int bytesPerColumn, int unitsPer8Columns) {
        skip(static_cast<std::size_t>(columns) * bytesPerColumn);
        x_ = std::min(x_ + columns * unitsPer8Columns / 8, s_.rightMargin);
    }

    void userCharacters() {
        int zero, first, last;
        if (!param(zero) || !param(first) || !param(last)) return;
        for (int c = first; c <= last && pos_ < in_.size(); ++c) {
            int left, width, right;
            if (!param(left) || !param(width) || !param(right)) return;
            skip(static_cast<std::size_t>(width) * 3);
        }
    }

    void rasterGraphics() {
        int mode, v, h, rows, columns;
        if (!param(mode) || !param(v) || !param(h) || !param(rows) || !param16(columns)) return;
        const std::size_t bytes = static_cast<std::size_t>(rows) * ((columns + 7) / 8);
        if (mode == 0) {
            skip(bytes);
        } else if (mode == 1) {  // run-length: a count below 128 is count+1 bytes, else a repeat
            std::size_t made = 0;
            int count;
            while (made < bytes && param(count)) {
                if (count < 128) {
                    skip(static_cast<std::size_t>(count) + 1);
                    made += static_cast<std::size_t>(count) + 1;
                } else {
                    skip(1);
                    made += static_cast<std::size_t>(257 - count);
                }
            }
        }
    }

    // ESC and its command byte: each group of commands below takes the bytes it knows.
    void escape() {
        if (pos_ >= in_.size()) return;
        const uint8_t c = next();
        if (!selectType(c) && !setMargins(c) && !moveByCommand(c)) skipGraphics(c);
    }

    // Pitch, width, style and character set of the text.
    bool selectType(uint8_t c) {
        int n = 0;
        switch (c) {
            case '@': reset(); break;
            case 'x':
                if (param(n)) s_.letterQuality = n & 1;
                break;
            case 'M': s_.cpi = 12; break;
            case 'P': s_.cpi = 10; break;
            case 'g': s_.cpi = 15; break;
            case 'W':
                if (param(n)) s_.doubleWidth = n & 1;
                break;
            case 0x0E: lineDoubleWidth_ = true; break;
            case 0x0F: s_.condensed = true; break;
            case 'E': s_.emphasized = true; break;
            case 'F': s_.emphasized = false; break;
            case 'G': s_.doubleStrike = true; break;
            case 'H': s_.doubleStrike = false; break;
            case '4': s_.italic = true; break;
            case '5': s_.italic = false; break;
            case '-':
                if (param(n)) s_.underline = n & 1;
                break;
            case '!':
                if (param(n)) masterSelect(n);
                break;
            case '~':
                if (param(n)) s_.slashedZero = n & 1;
                break;
            case 't':
                if (param(n)) s_.italicTable = n == 0 || n == '0';
                break;
            case 'a':
                if (param(n) && (n & 0x0F) <= 3) s_.justify = n & 0x0F;
                break;
            case ' ':
                if (param(n)) s_.interSpace = n * fineUnit();
                break;
            default: return false;
        }
        return true;
    }

    // The margins, the page length, the skip over the perforation and the tab stops.
    bool setMargins(uint8_t c) {
        int n = 0, m = 0;
        switch (c) {
            case 'l':
                if (param(n) && n * columnWidth() < s_.rightMargin) {
                    if (x_ == s_.leftMargin) x_ = n * columnWidth();
                    s_.leftMargin = n * columnWidth();
                }
                break;
            case 'Q':
                if (param(n) && n * columnWidth() > s_.leftMargin && n * columnWidth() <= kPrintableWidth)
                    s_.rightMargin = n * columnWidth();
                break;
            case 'C':
                if (!param(n)) break;
                if (n == 0) {
                    if (param(m) && m <= 22) setPageLength(m * kUnitsPerInch);
                } else if (n <= 127) {
                    setPageLength(n * s_.lineSpacing);
                }
                break;
            case 'N':
                if (param(n) && n >= 1 && n <= 127 && n * s_.lineSpacing < s_.pageLength)
                    s_.bottomSkip = n * s_.lineSpacing;
                break;
            case 'O': s_.bottomSkip = 0; break;
            case 'c':
                if (param(n)) {
                    const int top = (n > 0 ? n - 1 : 0) * s_.lineSpacing;
                    if (top >= s_.pageLength) break;
                    if (!touched_ && y_ == s_.topMargin) y_ = top;
                    s_.topMargin = top;
                }
                break;
            case 'D': setTabs(); break;
            default: return false;
        }
        return true;
    }

    // The line spacing, paper feeds and moves of the print head along the line.
    bool moveByCommand(uint8_t c) {
        int n = 0;
        switch (c) {
            case '0': s_.lineSpacing = 45; break;
            case '1': s_.lineSpacing = 35; break;
            case '2': s_.lineSpacing = kLine6; break;
            case '3':
                if (param(n)) s_.lineSpacing = 2 * n;
                break;
            case 'A':
                if (param(n)) s_.lineSpacing = 6 * n;
                break;
            case '+':
                if (param(n)) s_.lineSpacing = n;
                break;
            case 'J':
                if (param(n)) feed(2 * n);
                break;
            case 'j':
                if (param(n)) reverseFeed(2 * n);
                break;
            case '$':
                if (param16(n) && s_.leftMargin + 6 * n <= s_.rightMargin) x_ = s_.leftMargin + 6 * n;
                break;
            case '\\':
                if (param16(n)) {
                    const int to = x_ + static_cast<int16_t>(n) * fineUnit();
                    if (to >= s_.leftMargin && to <= s_.rightMargin) x_ = to;
                }
                break;
            default: return false;
        }
        return true;
    }

    // Graphics, user characters and the commands this printer takes without effect: each skipped
    // by its length, so that its bytes are never printed as text (a bit image moves the head on).
    void skipGraphics(uint8_t c) {
        int n = 0, m = 0;
        switch (c) {
            case 'B': skipList(17); break;
            case 'b':
                skip(1);
                skipList(17);
                break;
            case 'K':
                if (param16(n)) bitImage(n, 1, 48);
                break;  // 60 dpi
            case 'L':   // 120 dpi
            case 'Y':
                if (param16(n)) bitImage(n, 1, 24);
                break;
            case 'Z':
                if (param16(n)) bitImage(n, 1, 12);
                break;  // 240 dpi
            case '*':
                if (param(m) && param16(n)) {
                    const int bytes = (m >= 32 && m <= 40) ? 3 : (m >= 64 && m <= 73) ? 6 : 1;
                    const int units = (m == 0 || m == 32)    ? 48
                                      : (m == 3 || m == 39)  ? 16
                                      : (m == 40 || m >= 72) ? 8
                                                             : 24;
                    bitImage(n, bytes, units);
                }
                break;
            case '^':
                if (param(m) && param16(n)) bitImage(n, 2, m ? 24 : 48);
                break;
            case '&': userCharacters(); break;
            case ':': skip(3); break;
            case '(':
                if (param(m) && param16(n)) skip(static_cast<std::size_t>(n));
                break;
            case '.': rasterGraphics(); break;
            case 'X': skip(3); break;
            case 'e':
            case 'f':
            case '?': skip(2); break;
            case 'R':
            case 'U':
            case 's':
            case 'r':
            case 'k':
            case 'q':
            case 'w':
            case 'p':
            case 'S':
            case 'i':
            case 'I':
            case '/':
            case '%':
            case 0x19: skip(1); break;
            default: break;  // a command of two bytes, or one this printer does not know
        }
    }

    std::string_view in_;
    std::size_t pos_ = 0;
    const std::function<void(Page&&)>& onPage_;

    Settings s_;
    bool lineDoubleWidth_ = false;  // SO: double width until the end of the line
    int x_ = 0;                     // from column 0
    int y_ = 0;                     // from the top of the page
    Page page_;
    std::size_t segmentStart_ = 0;
    bool touched_ = false;  // something is printed on the page
    int pages_ = 0;
    bool stopped_ = false;
};

}  // namespace

int RenderEscp(std::string_view job, const std::function<void(Page&&)>& onPage) {
    return Interpreter(job, onPage).run();
}

std::vector<Page> RenderEscp(std::string_view job) {
    std::vector<Page> pages;
    RenderEscp(job, [&](Page&& p) { pages.push_back(std::move(p)); });
    return pages;
}

}  // namespace escp

}  // namespace render
