#include "print/printcommands.h"

#include <gtest/gtest.h>

namespace print {

namespace {

std::string Bytes(std::initializer_list<int> b) {
    std::string s;
    for (int c : b) s.push_back(static_cast<char>(c));
    return s;
}

TEST(PrintSettings, DefaultsAreTheDesksStartingValues) {
    PrintSettings s;
    EXPECT_EQ(s.quality, 1);
    EXPECT_EQ(s.modes, 1);
    EXPECT_EQ(s.copies, 1);
    EXPECT_EQ(s.indent, 6);
    EXPECT_EQ(s.lineLength, 132);
    EXPECT_EQ(s.pageLines, 56);
    EXPECT_EQ(s.topMargin, 2);
    EXPECT_EQ(s.bottomMargin, 2);
}

TEST(PrinterCommands, ExactBytes) {
    using namespace printcmd;
    struct Case {
        const char* name;
        std::string got, want;
    } cases[] = {
        {"NLQ on", NlqOn(), Bytes({0x1B, 0x78, 0x31})},
        {"NLQ off", NlqOff(), Bytes({0x1B, 0x78, 0x30})},
        {"elite", Elite(), Bytes({0x1B, 0x4D})},
        {"pica", Pica(), Bytes({0x1B, 0x50})},
        {"condensed", Condensed(), Bytes({0x0F})},
        {"slashed zero on", SlashedZeroOn(), Bytes({0x1B, 0x7E, 0x01})},
        {"slashed zero off", SlashedZeroOff(), Bytes({0x1B, 0x7E, 0x30})},
        {"left margin", LeftMargin(6), Bytes({0x1B, 0x6C, 0x06})},
        {"left margin 0", LeftMargin(0), Bytes({0x1B, 0x6C, 0x00})},
        {"top margin", TopMargin(2), Bytes({0x1B, 0x63, 0x02})},
        {"skip perforation", SkipPerforation(255), Bytes({0x1B, 0x4E, 0xFF})},
        {"page length", PageLength(56), Bytes({0x1B, 0x43, 0x38})},
        {"double width", DoubleWidth(), Bytes({0x1B, 0x57, 0x01})},
        {"reset", Reset(), Bytes({0x1B, 0x40})},
        {"justify", Justify(), Bytes({0x1B, 0x61, 0x01})},
        {"right margin", RightMargin(6, 132), Bytes({0x1B, 0x51, 138})},
        {"right margin wraps", RightMargin(200, 100), Bytes({0x1B, 0x51, 44})},
        {"form feed", FormFeed(), Bytes({0x0C})},
    };
    for (const auto& c : cases) EXPECT_EQ(c.got, c.want) << c.name;
}

TEST(PrinterCommands, JobSetUpOrders) {
    PrintSettings s;
    s.quality = 2;
    s.modes = 2;
    s.indent = 200;
    s.lineLength = 100;
    s.topMargin = 3;
    s.bottomMargin = 4;
    s.pageLines = 60;
    std::vector<std::string> payroll = {
        Bytes({0x1B, 0x40}),       Bytes({0x1B, 0x63, 3}),   Bytes({0x1B, 0x4E, 4}),
        Bytes({0x1B, 0x43, 60}),   Bytes({0x1B, 0x6C, 200}), Bytes({0x1B, 0x78, 0x31}),
        Bytes({0x1B, 0x7E, 0x01}), Bytes({0x1B, 0x51, 44}),  Bytes({0x1B, 0x61, 0x01}),
    };
    EXPECT_EQ(PayrollJobSetup(s), payroll);
    std::vector<std::string> order = {Bytes({0x1B, 0x40}), Bytes({0x1B, 0x63, 3}), Bytes({0x1B, 0x4D}),
                                      Bytes({0x1B, 0x6C, 200})};
    EXPECT_EQ(OrderJobSetupBeforeXlat(s), order);
    EXPECT_EQ(OrderJobSetupAfterXlat(s), std::vector<std::string>{Bytes({0x1B, 0x78, 0x31})});

    s.quality = 1;
    s.modes = 0;
    EXPECT_EQ(PayrollJobSetup(s)[5], Bytes({0x1B, 0x78, 0x30}));
    EXPECT_EQ(PayrollJobSetup(s)[6], Bytes({0x1B, 0x7E, 0x30}));
    EXPECT_TRUE(OrderJobSetupAfterXlat(s).empty());
}

TEST(PrintXlatTable, ModesBuildTheTable) {
    PrintXlatTable t;
    BuildPrintXlat(t, kModeFrames);
    for (int c = 0x80; c <= 0xFF; ++c) EXPECT_EQ(PrintXlatChar(t, c), c);

    BuildPrintXlat(t, 0);
    for (int c = 0xB3; c <= 0xDA; ++c) EXPECT_EQ(PrintXlatChar(t, c), 0x20) << c;
    for (int c : {0xB0, 0xB1, 0xB2, 0xDB, 0xDC, 0xDD, 0xDE, 0xDF, 0xA0, 0xE0, 0x80})
        EXPECT_EQ(PrintXlatChar(t, c), c) << c;

    BuildPrintXlat(t, kModeCapitals | kModeFrames);
    EXPECT_EQ(PrintXlatChar(t, 0xA0), 0x80);  // а → А
    EXPECT_EQ(PrintXlatChar(t, 0xAF), 0x8F);  // п → П
    EXPECT_EQ(PrintXlatChar(t, 0xE0), 0x90);  // р → Р
    EXPECT_EQ(PrintXlatChar(t, 0xEF), 0x9F);  // я → Я
    EXPECT_EQ(PrintXlatChar(t, 0xF1), 0xF1);  // ё stays
    EXPECT_EQ(PrintXlatChar(t, 0xC5), 0xC5);
    EXPECT_EQ(PrintXlatChar(t, 'a'), 'a');
}

TEST(PrintXlatTable, AsciiFrames) {
    PrintXlatTable t;
    BuildPrintXlat(t, kModeFrames);
    AsciiFrames(t);
    EXPECT_EQ(PrintXlatChar(t, 0xC5), '+');  // ┼
    EXPECT_EQ(PrintXlatChar(t, 0xDA), '+');  // ┌
    EXPECT_EQ(PrintXlatChar(t, 0xB3), '|');  // │
    EXPECT_EQ(PrintXlatChar(t, 0xBA), '|');  // ║
    EXPECT_EQ(PrintXlatChar(t, 0xC4), '-');  // ─
    EXPECT_EQ(PrintXlatChar(t, 0xCD), '-');  // ═
    EXPECT_EQ(PrintXlatChar(t, 0xB2), 0xB2);
    EXPECT_EQ(PrintXlatChar(t, 0xDB), 0xDB);

    PrintSettings s;
    s.quality = kQualityFast;
    BuildJobXlat(t, s);
    EXPECT_EQ(PrintXlatChar(t, 0xC5), '+');
    s.quality = kQualityWorking;
    BuildJobXlat(t, s);
    EXPECT_EQ(PrintXlatChar(t, 0xC5), 0xC5);
    s.quality = kQualityFast;
    s.modes = 0;  // no frames: blanks, never ASCII frames
    BuildJobXlat(t, s);
    EXPECT_EQ(PrintXlatChar(t, 0xC5), ' ');
}

TEST(PayrollPitch, ChoiceByScaledWidth) {
    struct Case {
        long w;
        PayrollPitch p;
    } cases[] = {
        {0, PayrollPitch::DoublePica},       {66, PayrollPitch::DoublePica},      {67, PayrollPitch::DoubleElite},
        {79, PayrollPitch::DoubleElite},     {80, PayrollPitch::DoubleCondensed}, {112, PayrollPitch::DoubleCondensed},
        {113, PayrollPitch::Pica},           {132, PayrollPitch::Pica},           {133, PayrollPitch::Elite},
        {158, PayrollPitch::Elite},          {159, PayrollPitch::CondensedPica},  {226, PayrollPitch::CondensedPica},
        {227, PayrollPitch::CondensedElite},
    };
    for (const auto& c : cases) EXPECT_EQ(ChoosePayrollPitch(c.w), c.p) << c.w;

    EXPECT_EQ(PitchCommands(PayrollPitch::DoubleCondensed),
              (std::vector<std::string>{Bytes({0x1B, 0x57, 1}), Bytes({0x0F}), Bytes({0x1B, 0x50})}));
    EXPECT_EQ(PitchCommands(PayrollPitch::CondensedElite),
              (std::vector<std::string>{Bytes({0x0F}), Bytes({0x1B, 0x4D})}));
}

TEST(PayrollPitch, ScaledWidth) {
    PrintSettings s;  // indent 6, line 132
    EXPECT_EQ(ScaledTableWidth(s, 60), 66);
    EXPECT_EQ(ScaledTableWidth(s, 61), 67);
    s.lineLength = 80;
    EXPECT_EQ(ScaledTableWidth(s, 74), 132);  // 132 × 80 / 80
    EXPECT_EQ(ScaledTableWidth(s, 75), 133);  // 133.65 truncated
    // Wider tables than a 16-bit product allows.
    s.lineLength = 255;
    EXPECT_EQ(ScaledTableWidth(s, 300), 132L * 306 / 255);
    // A zero line length picks the narrowest pitch instead of dividing by zero.
    s.lineLength = 0;
    EXPECT_EQ(PayrollPitchCommands(s, 10), PitchCommands(PayrollPitch::CondensedElite));
    s.lineLength = 132;
    EXPECT_EQ(PayrollPitchCommands(s, 100), PitchCommands(PayrollPitch::DoubleCondensed));
}

}  // namespace

TEST(PrintableText, NoControlByteOfATextReachesThePrinter) {
    std::string all;
    for (int c = 0; c < 256; ++c) all.push_back(static_cast<char>(c));
    const std::string out = PrintableText(all);
    ASSERT_EQ(out.size(), all.size()) << "one byte for one: the columns stay";
    for (int c = 0; c < 256; ++c) {
        const auto got = static_cast<uint8_t>(out[static_cast<std::size_t>(c)]);
        if (c == 0x07) EXPECT_EQ(got, 0xF9) << "the screen's dot as the printer's";
        else if (c < 0x20 || c == 0x7F) EXPECT_EQ(got, ' ') << c;
        else EXPECT_EQ(got, c) << "a printable byte as it was";
    }
}

}  // namespace print
