#include "core/cp866.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <optional>
#include <set>

namespace core {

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
    for (int b = 1; b < 256; ++b) seen.insert(cp866::Glyph(static_cast<uint8_t>(b)));
    EXPECT_EQ(seen.size(), 255u);  // 00h and 20h both show as a blank; all others differ
    EXPECT_EQ(cp866::Glyph(0x80), U'А');
    EXPECT_EQ(cp866::Glyph(0xEF), U'я');
    EXPECT_EQ(cp866::Glyph(0xF1), U'ё');
    EXPECT_EQ(cp866::Glyph(0xB0), U'░');
    EXPECT_EQ(cp866::Glyph(0xC9), U'╔');
    EXPECT_EQ(cp866::Glyph(0xFB), U'√');
    EXPECT_EQ(cp866::Glyph(0x10), U'►');
}

TEST(Cp866, TextRoundTripsThroughUtf8ForEveryByte) {
    std::string all;
    for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
    std::string utf8 = cp866::ToUtf8(all);
    EXPECT_EQ(cp866::FromUtf8(utf8), all);
    // Glyph form: every byte but 00h (shown as a blank) comes back.
    std::string back = cp866::FromUtf8(cp866::GlyphsToUtf8(all));
    ASSERT_EQ(back.size(), 256u);
    for (int b = 1; b < 256; ++b) EXPECT_EQ(static_cast<uint8_t>(back[b]), b) << b;
}

TEST(Cp866, ControlBytesStayControlsInText) {
    EXPECT_EQ(cp866::ToUtf8("a\tb\r\n"), "a\tb\r\n");
    EXPECT_EQ(cp866::GlyphsToUtf8("\x0D"), "♪");
}

TEST(Cp866, CharactersWithoutCp866FormBecomeQuestionMarks) {
    EXPECT_EQ(cp866::FromUtf8("Grüße €"), "Gr??e ?");
    EXPECT_EQ(cp866::FromUtf8("a\xFF"
                              "b"),
              "a?b");                                   // not UTF-8 at all
    EXPECT_EQ(cp866::FromUtf8("a\xD0"), "a?");          // cut at the end
    EXPECT_EQ(cp866::FromUtf8("\xC0\xAF"), "??");       // overlong
    EXPECT_EQ(cp866::FromUtf8("\xED\xA0\x80"), "???");  // surrogate
    EXPECT_EQ(cp866::FromUtf8("Иванов"), "Иванов"_cp);
}

TEST(Cp866, DecoderTakesArbitraryBytes) {
    uint32_t x = 12345;
    for (int round = 0; round < 2000; ++round) {
        std::string s;
        for (int i = 0; i < 16; ++i) {
            x = x * 1103515245 + 12345;
            s += static_cast<char>(x >> 16);
        }
        std::string out = cp866::FromUtf8(s);
        EXPECT_LE(out.size(), s.size());
    }
}

// One byte through the C library's converter: the byte, or -1 when the other code page has no
// such character; nullopt when the library has no converter between the two.
std::optional<int> SystemConverted(const char* from, const char* to, uint8_t b) {
    iconv_t cd = ::iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
    char in[1] = {static_cast<char>(b)};
    char out[8];
    char* ip = in;
    char* op = out;
    std::size_t il = 1, ol = sizeof out;
    const std::size_t r = ::iconv(cd, &ip, &il, &op, &ol);
    ::iconv_close(cd);
    if (r == static_cast<std::size_t>(-1) || op - out != 1) return -1;
    return static_cast<uint8_t>(out[0]);
}

TEST(Cp866, Windows1251AgreesWithTheSystemConverterForTheUpperHalves) {
    if (!SystemConverted("CP866", "CP1251", 0x80)) GTEST_SKIP() << "no CP866/CP1251 converter";
    for (int b = 0x80; b < 0x100; ++b) {
        EXPECT_EQ(cp866::ToWindows1251(static_cast<uint8_t>(b)),
                  *SystemConverted("CP866", "CP1251", static_cast<uint8_t>(b)))
            << "cp866 " << std::hex << b;
        EXPECT_EQ(cp866::FromWindows1251(static_cast<uint8_t>(b)),
                  *SystemConverted("CP1251", "CP866", static_cast<uint8_t>(b)))
            << "1251 " << std::hex << b;
    }
}

TEST(Cp866, Windows1251KeepsTheLowerHalfAndLacksTheFrames) {
    for (int b = 0; b < 0x80; ++b) {
        EXPECT_EQ(cp866::ToWindows1251(static_cast<uint8_t>(b)), b);
        EXPECT_EQ(cp866::FromWindows1251(static_cast<uint8_t>(b)), b);
    }
    const std::string_view sample = "АЯапря Ёё №"_cp;
    const uint8_t expected[] = {0xC0, 0xDF, 0xE0, 0xEF, 0xF0, 0xFF, 0x20, 0xA8, 0xB8, 0x20, 0xB9};
    for (std::size_t i = 0; i < sample.size(); ++i)
        EXPECT_EQ(cp866::ToWindows1251(static_cast<uint8_t>(sample[i])), expected[i]) << i;
    for (std::string_view c : {"╔"_cp, "░"_cp, "√"_cp, "■"_cp, "∙"_cp})
        EXPECT_EQ(cp866::ToWindows1251(static_cast<uint8_t>(c[0])), -1);
    for (uint8_t w : {0x98, 0x88, 0xAB, 0x97}) EXPECT_EQ(cp866::FromWindows1251(w), -1);  // unused, €, «, —
}

}  // namespace

}  // namespace core
