// The terminal's and the file names' character sets: their names, the tables iconv gives for
// the single-byte sets, the stand-ins for what a set lacks, and the locale's set.
#include "core/charset.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/cp866.h"

namespace core {

using charset::Kind;

TEST(Charset, KindsByTheNamesLocalesAndPeopleGive) {
    const struct {
        const char* name;
        Kind kind;
    } cases[] = {{"UTF-8", Kind::Utf8},       {"utf8", Kind::Utf8},     {"KOI8-R", Kind::Koi8r},
                 {"koi8r", Kind::Koi8r},      {"CP1251", Kind::Cp1251}, {"windows-1251", Kind::Cp1251},
                 {"IBM866", Kind::Cp866},     {"cp866", Kind::Cp866},   {"ANSI_X3.4-1968", Kind::Other},
                 {"ISO-8859-5", Kind::Other}, {"KOI8-U", Kind::Other},  {"", Kind::Other}};
    for (const auto& c : cases) EXPECT_EQ(charset::KindOf(c.name), c.kind) << c.name;
}

TEST(Charset, ScreenGlyphsInEachSingleByteSet) {
    // cp866 bytes, then what each set sends for them: the set's own byte, or the stand-in.
    const struct {
        uint8_t cp;
        uint8_t koi8r, cp1251, cp866;
    } cases[] = {
        {0x81, 0xE2, 0xC1, 0x81},  // Б
        {0xA0, 0xC1, 0xE0, 0xA0},  // а
        {0xF0, 0xB3, 0xA8, 0xF0},  // Ё
        {0xC4, 0x80, '-', 0xC4},   // ─
        {0xCD, 0xA0, '=', 0xCD},   // ═
        {0xBA, 0xA1, '|', 0xBA},   // ║
        {0xC9, 0xA5, '+', 0xC9},   // ╔
        {0xB0, 0x90, ':', 0xB0},   // ░
        {0xDB, 0x8D, '#', 0xDB},   // █
        {0x10, '>', '>', '>'},     // ► : never the control byte 10h
        {0x1E, '^', '^', '^'},     // ▲
        {0x7F, '^', '^', '^'},     // ⌂ : never DEL
        {0xFC, 'N', 0xB9, 0xFC},   // №
        {'A', 'A', 'A', 'A'},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(charset::SingleByte(Kind::Koi8r)->glyph[c.cp], c.koi8r) << std::hex << int(c.cp);
        EXPECT_EQ(charset::SingleByte(Kind::Cp1251)->glyph[c.cp], c.cp1251) << std::hex << int(c.cp);
        EXPECT_EQ(charset::SingleByte(Kind::Cp866)->glyph[c.cp], c.cp866) << std::hex << int(c.cp);
    }
    EXPECT_EQ(charset::SingleByte(Kind::Utf8), nullptr);
    EXPECT_EQ(charset::SingleByte(Kind::Other), nullptr);
}

TEST(Charset, TextsBothWays) {
    const std::string name(std::string_view("Зарплата 2026.MIB"_cp));
    const std::string koi8 = charset::Encode(name, Kind::Koi8r);
    EXPECT_EQ(koi8, "\xFA\xC1\xD2\xD0\xCC\xC1\xD4\xC1 2026.MIB");
    EXPECT_EQ(charset::Decode(koi8, Kind::Koi8r), name);
    EXPECT_EQ(charset::Encode(name, Kind::Utf8), "Зарплата 2026.MIB");
    EXPECT_EQ(charset::Decode("Зарплата 2026.MIB", Kind::Utf8), name);
    // Controls stay controls in a text; what a set lacks is "?".
    EXPECT_EQ(charset::Encode("\x03\r\n", Kind::Cp1251), "\x03\r\n");
    EXPECT_EQ(charset::Encode("\xC4", Kind::Cp1251), "?");  // ─
    EXPECT_EQ(charset::Decode("\x98", Kind::Cp1251), "?");  // no character in CP1251
    EXPECT_EQ(charset::FromUtf8("Справка", Kind::Cp866), std::string("Справка"_cp));
}

TEST(Charset, TheLocalesSetAlsoWhenTheLocaleIsNotInstalled) {
    const char* saved = std::getenv("LC_ALL");
    const std::string keep = saved ? saved : "";
    setenv("LC_ALL", "C.UTF-8", 1);
    EXPECT_EQ(charset::KindOf(charset::LocaleCodeset()), Kind::Utf8);
    setenv("LC_ALL", "xx_XX.KOI8-R@nowhere", 1);  // no such locale: its name tells the set
    EXPECT_EQ(charset::LocaleCodeset(), "KOI8-R");
    setenv("LC_ALL", "C", 1);
    EXPECT_EQ(charset::KindOf(charset::LocaleCodeset()), Kind::Other);
    if (saved) setenv("LC_ALL", keep.c_str(), 1);
    else unsetenv("LC_ALL");
}

// Whether glibc has loaded one of its iconv modules (gconv/NAME.so) into this process.
bool IconvModuleLoaded() {
    std::FILE* maps = std::fopen("/proc/self/maps", "r");
    if (!maps) return false;
    char line[4096];
    bool found = false;
    while (!found && std::fgets(line, sizeof line, maps)) found = std::strstr(line, "/gconv/") != nullptr;
    std::fclose(maps);
    return found;
}

// A desk on a UTF-8 terminal builds no single-byte tables, so no converter is opened and no iconv
// module loaded at its start; a single-byte set's tables still come from iconv when asked for.
// Each case runs in a fresh process, where nothing has touched iconv before.
TEST(CharsetDeathTest, UTF8LoadsNoIconvModuleASingleByteSetItsOwn) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            charset::SetFileNameSet(Kind::Utf8);
            const bool none = charset::SingleByte(Kind::Utf8) == nullptr && charset::SingleByte(Kind::Other) == nullptr;
            std::exit(none && !IconvModuleLoaded() ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
    EXPECT_EXIT(
        {
            const bool built = charset::SingleByte(Kind::Koi8r) != nullptr;
            std::exit(built && IconvModuleLoaded() ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace core
