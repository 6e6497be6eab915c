#include "core/cp866.h"

#include <gtest/gtest.h>

#include <set>

namespace {

TEST(Cp866, LiteralsBecomeCp866WhileCompiling) {
    constexpr std::string_view s = "Январь ё №"_cp;
    static_assert(s.size() == 10);
    EXPECT_EQ(s, "\x9F\xAD\xA2\xA0\xE0\xEC \xF1 \xFC");
    // The screen-font pictures map back to their control-range bytes.
    EXPECT_EQ("→▲▼⌂☺"_cp, "\x1A\x1E\x1F\x7F\x01");
    EXPECT_EQ("a\r\n\x03"_cp, "a\r\n\x03");
    EXPECT_EQ(""_cp, "");
}

TEST(Cp866, EveryByteHasItsOwnGlyph) {
    std::set<char32_t> seen;
    for (int b = 1; b < 256; ++b) seen.insert(cp866::glyph(static_cast<uint8_t>(b)));
    EXPECT_EQ(seen.size(), 255u);  // 00h and 20h both show as a blank; all others differ
    EXPECT_EQ(cp866::glyph(0x80), U'А');
    EXPECT_EQ(cp866::glyph(0xEF), U'я');
    EXPECT_EQ(cp866::glyph(0xF1), U'ё');
    EXPECT_EQ(cp866::glyph(0xB0), U'░');
    EXPECT_EQ(cp866::glyph(0xC9), U'╔');
    EXPECT_EQ(cp866::glyph(0xFB), U'√');
    EXPECT_EQ(cp866::glyph(0x10), U'►');
}

TEST(Cp866, TextRoundTripsThroughUtf8ForEveryByte) {
    std::string all;
    for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
    std::string utf8 = cp866::toUtf8(all);
    EXPECT_EQ(cp866::fromUtf8(utf8), all);
    // Glyph form: every byte but 00h (shown as a blank) comes back.
    std::string back = cp866::fromUtf8(cp866::glyphsToUtf8(all));
    ASSERT_EQ(back.size(), 256u);
    for (int b = 1; b < 256; ++b) EXPECT_EQ(static_cast<uint8_t>(back[b]), b) << b;
}

TEST(Cp866, ControlBytesStayControlsInText) {
    EXPECT_EQ(cp866::toUtf8("a\tb\r\n"), "a\tb\r\n");
    EXPECT_EQ(cp866::glyphsToUtf8("\x0D"), "♪");
}

TEST(Cp866, CharactersWithoutCp866FormBecomeQuestionMarks) {
    EXPECT_EQ(cp866::fromUtf8("Grüße €"), "Gr??e ?");
    EXPECT_EQ(cp866::fromUtf8("a\xFF" "b"), "a?b");        // not UTF-8 at all
    EXPECT_EQ(cp866::fromUtf8("a\xD0"), "a?");            // cut at the end
    EXPECT_EQ(cp866::fromUtf8("\xC0\xAF"), "??");         // overlong
    EXPECT_EQ(cp866::fromUtf8("\xED\xA0\x80"), "???");    // surrogate
    EXPECT_EQ(cp866::fromUtf8("Иванов"), "Иванов"_cp);
}

TEST(Cp866, DecoderTakesArbitraryBytes) {
    uint32_t x = 12345;
    for (int round = 0; round < 2000; ++round) {
        std::string s;
        for (int i = 0; i < 16; ++i) {
            x = x * 1103515245 + 12345;
            s += static_cast<char>(x >> 16);
        }
        std::string out = cp866::fromUtf8(s);
        EXPECT_LE(out.size(), s.size());
    }
}

}  // namespace
