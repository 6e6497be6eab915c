#include "core/cyrillic.h"

#include <gtest/gtest.h>

#include "core/cp866.h"

namespace core {

namespace {

ShortString Bytes(std::initializer_list<uint8_t> b) {
    ShortString s;
    for (uint8_t c : b) s.push_back(static_cast<char>(c));
    return s;
}

TEST(Cyrillic, UpCaseRusOnAllBytesFollowsTheRanges) {
    for (int c = 0; c < 256; ++c) {
        int want = c;
        if ((c >= 0x61 && c <= 0x7A) || (c >= 0xA0 && c <= 0xAF)) want = c - 0x20;
        else if (c >= 0xE0 && c <= 0xEF) want = c - 0x50;
        EXPECT_EQ(UpCaseRus(static_cast<uint8_t>(c)), want) << c;
    }
    EXPECT_EQ(UpCaseRus(uint8_t{0xF1}), 0xF1);  // ё stays
    EXPECT_EQ(UpCaseRus(uint8_t{0xF0}), 0xF0);
    EXPECT_EQ(UpCaseRus(uint8_t{0xEF}), 0x9F);
    EXPECT_EQ(UpCaseRus(uint8_t{0xAF}), 0x8F);
    EXPECT_EQ(UpCaseRus(uint8_t{0xE0}), 0x90);
}

TEST(Cyrillic, LatinLookOnAllBytesChangesOnlyTheSeventeen) {
    const std::string_view cyr = "КЕНХВАРОСМТехарос"_cp;
    const std::string_view lat = "KEHXBAPOCMTexapoc";
    int changed = 0;
    for (int c = 0; c < 256; ++c) {
        uint8_t r = LatinLook(static_cast<uint8_t>(c));
        auto pos = cyr.find(static_cast<char>(c));
        if (pos == std::string_view::npos) {
            EXPECT_EQ(r, c) << c;
        } else {
            EXPECT_EQ(r, static_cast<uint8_t>(lat[pos])) << c;
            ++changed;
        }
    }
    EXPECT_EQ(changed, 17);
}

TEST(Cyrillic, CyrillicLookWordsTurnsBackTheLookAlikesOfCyrillicWordsOnly) {
    const struct {
        std::string_view stored, shown;
    } cases[] = {
        {"Aбдыкaдыpoв Aйбeк"_cp, "Абдыкадыров Айбек"_cp},  // LatinLookStr's work, undone
        {"Cмит, ТОО Pомашка"_cp, "Смит, ТОО Ромашка"_cp},  // words end at blanks and signs
        {"Smith OOO TAXA"_cp, "Smith OOO TAXA"_cp},        // no Cyrillic letter: left alone
        {"Иванkов"_cp, "Иванkов"_cp},                      // k has no look-alike: left alone
        {"Петров-Petrov 12a"_cp, "Петров-Petrov 12a"_cp},  // the hyphen parts two words
        {"│Бaзa│"_cp, "│База│"_cp},                        // box lines part words too
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(CyrillicLookWords(c.stored), c.shown) << cp866::ToUtf8(c.stored);
    // LatinLookStr and back: every one of the 17.
    ShortString all("КЕНХВАРОСМТехарос"_cp);
    const std::string zhe(std::string_view("ж"_cp));
    const std::string original = all.str() + zhe;
    LatinLookStr(all);
    EXPECT_EQ(CyrillicLookWords(all.str() + zhe), original);
}

TEST(Cyrillic, UpLatinStrTurnsLookAlikesIntoLatinCapitals) {
    ShortString s = Bytes({0xAE, 0x80, 0xE5, 0xA6});
    UpLatinStr(s);
    EXPECT_EQ(s.view(), "OAX\x86");
}

TEST(Cyrillic, ConsonantSet) {
    const std::string_view yes = "БВГДЖЗЙКЛМНПРСТФХЦЧШЩЪЬбвгджзйклмнпрстфхцчшщъь"_cp;
    int count = 0;
    for (int c = 0; c < 256; ++c) {
        bool want = yes.find(static_cast<char>(c)) != std::string_view::npos;
        EXPECT_EQ(IsConsonant(static_cast<uint8_t>(c)), want) << c;
        count += want;
    }
    EXPECT_EQ(count, 46);
}

struct BlankCase {
    const char* name;
    void (*op)(ShortString&);
    std::string in, out;
};

TEST(Cyrillic, BlankHandling) {
    const BlankCase cases[] = {
        {"PackBlanks", PackBlanks, "  a\t\tb  ", " a b "},
        {"PackBlanks control runs", PackBlanks, "x\x01\x1F y", "x y"},
        {"PackBlanks empty", PackBlanks, "", ""},
        {"DelBlanks", DelBlanks, " a b\t ", "ab\t"},
        {"DelWhite", DelWhite, " a\x01 b\t", "ab"},
        {"TrimBlanks", TrimBlanks, "  a b  ", "a b"},
        {"TrimBlanks only blanks", TrimBlanks, "    ", ""},
        {"TrimBlanks keeps a tab", TrimBlanks, " a\t", "a\t"},
        {"ZeroToLetterO", ZeroToLetterO, "1000,00", "1OOO,OO"},
        {"UpperStr", UpperStr, "abc\xA0\xE0\xF1", "ABC\x80\x90\xF1"},
        {"LatinLookStr", LatinLookStr, "\x8A\x8E\x8F", "KO\x8F"},
    };
    for (const auto& c : cases) {
        ShortString s(c.in);
        c.op(s);
        EXPECT_EQ(s.view(), c.out) << c.name;
    }
}

TEST(Cyrillic, TrimmedViewTakesTheBlanksItIsGiven) {
    const struct {
        std::string_view in, blanks, out;
    } cases[] = {
        {"  a b  ", " ", "a b"}, {" a\t", " ", "a\t"}, {" \ta\t\r", " \t\r", "a"},
        {"    ", " ", ""},       {"", " ", ""},        {"\r\n", " \t\r", "\n"},
    };
    for (const auto& c : cases) EXPECT_EQ(TrimmedView(c.in, c.blanks), c.out) << c.in;
}

TEST(Cyrillic, BlanksAndFillChars) {
    ShortString s("xyz");
    Blanks(s, 0);
    EXPECT_TRUE(s.empty());
    Blanks(s, 256);
    EXPECT_TRUE(s.empty());
    Blanks(s, 255);
    EXPECT_EQ(s.view(), std::string(255, ' '));
    FillChars(s, 3, 0xC4);
    EXPECT_EQ(s.view(), "\xC4\xC4\xC4");
    FillChars(s, 65535, 'a');
    EXPECT_TRUE(s.empty());
    // A declared maximum bounds what is stored.
    ShortString small(8);
    Blanks(small, 20);
    EXPECT_EQ(small.size(), 8u);
}

TEST(Cyrillic, ReplaceChar) {
    ShortString s("1,5,,");
    ReplaceChar(s, ',', '.');
    EXPECT_EQ(s.view(), "1.5..");
}

TEST(Cyrillic, ContainsAnyWithTheFileNameCheck) {
    const std::string_view illegal = " ;, =+<>|\" [] ";
    EXPECT_FALSE(ContainsAny("DEMO.MIB", illegal));
    EXPECT_TRUE(ContainsAny("MY FILE", illegal));
    EXPECT_TRUE(ContainsAny("A[1]", illegal));
    EXPECT_TRUE(ContainsAny("x]", "[]"));  // the last character counts
    EXPECT_FALSE(ContainsAny("\x0E", illegal));
    EXPECT_FALSE(ContainsAny("", illegal));
    EXPECT_FALSE(ContainsAny("abc", ""));
}

TEST(Cyrillic, CharPos) {
    EXPECT_EQ(CharPos("abc", 'z'), -1);
    EXPECT_EQ(CharPos("abc", 'c'), 3);
    EXPECT_EQ(CharPos("", 'a'), -1);
    EXPECT_EQ(CharPos("aba", 'a'), 1);
}

TEST(Cyrillic, CompareStr) {
    EXPECT_EQ(CompareStr("abc", "abd"), -1);
    EXPECT_EQ(CompareStr("abc", "ab"), 1);
    EXPECT_EQ(CompareStr("", ""), 0);
    std::string longer(200, 'q');
    EXPECT_EQ(CompareStr(longer, longer.substr(0, 10)), 190);
    EXPECT_EQ(CompareStr("\xFF", "a"), 0xFF - 'a');  // raw unsigned codes
    EXPECT_EQ(CompareStr("a", "\xFF"), 'a' - 0xFF);
}

TEST(Cyrillic, GetFixedItem) {
    char out[4] = {'-', '-', '-', '-'};
    GetFixedItem(out, "abcdefghi", 3, 1);
    EXPECT_EQ(std::string(out, 4), "def-");
    GetFixedItem(out, "abcdefghi", 3, 7);  // beyond the items: nothing copied
    EXPECT_EQ(std::string(out, 4), "def-");
}

TEST(Cyrillic, ConvertCodePageIsAPermutationForEveryTable) {
    for (int cp = 1; cp <= 5; ++cp) {
        uint8_t buf[256];
        for (int i = 0; i < 256; ++i) buf[i] = static_cast<uint8_t>(i);
        ConvertCodePage(buf, 256, 0, static_cast<uint8_t>(cp));
        for (int i = 0; i < 128; ++i) EXPECT_EQ(buf[i], i);  // ASCII never converted
        bool seen[256] = {};
        for (int i = 128; i < 256; ++i) {
            EXPECT_GE(buf[i], 0x80);
            EXPECT_FALSE(seen[buf[i]]);
            seen[buf[i]] = true;
        }
        ConvertCodePage(buf, 256, static_cast<uint8_t>(cp), 0);
        for (int i = 0; i < 256; ++i) EXPECT_EQ(buf[i], i) << "table " << cp;
    }
}

TEST(Cyrillic, ConvertCodePageBetweenForeignPagesGoesThroughCp866) {
    uint8_t a = 0x80;  // А
    ConvertCodePage(&a, 1, 0, 1);
    EXPECT_EQ(a, 0xB0);  // ISO 8859-5
    ConvertCodePage(&a, 1, 1, 3);
    EXPECT_EQ(a, 0xE1);  // KOI8-R
    ConvertCodePage(&a, 1, 3, 3);
    EXPECT_EQ(a, 0xE1);
    ConvertCodePage(&a, 1, 3, 0);
    EXPECT_EQ(a, 0x80);
}

class SettingsTest : public ::testing::Test {
protected:
    void TearDown() override {
        Settings = CyrillicSettings{};
        ApplyCyrillicSettings();
    }
};

TEST_F(SettingsTest, DefaultsGiveLatinGlyphsAndPlainKeys) {
    ApplyCyrillicSettings();
    EXPECT_EQ(ScreenXlat[0x8E], 'O');
    EXPECT_EQ(ScreenXlat[0x86], 0x86);
    EXPECT_EQ(ScreenXlat[0xFF], 0xFF);
    for (int k = 0; k < 128; ++k) EXPECT_EQ(KeyXlat[k], 0x80 + k);
    EXPECT_EQ(std::string_view(reinterpret_cast<const char*>(HotKeyTable.data()), 32), kStandardLayout);
}

TEST_F(SettingsTest, ScreenTablesAndHooks) {
    int redraws = 0;
    int shownCodePage = -1;
    ScreenRedrawHook = [&] { ++redraws; };
    DisplayCodePageHook = [&](uint8_t cp) { shownCodePage = cp; };
    SetScreenCodePage(5, true);  // 5 forces the Latin glyphs off
    EXPECT_EQ(Settings.LatinGlyphs, 0);
    EXPECT_EQ(ScreenXlat[0x8E], CodePageTable(4)[0x0E]);
    EXPECT_EQ(shownCodePage, 5);
    SetScreenCodePage(2, false);
    EXPECT_EQ(ScreenXlat[0xB5], ScreenXlat[0xB4]);
    EXPECT_EQ(ScreenXlat[0xD8], ScreenXlat[0xC5]);
    EXPECT_EQ(ScreenXlat[0xC9], CodePageTable(2)[0x49]);
    EXPECT_EQ(redraws, 2);
    ScreenRedrawHook = nullptr;
    DisplayCodePageHook = nullptr;
}

TEST_F(SettingsTest, KeyboardTablesAndLayouts) {
    SetKeyboardCodePage(3, 3, true);
    // KOI8-R's А is E1h: typed, it reaches the program as cp866 А and then as Latin A.
    EXPECT_EQ(KeyXlat[0xE1 - 0x80], 'A');
    EXPECT_EQ(KeyXlat[0xE2 - 0x80], 0x81);  // Б has no look-alike
    EXPECT_EQ(std::string_view(reinterpret_cast<const char*>(HotKeyTable.data()), 32), kPhoneticLayout);
    SetKeyboardCodePage(0, 1, false);
    for (uint8_t b : HotKeyTable) EXPECT_EQ(b, 0);
    SetKeyboardCodePage(0, 7, false);  // unknown layout: the table stays
    for (uint8_t b : HotKeyTable) EXPECT_EQ(b, 0);
    SetKeyboardCodePage(0, 2, false);
    EXPECT_EQ(std::string_view(reinterpret_cast<const char*>(HotKeyTable.data()), 32), kAlternativeLayout);
}

}  // namespace

}  // namespace core
