#include "platform/terminal/output.h"

#include <gtest/gtest.h>

#include <random>

#include "core/cp866.h"
#include "core/cyrillic.h"

namespace term {
namespace {

// A tiny terminal of our own: the sequences the engine may send, auto-wrap off. Anything else
// fails the test.
class MiniVt {
public:
    struct Cell {
        char32_t ch = ' ';
        int fg = 7, bg = 0;
        bool bold = false, blink = false, reverse = false, underline = false;
        bool operator==(const Cell&) const = default;
    };
    MiniVt(int w, int h) : w_(w), h_(h), cells_(static_cast<std::size_t>(w) * h) {}

    void run(std::string_view s) {
        std::size_t i = 0;
        while (i < s.size()) {
            unsigned char b = static_cast<unsigned char>(s[i]);
            if (b == 0x1B) {
                ASSERT_LT(i + 1, s.size());
                ASSERT_EQ(s[i + 1], '[') << "unknown escape at " << i;
                std::size_t j = i + 2;
                while (j < s.size() && !(s[j] >= 0x40 && s[j] <= 0x7E)) ++j;
                ASSERT_LT(j, s.size());
                Csi(std::string(s.substr(i + 2, j - i - 2)), s[j]);
                if (testing::Test::HasFatalFailure()) return;
                i = j + 1;
            } else if (b == '\r') {
                x_ = 0, ++i;
            } else if (b == '\n') {
                ASSERT_LT(y_, h_ - 1) << "a line feed that scrolls";
                ++y_, ++i;
            } else if (b == '\b') {
                if (x_ > 0) --x_;
                ++i;
            } else {
                ASSERT_GE(b, 0x20) << "control byte " << int(b);
                char32_t c;
                std::size_t n = core::cp866::DecodeUtf8(s.substr(i), c);
                ASSERT_GT(n, 0u);
                put(c);
                i += n;
            }
        }
    }
    const Cell& at(int x, int y) const { return cells_[static_cast<std::size_t>(y) * w_ + x]; }
    int x() const { return x_; }
    int y() const { return y_; }
    bool cursorVisible = true;
    int syncDepth = 0;
    int shape = 0;

private:
    Cell& cell(int x, int y) { return cells_[static_cast<std::size_t>(y) * w_ + x]; }
    Cell blank() const {
        Cell c = pen_;
        c.ch = ' ';
        return c;
    }
    void put(char32_t c) {
        Cell v = pen_;
        v.ch = c;
        cell(x_, y_) = v;
        last_ = c;
        if (x_ < w_ - 1) ++x_;
    }
    void Csi(const std::string& p, char f) {
        std::vector<int> n;
        bool priv = !p.empty() && p[0] == '?';
        {
            std::string cur;
            for (char ch : (priv ? p.substr(1) : p)) {
                if (ch == ';') {
                    n.push_back(cur.empty() ? -1 : std::stoi(cur));
                    cur.clear();
                } else if (ch >= '0' && ch <= '9') cur += ch;
            }
            n.push_back(cur.empty() ? -1 : std::stoi(cur));
        }
        auto arg = [&](std::size_t i, int d) { return i < n.size() && n[i] >= 0 ? n[i] : d; };
        if (priv) {
            ASSERT_TRUE(f == 'h' || f == 'l');
            if (arg(0, 0) == 25) cursorVisible = f == 'h';
            else if (arg(0, 0) == 2026) syncDepth += f == 'h' ? 1 : -1;
            else FAIL() << "mode " << arg(0, 0);
            return;
        }
        if (!p.empty() && p.back() == ' ') {
            ASSERT_EQ(f, 'q');
            shape = arg(0, 0);
            return;
        }
        switch (f) {
            case 'H': y_ = arg(0, 1) - 1, x_ = arg(1, 1) - 1; break;
            case 'A': y_ -= arg(0, 1); break;
            case 'B': y_ += arg(0, 1); break;
            case 'C': x_ += arg(0, 1); break;
            case 'D': x_ -= arg(0, 1); break;
            case 'G': x_ = arg(0, 1) - 1; break;
            case 'd': y_ = arg(0, 1) - 1; break;
            case 'K':
                for (int x = x_; x < w_; ++x) cell(x, y_) = blank();
                break;
            case 'J':
                ASSERT_EQ(arg(0, 0), 2);
                for (auto& c : cells_) c = blank();
                break;
            case '@': {
                int k = arg(0, 1);
                for (int x = w_ - 1; x >= x_ + k; --x) cell(x, y_) = cell(x - k, y_);
                for (int x = x_; x < x_ + k && x < w_; ++x) cell(x, y_) = blank();
                break;
            }
            case 'P': {
                int k = arg(0, 1);
                for (int x = x_; x + k < w_; ++x) cell(x, y_) = cell(x + k, y_);
                for (int x = std::max(x_, w_ - k); x < w_; ++x) cell(x, y_) = blank();
                break;
            }
            case 'b':
                for (int k = arg(0, 1); k > 0; --k) put(last_);
                break;
            case 'm': sgr(n); break;
            default: FAIL() << "CSI " << p << f;
        }
        ASSERT_TRUE(x_ >= 0 && x_ < w_ && y_ >= 0 && y_ < h_) << "cursor left the screen: CSI " << p << f;
    }
    void sgr(const std::vector<int>& n) {
        for (int v : n) {
            if (v <= 0) pen_ = Cell{};
            else if (v == 1) pen_.bold = true;
            else if (v == 4) pen_.underline = true;
            else if (v == 5) pen_.blink = true;
            else if (v == 7) pen_.reverse = true;
            else if (v == 22) pen_.bold = false;
            else if (v == 24) pen_.underline = false;
            else if (v == 25) pen_.blink = false;
            else if (v == 27) pen_.reverse = false;
            else if (v >= 30 && v <= 37) pen_.fg = v - 30;
            else if (v >= 40 && v <= 47) pen_.bg = v - 40;
            else if (v >= 90 && v <= 97) pen_.fg = v - 90 + 8;
            else if (v >= 100 && v <= 107) pen_.bg = v - 100 + 8;
            else FAIL() << "SGR " << v;
        }
    }

    int w_, h_;
    std::vector<Cell> cells_;
    int x_ = 0, y_ = 0;
    Cell pen_;
    char32_t last_ = ' ';
};

// What a 16-colour terminal must show for an attribute byte: text-mode colours in ANSI order.
MiniVt::Cell Expected16(const term::Cell& c) {
    static constexpr int kAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};
    MiniVt::Cell v;
    v.ch = core::cp866::Glyph(core::ScreenXlat[c.ch]);
    v.fg = kAnsi[c.attr & 7] + (c.attr & 8);
    v.bg = kAnsi[(c.attr >> 4) & 7] + ((c.attr >> 4) & 8);
    return v;
}

void ExpectShows(const MiniVt& vt, const CellGrid& g, const char* what) {
    for (int y = 0; y < g.height(); ++y)
        for (int x = 0; x < g.width(); ++x)
            ASSERT_EQ(vt.at(x, y), Expected16(g.at(x, y))) << what << " at " << x << "," << y;
}

CellGrid Filled(int w, int h, uint8_t ch, uint8_t attr) {
    CellGrid g(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) g.at(x, y) = {ch, attr};
    return g;
}

void DrawBox(CellGrid& g, int x0, int y0, int w, int h, uint8_t attr) {
    for (int y = y0; y < y0 + h; ++y)
        for (int x = x0; x < x0 + w; ++x) {
            uint8_t ch = (y == y0 || y == y0 + h - 1)   ? 0xCD
                         : (x == x0 || x == x0 + w - 1) ? 0xBA
                                                        : static_cast<uint8_t>('a' + ((x - x0) * 7 + y) % 26);
            if (g.contains(x, y)) g.at(x, y) = {ch, attr};
        }
}

TEST(ScreenWriter, RandomFramesAlwaysShowTheGrid) {
    std::mt19937 rng(2026);
    const std::vector<TerminalCaps> capsList = {
        TerminalCaps{},
        TerminalCaps{16, false, true, true, true, true, true, true, true},
        TerminalCaps{16, false, true, true, false, true, true, true, false},
        TerminalCaps{16, false, false, false, false, false, false, false, false},
    };
    for (const auto& caps : capsList) {
        ScreenWriter w(caps);
        MiniVt vt(40, 12);
        CellGrid g = Filled(40, 12, 0xB0, 0x17);
        for (int frame = 0; frame < 300; ++frame) {
            int kind = static_cast<int>(rng() % 5);
            if (kind == 0) {  // scattered cells
                for (int k = static_cast<int>(rng() % 6); k >= 0; --k)
                    g.at(static_cast<int>(rng() % 40), static_cast<int>(rng() % 12)) = {
                        static_cast<uint8_t>(rng() % 256), static_cast<uint8_t>(rng() % 256)};
            } else if (kind == 1) {  // a window somewhere
                g = Filled(40, 12, 0xB0, 0x17);
                DrawBox(g, static_cast<int>(rng() % 36), static_cast<int>(rng() % 9), 3 + static_cast<int>(rng() % 20),
                        3 + static_cast<int>(rng() % 6), 0x1F);
            } else if (kind == 2) {  // a row shifted by one
                int y = static_cast<int>(rng() % 12);
                std::vector<Cell> row(g.row(y), g.row(y) + 40);
                for (int x = 0; x < 40; ++x) g.at(x, y) = rng() % 2 ? row[(x + 39) % 40] : row[(x + 1) % 40];
            } else if (kind == 3) {  // blank row ends
                int y = static_cast<int>(rng() % 12);
                for (int x = static_cast<int>(rng() % 40); x < 40; ++x) g.at(x, y) = {' ', 0x70};
            } else {  // a run of one character
                int y = static_cast<int>(rng() % 12), x0 = static_cast<int>(rng() % 30);
                for (int x = x0; x < x0 + 10; ++x) g.at(x, y) = {0xC4, 0x4E};
            }
            std::string out;
            w.update(g, static_cast<int>(rng() % 40), static_cast<int>(rng() % 12),
                     rng() % 3 ? CursorShape::Hidden : CursorShape::Underline, out);
            vt.run(out);
            ASSERT_FALSE(testing::Test::HasFatalFailure()) << "frame " << frame;
            ExpectShows(vt, g, "random frame");
            if (frame % 50 == 0) w.invalidate();
        }
    }
}

TEST(ScreenWriter, NothingChangedSendsNothingAndOneCellIsShort) {
    ScreenWriter w;
    CellGrid g = Filled(80, 25, ' ', 0x07);
    std::string out;
    w.update(g, 0, 0, CursorShape::Hidden, out);
    EXPECT_EQ(out, "\x1b[0;37;40m\x1b[H\x1b[2J\x1b[?25l");
    out.clear();
    w.update(g, 0, 0, CursorShape::Hidden, out);
    EXPECT_EQ(out, "");
    g.at(40, 12).ch = 'x';
    w.update(g, 0, 0, CursorShape::Hidden, out);
    EXPECT_EQ(out, "\x1b[13;41Hx");
    out.clear();
    // The next cell along the row needs no cursor move; a change of colour only what differs.
    g.at(41, 12) = {'y', 0x0E};
    w.update(g, 0, 0, CursorShape::Hidden, out);
    EXPECT_EQ(out, "\x1b[93my");
    out.clear();
    // Back at the row start: CR is the cheapest move.
    g.at(0, 12) = {'z', 0x0E};
    w.update(g, 0, 0, CursorShape::Hidden, out);
    EXPECT_EQ(out, "\rz");
}

TEST(ScreenWriter, CyrillicPassesScreenXlatAndTheGlyphTable) {
    ScreenWriter w;
    MiniVt vt(10, 1);
    CellGrid g(10, 1);
    std::string_view text = "Окно╔░☺"_cp;
    for (std::size_t i = 0; i < text.size(); ++i) g.at(static_cast<int>(i), 0).ch = static_cast<uint8_t>(text[i]);
    g.at(7, 0).ch = 0x1E;  // ▲ from the control range
    std::string out;
    w.update(g, 0, 0, CursorShape::Hidden, out);
    vt.run(out);
    EXPECT_EQ(vt.at(0, 0).ch, U'O');  // the look-alike as a Latin letter
    EXPECT_EQ(vt.at(1, 0).ch, U'к');
    EXPECT_EQ(vt.at(3, 0).ch, U'o');
    EXPECT_EQ(vt.at(4, 0).ch, U'╔');
    EXPECT_EQ(vt.at(5, 0).ch, U'░');
    EXPECT_EQ(vt.at(6, 0).ch, U'☺');
    EXPECT_EQ(vt.at(7, 0).ch, U'▲');
    // A new ScreenXlat (another screen code page) reaches cells whose cp866 byte did not change.
    auto saved = core::ScreenXlat;
    core::ScreenXlat[static_cast<uint8_t>("к"_cp[0])] = 'k';
    out.clear();
    w.update(g, 0, 0, CursorShape::Hidden, out);
    vt.run(out);
    core::ScreenXlat = saved;
    EXPECT_EQ(vt.at(1, 0).ch, U'k');
}

TEST(ScreenWriter, AttributesInSixteenEightAndNoColours) {
    struct Case {
        int colors;
        bool linuxBlink;
        uint8_t attr;
        const char* sgr;
    };
    const Case cases[] = {
        {16, false, 0x07, "37;40"},  {16, false, 0x1F, "97;44"},  {16, false, 0x4E, "93;41"},
        {16, false, 0x30, "30;46"},  {16, false, 0xF0, "30;107"}, {16, false, 0x8C, "91;100"},
        {8, false, 0x1F, "37;44;1"}, {8, false, 0xF0, "30;47"},   {8, true, 0xF0, "30;47;5"},
        {2, false, 0x07, ""},        {2, false, 0x70, "7"},       {2, false, 0x0F, "1"},
        {2, false, 0x01, "4"},       {2, false, 0x09, "1;4"},     {2, false, 0x78, "1;7"},
    };
    for (const auto& c : cases) {
        TerminalCaps caps;
        caps.colors = c.colors;
        caps.blinkIsBrightBg = c.linuxBlink;
        EXPECT_EQ(ScreenWriter(caps).renditionOf(c.attr), c.sgr) << c.colors << " " << int(c.attr);
    }
}

TEST(ScreenWriter, AWindowMovedSidewaysShiftsRows) {
    ScreenWriter w;
    MiniVt vt(80, 25);
    CellGrid before = Filled(80, 25, 0xB0, 0x17);
    DrawBox(before, 20, 5, 40, 12, 0x1F);
    CellGrid after = Filled(80, 25, 0xB0, 0x17);
    DrawBox(after, 21, 5, 40, 12, 0x1F);
    std::string out;
    w.update(before, 0, 0, CursorShape::Hidden, out);
    vt.run(out);
    out.clear();
    w.update(after, 0, 0, CursorShape::Hidden, out);
    vt.run(out);
    ExpectShows(vt, after, "moved right");
    EXPECT_NE(out.find("\x1b[@"), std::string::npos);
    EXPECT_LT(out.size(), 12u * 20);  // far less than rewriting 12 rows of 40 cells
    out.clear();
    w.update(before, 0, 0, CursorShape::Hidden, out);
    vt.run(out);
    ExpectShows(vt, before, "moved back");
    EXPECT_NE(out.find("\x1b[P"), std::string::npos);
}

TEST(ScreenWriter, RepeatsRunsWhereTheTerminalCan) {
    TerminalCaps caps;
    caps.repeat = true;
    CellGrid g = Filled(30, 2, ' ', 0x07);
    for (int x = 0; x < 20; ++x) g.at(x, 0).ch = 'x', g.at(x, 1).ch = 0xC4;  // x and ─
    std::string ascii;
    ScreenWriter(caps).update(g, 0, 0, CursorShape::Hidden, ascii);
    EXPECT_NE(ascii.find("x\x1b[19b"), std::string::npos);
    EXPECT_EQ(ascii.find("\xe2\x94\x80\x1b[19b"), std::string::npos);  // tmux repeats ASCII only
    caps.repeatWide = true;
    std::string wide;
    ScreenWriter(caps).update(g, 0, 0, CursorShape::Hidden, wide);
    EXPECT_NE(wide.find("\xe2\x94\x80\x1b[19b"), std::string::npos);
    MiniVt vt(30, 2);
    vt.run(wide);
    ExpectShows(vt, g, "repeated");
}

TEST(ScreenWriter, SynchronizedOutputWrapsOnlyWhatIsSent) {
    TerminalCaps caps;
    caps.synchronized = true;
    ScreenWriter w(caps);
    CellGrid g = Filled(20, 3, ' ', 0x07);
    std::string out;
    w.update(g, 0, 0, CursorShape::Hidden, out);
    EXPECT_TRUE(out.starts_with("\x1b[?2026h"));
    EXPECT_TRUE(out.ends_with("\x1b[?2026l"));
    out.clear();
    w.update(g, 0, 0, CursorShape::Hidden, out);
    EXPECT_EQ(out, "");
}

TEST(ScreenWriter, CursorShapeAndVisibility) {
    ScreenWriter w;
    MiniVt vt(20, 5);
    CellGrid g = Filled(20, 5, ' ', 0x07);
    std::string out;
    w.update(g, 3, 2, CursorShape::Underline, out);
    vt.run(out);
    EXPECT_TRUE(vt.cursorVisible);
    EXPECT_EQ(vt.x(), 3);
    EXPECT_EQ(vt.y(), 2);
    EXPECT_EQ(vt.shape, 3);
    out.clear();
    w.update(g, 3, 2, CursorShape::Underline, out);
    EXPECT_EQ(out, "");
    w.update(g, 3, 2, CursorShape::Block, out);
    vt.run(out);
    EXPECT_EQ(vt.shape, 1);
    out.clear();
    w.update(g, 3, 2, CursorShape::Hidden, out);
    EXPECT_EQ(out, "\x1b[?25l");
    // Typing along: the cursor follows the text without a move of its own.
    out.clear();
    w.update(g, 3, 2, CursorShape::Underline, out);
    vt.run(out);
    out.clear();
    g.at(3, 2).ch = 'a';
    w.update(g, 4, 2, CursorShape::Underline, out);
    EXPECT_EQ(out, "a");
}

}  // namespace
}  // namespace term
