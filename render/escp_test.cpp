// The ESC/P renderer: where characters land, which styles they carry, how pages begin and end,
// and that no job, however damaged, takes it past its input.
#include "render/escp.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/cp866.h"
#include "print/printcommands.h"

namespace render {

using namespace escp;

namespace {

// ESC and the rest of a command, NULs included.
template <std::size_t N>
std::string Esc(const char (&rest)[N]) {
    return "\x1B" + std::string(rest, N - 1);
}

// The glyphs of a job that prints on one page.
std::vector<Glyph> GlyphsOf(const std::string& job) {
    auto pages = RenderEscp(job);
    EXPECT_EQ(pages.size(), 1u) << "pages of the job";
    return pages.empty() ? std::vector<Glyph>{} : pages[0].glyphs;
}

std::string TextOf(const std::vector<Glyph>& glyphs) {
    std::string s;
    for (const Glyph& g : glyphs) s.push_back(static_cast<char>(g.code));
    return s;
}

}  // namespace

TEST(EscpText, PitchAndDoubleWidthGiveTheCellWidth) {
    struct Case {
        std::string setup;
        int width;  // 1/360 inch
    } cases[] = {
        {"", 36},                        // pica, 10 cpi after a reset
        {Esc("M"), 30},                  // elite, 12 cpi
        {Esc("g"), 24},                  // 15 cpi
        {"\x0F", 21},                    // condensed pica, 17.1 cpi
        {Esc("M") + "\x0F", 18},         // condensed elite, 20 cpi
        {Esc("M") + "\x0F\x12", 30},     // DC2 ends condensed
        {Esc("W\x01"), 72},              // double width
        {Esc("W1") + "\x0F", 42},        // double-width condensed
        {Esc("W\x01") + Esc("W0"), 36},  // and off again
        {Esc("!\x01"), 30},              // master select: elite
        {Esc("!\x24"), 42},              // master select: condensed, double width
        {"\x0E", 72},                    // SO: double width for the line
    };
    for (const Case& c : cases) {
        auto g = GlyphsOf(Esc("@") + c.setup + "AB");
        ASSERT_EQ(g.size(), 2u) << c.width;
        EXPECT_EQ(g[0].width, c.width);
        EXPECT_EQ(g[0].x, kLeftEdge);
        EXPECT_EQ(g[1].x, kLeftEdge + c.width);
    }
    // SO lasts to the end of the line, DC4 ends it sooner.
    auto g = GlyphsOf(
        "\x0E"
        "A\r\nB\x0E"
        "C\x14"
        "D");
    EXPECT_EQ(g[0].width, 72);
    EXPECT_EQ(g[1].width, 36);
    EXPECT_EQ(g[2].width, 72);
    EXPECT_EQ(g[3].width, 36);
}

TEST(EscpText, CarriageReturnPrintsOverTheLineAndLineFeedGoesBelow) {
    // As the payment-order form prints: the form's line, CR, its data in emphasized print, CR LF.
    auto g = GlyphsOf(Esc("M") + Esc("l\x06") + "Сумма  :"_cp.data() + std::string("\r") + Esc("E") + "        12,50" +
                      Esc("F") + "\r\nnext");
    ASSERT_EQ(TextOf(g), "Сумма:12,50next"_cp);
    const int margin = kLeftEdge + 6 * 30;
    EXPECT_EQ(g[0].x, margin);
    EXPECT_EQ(g[5].x, margin + 7 * 30);  // ":" of the form
    EXPECT_EQ(g[6].x, margin + 8 * 30);  // the data begins where the form's blanks are
    EXPECT_EQ(g[6].y, g[0].y);
    EXPECT_EQ(g[6].style, kEmphasized);
    EXPECT_EQ(g[0].style, 0);
    EXPECT_EQ(g[11].x, margin);
    EXPECT_EQ(g[11].y, g[0].y + 60);
}

TEST(EscpText, StylesAreCarriedByEachCharacter) {
    auto g =
        GlyphsOf(Esc("E") + "a" + Esc("F") + Esc("G") + "b" + Esc("H") + Esc("x1") + "c" + Esc("x0") + Esc("~\x01") +
                 "0" + Esc("~0") + "0" + Esc("4") + "d" + Esc("5") + Esc("-1") + "e " + Esc("-\x00") + " f");
    ASSERT_EQ(TextOf(g), "abc00de f");
    EXPECT_EQ(g[0].style, kEmphasized);
    EXPECT_EQ(g[1].style, kDoubleStrike);
    EXPECT_EQ(g[2].style, kLetterQuality);
    EXPECT_EQ(g[3].style, kSlashedZero);
    EXPECT_EQ(g[4].style, 0);
    EXPECT_EQ(g[5].style, kItalic);
    EXPECT_EQ(g[6].style, kUnderline);
    EXPECT_EQ(g[7].style, kUnderline);  // an underlined blank is printed: the line runs on
    EXPECT_EQ(g[8].style, 0);
    EXPECT_EQ(g[8].x, kLeftEdge + 9 * 36);  // the plain blank took its room without a mark
}

TEST(EscpText, TheItalicTablePrintsTheUpperHalfAsItalicLatin) {
    auto g = GlyphsOf(Esc("t\x00") + "\xC1\x90" + Esc("t\x01") + "\xC1");
    ASSERT_EQ(g.size(), 2u);  // 90h is a control code in the italic table
    EXPECT_EQ(g[0].code, 'A');
    EXPECT_EQ(g[0].style, kItalic);
    EXPECT_EQ(g[1].code, 0xC1);  // ┴ in cp866
    EXPECT_EQ(g[1].style, 0);
}

TEST(EscpLine, MarginsTabsAndMoves) {
    // A line that reaches the right margin goes on at the left margin of the next line.
    auto g = GlyphsOf(Esc("l\x02") + Esc("Q\x05") + "abcd");
    ASSERT_EQ(g.size(), 4u);
    EXPECT_EQ(g[2].x, kLeftEdge + 4 * 36);
    EXPECT_EQ(g[3].x, kLeftEdge + 2 * 36);
    EXPECT_EQ(g[3].y, g[0].y + 60);

    // Margins out of the printer's range are ignored: 140 pica columns are more than 13.6 in.
    g = GlyphsOf(Esc("Q\x8C") + Esc("l\xC8") + std::string(136, 'x') + "y");
    EXPECT_EQ(g[135].x, kLeftEdge + 135 * 36);
    EXPECT_EQ(g[136].x, kLeftEdge);

    // Tabs every 8 characters, or where ESC D puts them; BS goes back one character.
    g = GlyphsOf("a\tb" + Esc("D\x03\x05") + std::string(1, '\0') + "\rc\td\te\tf\x08g");
    EXPECT_EQ(g[1].x, kLeftEdge + 8 * 36);
    EXPECT_EQ(g[3].x, kLeftEdge + 3 * 36);
    EXPECT_EQ(g[4].x, kLeftEdge + 5 * 36);
    EXPECT_EQ(g[5].x, kLeftEdge + 6 * 36);  // no tab stop left: HT does nothing
    EXPECT_EQ(g[6].x, kLeftEdge + 6 * 36);

    // Absolute and relative positions, inter-character space.
    g = GlyphsOf(Esc("$\x3C\x00") + "a" + Esc("\\\xF4\xFF") + "b" + Esc(" \x04") + "cd");
    EXPECT_EQ(g[0].x, kLeftEdge + 360);            // 60/60 in
    EXPECT_EQ(g[1].x, kLeftEdge + 360 + 36 - 36);  // 12/120 in back
    EXPECT_EQ(g[3].x - g[2].x, 36 + 12);

    // CAN takes back what the line holds since the last return.
    g = GlyphsOf(
        "keep\rlost\x18"
        "x");
    EXPECT_EQ(TextOf(g), "keepx");
    EXPECT_EQ(g[4].x, kLeftEdge);
    // Aligned right after the head went back over the line: its last character ends at the margin.
    g = GlyphsOf(Esc("Q\x0A") + Esc("a\x02") + "abcd\b\b\b\r\n");
    ASSERT_EQ(g.size(), 4u);
    EXPECT_EQ(g[3].x + g[3].width, kLeftEdge + 10 * 36);
}

TEST(EscpLine, CentredAndRightAlignedLines) {
    auto g = GlyphsOf(Esc("Q\x0A") + Esc("a\x01") + "ab\r\n" + Esc("a\x02") + "ab\r\n" + Esc("a0") + "ab");
    ASSERT_EQ(g.size(), 6u);
    EXPECT_EQ(g[0].x, kLeftEdge + 4 * 36);  // (10 - 2) / 2 columns in
    EXPECT_EQ(g[2].x, kLeftEdge + 8 * 36);
    EXPECT_EQ(g[4].x, kLeftEdge);
}

TEST(EscpPage, LineSpacingAndVerticalMoves) {
    auto g = GlyphsOf("a\n" + Esc("0") + "b\n" + Esc("3\x1E") + "c\n" + Esc("A\x0C") + "d\n" + Esc("2") + "e" +
                      Esc("J\x5A") + "f" + Esc("j\x2D") + "g");
    const int y0 = g[0].y;
    EXPECT_EQ(g[1].y, y0 + 60);
    EXPECT_EQ(g[2].y, y0 + 60 + 45);
    EXPECT_EQ(g[3].y, y0 + 60 + 45 + 60);
    EXPECT_EQ(g[4].y, y0 + 60 + 45 + 60 + 72);
    EXPECT_EQ(g[5].y, g[4].y + 180);  // ESC J feeds without returning the carriage
    EXPECT_EQ(g[5].x, g[4].x + 36);
    EXPECT_EQ(g[6].y, g[5].y - 90);
    EXPECT_EQ(g[1].height, 45);  // the cell reaches the next line, for frames
}

TEST(EscpPage, PageLengthTopMarginAndSkipOverPerforation) {
    // The payroll desk's job start: page length 10 lines, top margin 2 (one blank line), skip 2.
    std::string start = print::printcmd::Reset() + print::printcmd::TopMargin(2) + print::printcmd::SkipPerforation(2) +
                        print::printcmd::PageLength(10);
    std::string lines;
    for (int i = 0; i < 20; ++i) lines += "L" + std::to_string(i % 10) + "\r\n";
    auto pages = RenderEscp(start + lines);
    // ESC C cancels the skip over the perforation, as on an Epson: 9 lines on each 10-line page
    // after the top margin's blank line.
    ASSERT_EQ(pages.size(), 3u);
    EXPECT_EQ(pages[0].height, 600);
    EXPECT_EQ(pages[0].width, kA4Width);
    EXPECT_EQ(pages[0].glyphs.front().y, 60);
    EXPECT_EQ(pages[0].glyphs.size(), 18u);
    EXPECT_EQ(pages[1].glyphs.front().y, 60);
    EXPECT_EQ(pages[2].glyphs.size(), 4u);

    // The skip sent after the length holds: 10 - 1 - 2 = 7 lines a page.
    pages = RenderEscp(print::printcmd::Reset() + print::printcmd::TopMargin(2) + print::printcmd::PageLength(10) +
                       print::printcmd::SkipPerforation(2) + lines);
    ASSERT_EQ(pages.size(), 3u);
    EXPECT_EQ(pages[0].glyphs.size(), 14u);
    EXPECT_EQ(pages[0].glyphs.back().y, 7 * 60);

    // A page length in inches; without one, an A4 sheet.
    pages = RenderEscp(Esc("C\x00\x00") + "x");  // no inches at all: ignored
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(pages[0].height, kA4Height);
    pages = RenderEscp(Esc("C\x00\x0B") + "x");
    EXPECT_EQ(pages[0].height, 11 * 360);

    // A reset on a long page, below where an A4 sheet ends: the lines after it stay on a page.
    std::string deep = Esc("C\x00\x16");  // 22 inches
    for (int i = 0; i < 80; ++i) deep += "\n";
    for (const std::string& back : {std::string(), Esc("j\xFF") + Esc("j\xFF")}) {  // fed back since
        pages = RenderEscp(deep + "a" + back + print::printcmd::Reset() + "b\r\nc");
        ASSERT_FALSE(pages.empty());
        for (const auto& page : pages)
            for (const Glyph& g : page.glyphs) EXPECT_LT(g.y, page.height) << static_cast<char>(g.code);
    }

    // A page shorter than the top margin set before: the margin goes, the lines stay on it.
    pages = RenderEscp(print::printcmd::Reset() + print::printcmd::TopMargin(3) + Esc("C\x01") + "a\r\nb");
    ASSERT_FALSE(pages.empty());
    for (const auto& page : pages)
        for (const Glyph& g : page.glyphs) EXPECT_LT(g.y, page.height) << static_cast<char>(g.code);
}

TEST(EscpPage, FormFeedEjectsTheSheetAndEveryCopyIsAPage) {
    // Two copies of a one-line form, each ended by FF as the payment-order desk ends them.
    std::string copy =
        print::printcmd::Reset() + print::printcmd::TopMargin(2) + print::printcmd::Elite() + "form\r\n\x0C";
    auto pages = RenderEscp(copy + copy);
    ASSERT_EQ(pages.size(), 2u);
    for (const Page& p : pages) {
        EXPECT_EQ(TextOf(p.glyphs), "form");
        EXPECT_EQ(p.glyphs[0].y, 60);
        EXPECT_EQ(p.height, kA4Height);
    }
    // A sheet ejected blank still counts; a job that prints nothing has no page.
    EXPECT_EQ(RenderEscp("a\x0C\x0C").size(), 2u);
    EXPECT_EQ(RenderEscp(print::printcmd::Reset() + "\r\n").size(), 0u);
    // A line past the A4 sheet's width asks for the wide sheet.
    pages = RenderEscp(std::string(90, 'w'));
    EXPECT_EQ(pages[0].width, kWideWidth);
}

TEST(EscpCommands, UnknownAndUnusedCommandsAreSkippedByTheirLength) {
    struct Case {
        const char* what;
        std::string command;
        int x;  // where the "A" after it lands, in columns of 1/360 in past column 0
    } cases[] = {
        {"bit image ESC K", Esc("K\x03\x00") + "AAA", 18},
        {"bit image ESC *", Esc("*\x21\x02\x00") + "AAAAAA", 6},
        {"9-pin graphics ESC ^", Esc("^\x00\x02\x00") + "AAAA", 12},
        {"extended ESC ( with its length", Esc("(C\x02\x00") + "AA", 0},
        {"raster ESC . uncompressed", Esc(".") + std::string("\x00\x0A\x0A\x02\x09\x00", 6) + "AAAA", 0},
        {"raster ESC . run-length",
         Esc(".") + std::string("\x01\x0A\x0A\x01\x10\x00", 6) +
             "\xFF"
             "A",
         0},
        {"user characters ESC &", Esc("&") + std::string("\x00\x41\x41\x00\x01\x00", 6) + "AAA", 0},
        {"copy ROM ESC :", Esc(":") + std::string(3, '\0'), 0},
        {"vertical tabs ESC B", Esc("B\x02\x04") + std::string(1, '\0'), 0},
        {"international set ESC R", Esc("R\x0E"), 0},
        {"typeface ESC k", Esc("kA"), 0},
        {"an unknown ESC", Esc("\x7F"), 0},
        {"ESC y, not a command", Esc("y"), 0},
    };
    for (const Case& c : cases) {
        auto g = GlyphsOf(c.command + "A");
        ASSERT_EQ(g.size(), 1u) << c.what;
        EXPECT_EQ(g[0].x, kLeftEdge + c.x) << c.what;
    }
}

TEST(EscpCommands, AMalformedJobRendersWithoutReadingPastItsEnd) {
    std::string nuls(1 << 20, '\0');
    struct Case {
        const char* what;
        std::string job;
        std::size_t pages;
    } cases[] = {
        {"ESC at the end", "text" + Esc(""), 1},
        {"parameter missing", "text" + Esc("C"), 1},
        {"page length in inches cut off", "text" + Esc("C") + std::string(1, '\0'), 1},
        {"bit image longer than the job", "text" + Esc("K\xFF\xFF") + "abc", 1},
        {"bit image count cut off", "text" + Esc("*\x27\xFF"), 1},
        {"extended command longer than the job", "text" + Esc("(c\xFF\xFF") + "abc", 1},
        {"raster cut off", "text" + Esc(".\x01\x0A\x0A\xFF\xFF\xFF\x7F") + "ab", 1},
        {"user characters cut off", "text" + Esc("&") + std::string(1, '\0') + std::string("\x20\x7E\x00\xFF", 4), 1},
        {"tab list without its NUL", "text" + Esc("D\x08\x10\x18"), 1},
        {"huge page length in lines", Esc("3\xFF") + Esc("C\x7F") + "x", 1},
        {"huge page length in inches", Esc("C") + std::string(1, '\0') + "\xFF" + "x", 1},
        {"page length of nothing", Esc("3") + std::string(1, '\0') + Esc("C\x40") + "x\n\n", 1},
        {"top margin beyond the page", Esc("C\x02") + Esc("c\xFF") + "x\n\n\ny", 2},
        {"line spacing 0 and many feeds", Esc("3") + std::string(1, '\0') + "x" + std::string(10000, '\n'), 1},
        {"reverse feed above the page", Esc("j\xFF") + Esc("j\xFF") + "x", 1},
        {"a run of NULs", "x" + nuls + "y", 1},
        {"every control code",
         std::string("\x01\x02\x03\x04\x05\x06\x07\x10\x11\x13\x15\x16\x17\x19\x1A\x1C\x1D\x1E\x1F\x7F", 20) + "x", 1},
        {"a right margin left of the left one", Esc("l\x28") + Esc("Q\x05") + "xyz", 1},
        {"characters wider than the line", Esc("Q\x01") + Esc("W1") + "xyz", 1},
        {"graphics running past the margin", std::string(200, 'x').insert(100, Esc("K\xFF\xFF")), 1},
    };
    for (const Case& c : cases) {
        auto pages = RenderEscp(c.job);
        EXPECT_EQ(pages.size(), c.pages) << c.what;
        for (const Page& p : pages) {
            EXPECT_GT(p.height, 0) << c.what;
            EXPECT_LE(p.height, kMaxPageLength) << c.what;
            for (const Glyph& g : p.glyphs) EXPECT_LT(g.x, kWideWidth + kLeftEdge) << c.what;
        }
    }
    // A job that ejects sheet after sheet stops at the most a job may have.
    EXPECT_EQ(RenderEscp(std::string(kMaxPages + 10, '\x0C')).size(), static_cast<std::size_t>(kMaxPages));
}

}  // namespace render
