#include "core/cyrillic.h"

#include <cstring>

#include "core/cp866.h"

namespace core {

const std::string_view kCyrillicLookAlikes = "КЕНХВАРОСМТехарос"_cp;
const std::string_view kLatinLookAlikes = "KEHXBAPOCMTexapoc";

const std::string_view kStandardLayout = "F,DULT;PBQRKVYJGHCNEA[WXIO]SM'.Z";
const std::string_view kAlternativeLayout = "F'DULT[PBQRKVYJGHCNEA{WXIO}SM]~Z";
const std::string_view kPhoneticLayout = "ABWGDEVZIJKLMNOPRSTUFHC^[]_Y |@Q";

namespace {

constexpr std::array<uint8_t, 256> MakeLatinLookTable() {
    std::array<uint8_t, 256> t{};
    for (int i = 0; i < 256; ++i) t[i] = static_cast<uint8_t>(i);
    constexpr std::string_view cyr = "КЕНХВАРОСМТехарос"_cp;
    constexpr std::string_view lat = "KEHXBAPOCMTexapoc";
    static_assert(cyr.size() == 17 && lat.size() == 17);
    for (std::size_t i = 0; i < cyr.size(); ++i) t[static_cast<uint8_t>(cyr[i])] = static_cast<uint8_t>(lat[i]);
    return t;
}
constexpr auto kLatinLook = MakeLatinLookTable();

// The Cyrillic look-alike of each of the 17 Latin letters; 0 for every other character.
constexpr std::array<uint8_t, 256> MakeCyrillicLookTable() {
    std::array<uint8_t, 256> t{};
    constexpr std::string_view cyr = "КЕНХВАРОСМТехарос"_cp;
    constexpr std::string_view lat = "KEHXBAPOCMTexapoc";
    for (std::size_t i = 0; i < lat.size(); ++i) t[static_cast<uint8_t>(lat[i])] = static_cast<uint8_t>(cyr[i]);
    return t;
}
constexpr auto kCyrillicLook = MakeCyrillicLookTable();

constexpr bool IsLatinLetter(uint8_t c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
// А-Я, а-п, р-я, Ё ё Є є Ї ї Ў ў.
constexpr bool IsCyrillicLetter(uint8_t c) { return (c >= 0x80 && c <= 0xAF) || (c >= 0xE0 && c <= 0xF7); }

// Б В Г Д Ж З Й К Л М Н П Р С Т Ф Х Ц Ч Ш Щ Ъ Ь and their small letters.
constexpr std::array<bool, 256> MakeConsonants() {
    std::array<bool, 256> t{};
    constexpr std::pair<int, int> ranges[] = {{0x81, 0x84}, {0x86, 0x87}, {0x89, 0x8D}, {0x8F, 0x92}, {0x94, 0x9A},
                                              {0x9C, 0x9C}, {0xA1, 0xA4}, {0xA6, 0xA7}, {0xA9, 0xAD}, {0xAF, 0xAF},
                                              {0xE0, 0xE2}, {0xE4, 0xEA}, {0xEC, 0xEC}};
    for (auto [a, b] : ranges)
        for (int c = a; c <= b; ++c) t[c] = true;
    return t;
}
constexpr auto kConsonants = MakeConsonants();

using Table = std::array<uint8_t, 128>;

// clang-format off
constexpr Table kTable1 = {
    0xB0, 0xB1, 0xB2, 0xB3, 0xB4, 0xB5, 0xB6, 0xB7, 0xB8, 0xB9, 0xBA, 0xBB, 0xBC, 0xBD, 0xBE, 0xBF,
    0xC0, 0xC1, 0xC2, 0xC3, 0xC4, 0xC5, 0xC6, 0xC7, 0xC8, 0xC9, 0xCA, 0xCB, 0xCC, 0xCD, 0xCE, 0xCF,
    0xD0, 0xD1, 0xD2, 0xD3, 0xD4, 0xD5, 0xD6, 0xD7, 0xD8, 0xD9, 0xDA, 0xDB, 0xDC, 0xDD, 0xDE, 0xDF,
    0x9B, 0x9C, 0x9D, 0xA5, 0xA7, 0x83, 0x84, 0x85, 0x86, 0x97, 0x95, 0x91, 0x92, 0x8B, 0x8C, 0xA1,
    0xA3, 0xA8, 0xA6, 0xA9, 0xA4, 0xAA, 0x8D, 0x8E, 0x93, 0x90, 0x98, 0x96, 0x99, 0x94, 0x9A, 0x80,
    0x81, 0x82, 0x87, 0x88, 0x89, 0x8A, 0x8F, 0x9E, 0x9F, 0xA2, 0xA0, 0xAB, 0xAC, 0xAD, 0xAE, 0xAF,
    0xE0, 0xE1, 0xE2, 0xE3, 0xE4, 0xE5, 0xE6, 0xE7, 0xE8, 0xE9, 0xEA, 0xEB, 0xEC, 0xED, 0xEE, 0xEF,
    0xF1, 0xF0, 0xF2, 0xF3, 0xF4, 0xF5, 0xF6, 0xF7, 0xF8, 0xF9, 0xFA, 0xFB, 0xFC, 0xFD, 0xFE, 0xFF,
};
constexpr Table kTable2 = {
    0x80, 0x81, 0x82, 0x83, 0x84, 0x85, 0x86, 0x87, 0x88, 0x89, 0x8A, 0x8B, 0x8C, 0x8D, 0x8E, 0x8F,
    0x90, 0x91, 0x92, 0x93, 0x94, 0x95, 0x96, 0x97, 0x98, 0x99, 0x9A, 0x9B, 0x9C, 0x9D, 0x9E, 0x9F,
    0xA0, 0xA1, 0xA2, 0xA3, 0xA4, 0xA5, 0xA6, 0xA7, 0xA8, 0xA9, 0xAA, 0xAB, 0xAC, 0xAD, 0xAE, 0xAF,
    0xD0, 0xD1, 0xD2, 0xD3, 0xD4, 0xE0, 0xE1, 0xE2, 0xE4, 0xC6, 0xC7, 0xD7, 0xD8, 0xE5, 0xE6, 0xCF,
    0xC0, 0xC1, 0xC2, 0xC3, 0xC4, 0xC5, 0xD5, 0xD6, 0xC8, 0xC9, 0xCA, 0xCB, 0xCC, 0xCD, 0xCE, 0xE9,
    0xEA, 0xEB, 0xE3, 0xEC, 0xED, 0xEE, 0xEF, 0xE7, 0xE8, 0xD9, 0xDA, 0xDB, 0xDC, 0xDD, 0xDE, 0xDF,
    0xB0, 0xB1, 0xB2, 0xB3, 0xB4, 0xB5, 0xB6, 0xB7, 0xB8, 0xB9, 0xBA, 0xBB, 0xBC, 0xBD, 0xBE, 0xBF,
    0xF1, 0xF0, 0xF2, 0xF3, 0xF4, 0xF5, 0xF6, 0xF7, 0xF8, 0xF9, 0xFA, 0xFB, 0xFC, 0xFD, 0xFE, 0xFF,
};
constexpr Table kTable3 = {
    0xE1, 0xE2, 0xF7, 0xE7, 0xE4, 0xE5, 0xF6, 0xFA, 0xE9, 0xEA, 0xEB, 0xEC, 0xED, 0xEE, 0xEF, 0xF0,
    0xF2, 0xF3, 0xF4, 0xF5, 0xE6, 0xE8, 0xE3, 0xFE, 0xFB, 0xFD, 0xFF, 0xF9, 0xF8, 0xFC, 0xE0, 0xF1,
    0xC1, 0xC2, 0xD7, 0xC7, 0xC4, 0xC5, 0xD6, 0xDA, 0xC9, 0xCA, 0xCB, 0xCC, 0xCD, 0xCE, 0xCF, 0xD0,
    0xB0, 0xB1, 0xB2, 0xB3, 0xB4, 0xB5, 0xB6, 0xB7, 0xB8, 0xB9, 0xBA, 0xBB, 0xBC, 0xBD, 0xBE, 0xBF,
    0x80, 0x81, 0x82, 0x83, 0x84, 0x85, 0x86, 0x87, 0x88, 0x89, 0x8A, 0x8B, 0x8C, 0x8D, 0x8E, 0x8F,
    0x90, 0x91, 0x92, 0x93, 0x94, 0x95, 0x96, 0x97, 0x98, 0x99, 0x9A, 0x9B, 0x9C, 0x9D, 0x9E, 0x9F,
    0xD2, 0xD3, 0xD4, 0xD5, 0xC6, 0xC8, 0xC3, 0xDE, 0xDB, 0xDD, 0xDF, 0xD9, 0xD8, 0xDC, 0xC0, 0xD1,
    0xA0, 0xA1, 0xA2, 0xA3, 0xA4, 0xA5, 0xA6, 0xA7, 0xA8, 0xA9, 0xAA, 0xAB, 0xAC, 0xAD, 0xAE, 0xAF,
};
constexpr Table kTable4 = {
    0xE1, 0xE2, 0xF7, 0xE7, 0xE4, 0xE5, 0xF6, 0xFA, 0xE9, 0xEA, 0xEB, 0xEC, 0xED, 0xEE, 0xEF, 0xF0,
    0xF2, 0xF3, 0xF4, 0xF5, 0xE6, 0xE8, 0xE3, 0xFE, 0xFB, 0xFD, 0xFF, 0xF9, 0xF8, 0xFC, 0xE0, 0xF1,
    0xC1, 0xC2, 0xD7, 0xC7, 0xC4, 0xC5, 0xD6, 0xDA, 0xC9, 0xCA, 0xCB, 0xCC, 0xCD, 0xCE, 0xCF, 0xD0,
    0x88, 0x89, 0x8A, 0x8B, 0x8C, 0x8D, 0x8E, 0x8F, 0x90, 0x91, 0x92, 0x93, 0x94, 0x95, 0x96, 0x97,
    0x98, 0x99, 0x9A, 0x9B, 0x9C, 0x9D, 0x9E, 0x9F, 0xA0, 0xA1, 0xA2, 0xA3, 0xA4, 0xA5, 0xA6, 0xA7,
    0xA8, 0xA9, 0xAA, 0xAB, 0xAC, 0xAD, 0xAE, 0xAF, 0xB0, 0xB1, 0xB2, 0xB3, 0xB4, 0xB5, 0xB6, 0xB7,
    0xD2, 0xD3, 0xD4, 0xD5, 0xC6, 0xC8, 0xC3, 0xDE, 0xDB, 0xDD, 0xDF, 0xD9, 0xD8, 0xDC, 0xC0, 0xD1,
    0x80, 0x81, 0x82, 0x83, 0x84, 0x85, 0x86, 0x87, 0xB8, 0xB9, 0xBA, 0xBB, 0xBC, 0xBD, 0xBE, 0xBF,
};
// clang-format on

constexpr std::array<uint8_t, 256> Identity() {
    std::array<uint8_t, 256> t{};
    for (int i = 0; i < 256; ++i) t[i] = static_cast<uint8_t>(i);
    return t;
}

constexpr std::array<uint8_t, 128> KeyIdentity() {
    std::array<uint8_t, 128> t{};
    for (int i = 0; i < 128; ++i) t[i] = static_cast<uint8_t>(0x80 + i);
    return t;
}

template <typename F>
void MapInPlace(ShortString& s, F f) {
    for (std::size_t i = 0; i < s.size(); ++i) s[i] = f(s[i]);
}

// Keeps the characters for which keep() is true, in order.
template <typename F>
void FilterInPlace(ShortString& s, F keep) {
    std::size_t out = 0;
    for (std::size_t i = 0; i < s.size(); ++i)
        if (keep(s[i])) s[out++] = s[i];
    s.resize(out);
}

}  // namespace

// With the default settings: LatinLook applied to the screen, the keyboard passed through, the
// standard hot-key layout. The screen layer rebuilds them at start anyway.
std::array<uint8_t, 256> ScreenXlat = [] {
    auto t = Identity();
    for (int i = 0x80; i <= 0xFE; ++i) t[i] = kLatinLook[i];
    return t;
}();
std::array<uint8_t, 128> KeyXlat = KeyIdentity();
std::array<uint8_t, 32> HotKeyTable = [] {
    std::array<uint8_t, 32> t{};
    std::memcpy(t.data(), "F,DULT;PBQRKVYJGHCNEA[WXIO]SM'.Z", 32);
    return t;
}();
CyrillicSettings Settings;
std::function<void(uint8_t)> DisplayCodePageHook;
std::function<void()> ScreenRedrawHook;

uint8_t UpCaseRus(uint8_t ch) {
    if ((ch >= 0x61 && ch <= 0x7A) || (ch >= 0xA0 && ch <= 0xAF)) return ch - 0x20;
    if (ch >= 0xE0 && ch <= 0xEF) return ch - 0x50;
    return ch;
}

uint8_t LatinLook(uint8_t ch) { return kLatinLook[ch]; }
uint8_t UpLatin(uint8_t ch) { return LatinLook(UpCaseRus(ch)); }
bool IsConsonant(uint8_t ch) { return kConsonants[ch]; }

std::string CyrillicLookWords(std::string_view s) {
    std::string out(s);
    std::size_t i = 0;
    while (i < out.size()) {
        auto at = [&](std::size_t k) { return static_cast<uint8_t>(out[k]); };
        if (!IsLatinLetter(at(i)) && !IsCyrillicLetter(at(i))) {
            ++i;
            continue;
        }
        std::size_t end = i;
        bool cyrillic = false, convertible = true;
        for (; end < out.size() && (IsLatinLetter(at(end)) || IsCyrillicLetter(at(end))); ++end) {
            if (IsCyrillicLetter(at(end))) cyrillic = true;
            else if (kCyrillicLook[at(end)] == 0) convertible = false;
        }
        if (cyrillic && convertible)
            for (std::size_t k = i; k < end; ++k)
                if (IsLatinLetter(at(k))) out[k] = static_cast<char>(kCyrillicLook[at(k)]);
        i = end;
    }
    return out;
}

void UpperStr(ShortString& s) {
    MapInPlace(s, [](uint8_t c) { return UpCaseRus(c); });
}
void UpLatinStr(ShortString& s) {
    MapInPlace(s, [](uint8_t c) { return UpLatin(c); });
}
void LatinLookStr(ShortString& s) {
    MapInPlace(s, [](uint8_t c) { return LatinLook(c); });
}
void ZeroToLetterO(ShortString& s) { ReplaceChar(s, '0', 'O'); }

void ReplaceChar(ShortString& s, uint8_t from, uint8_t to) {
    MapInPlace(s, [=](uint8_t c) { return c == from ? to : c; });
}

void PackBlanks(ShortString& s) {
    std::size_t out = 0;
    bool inRun = false;
    for (std::size_t i = 0; i < s.size(); ++i) {
        uint8_t c = s[i];
        if (c <= 0x20) {
            if (!inRun) s[out++] = ' ';
            inRun = true;
        } else {
            s[out++] = c;
            inRun = false;
        }
    }
    s.resize(out);
}

void DelBlanks(ShortString& s) {
    FilterInPlace(s, [](uint8_t c) { return c != 0x20; });
}
void DelWhite(ShortString& s) {
    FilterInPlace(s, [](uint8_t c) { return c > 0x20; });
}

std::string_view TrimmedView(std::string_view s, std::string_view blanks) {
    const std::size_t first = s.find_first_not_of(blanks);
    if (first == std::string_view::npos) return s.substr(s.size());
    return s.substr(first, s.find_last_not_of(blanks) - first + 1);
}

void TrimBlanks(ShortString& s) {
    const std::string_view v = TrimmedView(s.view());
    char tmp[ShortString::kLimit];
    std::memcpy(tmp, v.data(), v.size());
    s.assign(std::string_view(tmp, v.size()));
}

void FillChars(ShortString& s, uint16_t n, uint8_t ch) {
    s.clear();
    if (n >= 1 && n <= 255) s.resize(n, static_cast<char>(ch));
}

void Blanks(ShortString& s, uint16_t n) { FillChars(s, n, ' '); }

bool ContainsAny(std::string_view s, std::string_view chars) {
    if (s.empty() || chars.empty()) return false;
    return s.find_first_of(chars) != std::string_view::npos;
}

int16_t CharPos(std::string_view s, uint8_t ch) {
    auto p = s.find(static_cast<char>(ch));
    return p == std::string_view::npos ? int16_t{-1} : static_cast<int16_t>(p + 1);
}

int16_t CompareStr(std::string_view s1, std::string_view s2) {
    std::size_t n = s1.size() < s2.size() ? s1.size() : s2.size();
    for (std::size_t i = 0; i < n; ++i) {
        int a = static_cast<uint8_t>(s1[i]);
        int b = static_cast<uint8_t>(s2[i]);
        if (a != b) return static_cast<int16_t>(a - b);
    }
    return static_cast<int16_t>(static_cast<int>(s1.size()) - static_cast<int>(s2.size()));
}

void GetFixedItem(void* dest, std::string_view items, std::size_t itemLen, std::size_t index) {
    std::size_t start = index * itemLen;
    if (start >= items.size()) return;
    std::size_t n = items.size() - start < itemLen ? items.size() - start : itemLen;
    std::memcpy(dest, items.data() + start, n);
}

const std::array<uint8_t, 128>& CodePageTable(uint8_t codePage) {
    switch (codePage) {
        case 1: return kTable1;
        case 2: return kTable2;
        case 3: return kTable3;
        default: return kTable4;
    }
}

void ConvertCodePage(void* buf, std::size_t count, uint8_t fromCP, uint8_t toCP) {
    if (fromCP == toCP) return;
    auto* p = static_cast<uint8_t*>(buf);
    if (fromCP != 0) {
        const auto& t = CodePageTable(fromCP);
        uint8_t inverse[128];
        for (int k = 0; k < 128; ++k) inverse[t[k] - 0x80] = static_cast<uint8_t>(0x80 + k);
        for (std::size_t i = 0; i < count; ++i)
            if (p[i] >= 0x80) p[i] = inverse[p[i] - 0x80];
    }
    if (toCP != 0) {
        const auto& t = CodePageTable(toCP);
        for (std::size_t i = 0; i < count; ++i)
            if (p[i] >= 0x80) p[i] = t[p[i] - 0x80];
    }
}

void SetScreenCodePage(uint8_t codePage, bool latinGlyphs) {
    if (codePage == 5) latinGlyphs = false;
    Settings.ScreenCodePage = codePage;
    Settings.LatinGlyphs = latinGlyphs ? 1 : 0;
    ScreenXlat = Identity();
    if (latinGlyphs)
        for (int i = 0x80; i <= 0xFE; ++i) ScreenXlat[i] = LatinLook(static_cast<uint8_t>(i));
    ConvertCodePage(ScreenXlat.data() + 0x80, 128, 0, codePage);
    if (DisplayCodePageHook) DisplayCodePageHook(codePage);
    if (codePage == 2) {
        // That font lacks the mixed single/double box characters: use the nearest plain ones.
        static constexpr uint8_t kPairs[][2] = {{0xB5, 0xB4}, {0xB6, 0xBA}, {0xB7, 0xBB}, {0xB8, 0xBF}, {0xBD, 0xBC},
                                                {0xBE, 0xD9}, {0xC6, 0xC3}, {0xC7, 0xBA}, {0xCF, 0xCD}, {0xD0, 0xC1},
                                                {0xD1, 0xCD}, {0xD2, 0xC2}, {0xD3, 0xC8}, {0xD4, 0xC0}, {0xD5, 0xDA},
                                                {0xD6, 0xC9}, {0xD7, 0xBA}, {0xD8, 0xC5}};
        for (auto& p : kPairs) ScreenXlat[p[0]] = ScreenXlat[p[1]];
    }
    if (ScreenRedrawHook) ScreenRedrawHook();
}

void SetKeyboardCodePage(uint8_t codePage, uint8_t layout, bool latinInput) {
    Settings.KeyboardCodePage = codePage;
    Settings.HotKeyLayout = layout;
    Settings.LatinInput = latinInput ? 1 : 0;
    KeyXlat = KeyIdentity();
    ConvertCodePage(KeyXlat.data(), 128, codePage, 0);
    if (latinInput)
        for (auto& k : KeyXlat) k = LatinLook(k);
    std::string_view src;
    switch (layout) {
        case 0: src = kStandardLayout; break;
        case 2: src = kAlternativeLayout; break;
        case 3: src = kPhoneticLayout; break;
        case 1: HotKeyTable.fill(0); return;
        default: return;
    }
    std::memcpy(HotKeyTable.data(), src.data(), 32);
}

void ApplyCyrillicSettings() {
    SetScreenCodePage(Settings.ScreenCodePage, Settings.LatinGlyphs != 0);
    SetKeyboardCodePage(Settings.KeyboardCodePage, Settings.HotKeyLayout, Settings.LatinInput != 0);
}

}  // namespace core
