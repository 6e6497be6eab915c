// Code page 866 and its one translation to Unicode.
//
// Every text the desks hold, in memory and in files, is cp866 bytes. Unicode appears only at the
// edges: UTF-8 literals in the source (turned into cp866 while compiling, see `_cp`), the
// terminal, file names from the file system and the UTF-8 exports of paytool.
//
// Two views of the same 256-entry table:
//  - `cp866Glyph` gives the picture the screen font of a text-mode display shows for every byte,
//    the control range 01h-1Fh and 7Fh included (☺ ☻ ♥ … ▲ ▼, ⌂); the screen uses it.
//  - `cp866ToUtf8` converts text: there the control bytes (tab, line ends, 03h centring marks)
//    stay control characters, since they are not pictures in a text.
// From Unicode both the glyphs and the control characters map back, so a literal may spell the
// small arrows and triangles the desks draw either way.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

namespace core {

namespace cp866 {

// Unicode code point of the screen glyph of every cp866 byte. 00h shows as a blank.
// clang-format off
inline constexpr std::array<char32_t, 256> kGlyph = {
    U' ',    U'\u263A', U'\u263B', U'\u2665', U'\u2666', U'\u2663', U'\u2660', U'\u2022',
    U'\u25D8', U'\u25CB', U'\u25D9', U'\u2642', U'\u2640', U'\u266A', U'\u266B', U'\u263C',
    U'\u25BA', U'\u25C4', U'\u2195', U'\u203C', U'\u00B6', U'\u00A7', U'\u25AC', U'\u21A8',
    U'\u2191', U'\u2193', U'\u2192', U'\u2190', U'\u221F', U'\u2194', U'\u25B2', U'\u25BC',
    U' ', U'!', U'"', U'#', U'$', U'%', U'&', U'\'', U'(', U')', U'*', U'+', U',', U'-', U'.', U'/',
    U'0', U'1', U'2', U'3', U'4', U'5', U'6', U'7', U'8', U'9', U':', U';', U'<', U'=', U'>', U'?',
    U'@', U'A', U'B', U'C', U'D', U'E', U'F', U'G', U'H', U'I', U'J', U'K', U'L', U'M', U'N', U'O',
    U'P', U'Q', U'R', U'S', U'T', U'U', U'V', U'W', U'X', U'Y', U'Z', U'[', U'\\', U']', U'^', U'_',
    U'`', U'a', U'b', U'c', U'd', U'e', U'f', U'g', U'h', U'i', U'j', U'k', U'l', U'm', U'n', U'o',
    U'p', U'q', U'r', U's', U't', U'u', U'v', U'w', U'x', U'y', U'z', U'{', U'|', U'}', U'~', U'\u2302',
    // 80h-9Fh: А-Я
    U'\u0410', U'\u0411', U'\u0412', U'\u0413', U'\u0414', U'\u0415', U'\u0416', U'\u0417',
    U'\u0418', U'\u0419', U'\u041A', U'\u041B', U'\u041C', U'\u041D', U'\u041E', U'\u041F',
    U'\u0420', U'\u0421', U'\u0422', U'\u0423', U'\u0424', U'\u0425', U'\u0426', U'\u0427',
    U'\u0428', U'\u0429', U'\u042A', U'\u042B', U'\u042C', U'\u042D', U'\u042E', U'\u042F',
    // A0h-AFh: а-п
    U'\u0430', U'\u0431', U'\u0432', U'\u0433', U'\u0434', U'\u0435', U'\u0436', U'\u0437',
    U'\u0438', U'\u0439', U'\u043A', U'\u043B', U'\u043C', U'\u043D', U'\u043E', U'\u043F',
    // B0h-DFh: shades, box drawing, blocks
    U'\u2591', U'\u2592', U'\u2593', U'\u2502', U'\u2524', U'\u2561', U'\u2562', U'\u2556',
    U'\u2555', U'\u2563', U'\u2551', U'\u2557', U'\u255D', U'\u255C', U'\u255B', U'\u2510',
    U'\u2514', U'\u2534', U'\u252C', U'\u251C', U'\u2500', U'\u253C', U'\u255E', U'\u255F',
    U'\u255A', U'\u2554', U'\u2569', U'\u2566', U'\u2560', U'\u2550', U'\u256C', U'\u2567',
    U'\u2568', U'\u2564', U'\u2565', U'\u2559', U'\u2558', U'\u2552', U'\u2553', U'\u256B',
    U'\u256A', U'\u2518', U'\u250C', U'\u2588', U'\u2584', U'\u258C', U'\u2590', U'\u2580',
    // E0h-EFh: р-я
    U'\u0440', U'\u0441', U'\u0442', U'\u0443', U'\u0444', U'\u0445', U'\u0446', U'\u0447',
    U'\u0448', U'\u0449', U'\u044A', U'\u044B', U'\u044C', U'\u044D', U'\u044E', U'\u044F',
    // F0h-FFh
    U'\u0401', U'\u0451', U'\u0404', U'\u0454', U'\u0407', U'\u0457', U'\u040E', U'\u045E',
    U'\u00B0', U'\u2219', U'\u00B7', U'\u221A', U'\u2116', U'\u00A4', U'\u25A0', U'\u00A0',
};
// clang-format on

// The Unicode character a cp866 byte stands for in a text: controls stay controls.
constexpr char32_t TextChar(uint8_t b) {
    if (b < 0x20 || b == 0x7F) return b;
    return kGlyph[b];
}

// The cp866 byte of a Unicode character, glyphs and controls alike; -1 when cp866 has none.
constexpr int FromUnicode(char32_t c) {
    if (c < 0x80) return static_cast<int>(c);
    for (int b = 0; b < 256; ++b)
        if (kGlyph[b] == c && b != 0 && b != 0x20) return b;
    return -1;
}

inline constexpr char kNoChar = '?';

// What a typographic character that cp866 lacks is typed as: quotes as '"' or '\'', dashes and
// the minus as '-', the ellipsis as "...", the non-breaking and the thin blanks as a blank (cp866
// has a non-breaking blank, but it is no blank to the desks' comparisons). Empty for any other
// character, which is then either cp866's own or has no counterpart.
std::string_view NearestText(char32_t c);

// Screen glyph of a byte.
inline char32_t Glyph(uint8_t b) { return kGlyph[b]; }

// Whole texts. A character with no cp866 form becomes "?"; a malformed UTF-8 sequence too.
std::string ToUtf8(std::string_view cp866Text);        // controls stay controls
std::string GlyphsToUtf8(std::string_view cp866Text);  // every byte as its screen glyph
std::string FromUtf8(std::string_view utf8Text);

// Appends the UTF-8 form of one code point.
void AppendUtf8(std::string& out, char32_t c);

// Decodes one UTF-8 sequence at the start of `s`; returns the bytes used (0 for an incomplete
// sequence at the end of s) and sets `c` (U+FFFD for a malformed one, which uses one byte).
std::size_t DecodeUtf8(std::string_view s, char32_t& c);

// ---- Windows-1251 ----
// The other code page of Cyrillic text files: the bank exchange files are written in it.
// Bytes below 80h are the same as in cp866, controls included. Its upper half (98h is unused,
// 0 here):
inline constexpr std::array<char32_t, 128> kWindows1251High = {
    U'\u0402',
    U'\u0403',
    U'\u201A',
    U'\u0453',
    U'\u201E',
    U'\u2026',
    U'\u2020',
    U'\u2021',
    U'\u20AC',
    U'\u2030',
    U'\u0409',
    U'\u2039',
    U'\u040A',
    U'\u040C',
    U'\u040B',
    U'\u040F',
    U'\u0452',
    U'\u2018',
    U'\u2019',
    U'\u201C',
    U'\u201D',
    U'\u2022',
    U'\u2013',
    U'\u2014',
    0,
    U'\u2122',
    U'\u0459',
    U'\u203A',
    U'\u045A',
    U'\u045C',
    U'\u045B',
    U'\u045F',
    U'\u00A0',
    U'\u040E',
    U'\u045E',
    U'\u0408',
    U'\u00A4',
    U'\u0490',
    U'\u00A6',
    U'\u00A7',
    U'\u0401',
    U'\u00A9',
    U'\u0404',
    U'\u00AB',
    U'\u00AC',
    U'\u00AD',
    U'\u00AE',
    U'\u0407',
    U'\u00B0',
    U'\u00B1',
    U'\u0406',
    U'\u0456',
    U'\u0491',
    U'\u00B5',
    U'\u00B6',
    U'\u00B7',
    U'\u0451',
    U'\u2116',
    U'\u0454',
    U'\u00BB',
    U'\u0458',
    U'\u0405',
    U'\u0455',
    U'\u0457',
    // C0h-FFh: А-я
    U'\u0410',
    U'\u0411',
    U'\u0412',
    U'\u0413',
    U'\u0414',
    U'\u0415',
    U'\u0416',
    U'\u0417',
    U'\u0418',
    U'\u0419',
    U'\u041A',
    U'\u041B',
    U'\u041C',
    U'\u041D',
    U'\u041E',
    U'\u041F',
    U'\u0420',
    U'\u0421',
    U'\u0422',
    U'\u0423',
    U'\u0424',
    U'\u0425',
    U'\u0426',
    U'\u0427',
    U'\u0428',
    U'\u0429',
    U'\u042A',
    U'\u042B',
    U'\u042C',
    U'\u042D',
    U'\u042E',
    U'\u042F',
    U'\u0430',
    U'\u0431',
    U'\u0432',
    U'\u0433',
    U'\u0434',
    U'\u0435',
    U'\u0436',
    U'\u0437',
    U'\u0438',
    U'\u0439',
    U'\u043A',
    U'\u043B',
    U'\u043C',
    U'\u043D',
    U'\u043E',
    U'\u043F',
    U'\u0440',
    U'\u0441',
    U'\u0442',
    U'\u0443',
    U'\u0444',
    U'\u0445',
    U'\u0446',
    U'\u0447',
    U'\u0448',
    U'\u0449',
    U'\u044A',
    U'\u044B',
    U'\u044C',
    U'\u044D',
    U'\u044E',
    U'\u044F',
};

// The Windows-1251 byte of the character a cp866 byte stands for in a text; -1 when that code
// page has none (the box-drawing and block characters, ∙, √ and ■).
int ToWindows1251(uint8_t b);
// The cp866 byte of a Windows-1251 byte; -1 when cp866 has no such character (Ђ, €, «, », the
// dashes and quotes of its upper half, and the unused 98h).
int FromWindows1251(uint8_t b);

namespace detail {

template <std::size_t N>
struct Converted {
    char bytes[N + 1]{};
    std::size_t size = 0;
};

constexpr char32_t DecodeAt(const char* s, std::size_t n, std::size_t& i) {
    auto u = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    unsigned char b = u(i);
    if (b < 0x80) {
        ++i;
        return b;
    }
    int len = (b & 0xE0) == 0xC0 ? 2 : (b & 0xF0) == 0xE0 ? 3 : (b & 0xF8) == 0xF0 ? 4 : 0;
    if (len == 0 || i + len > n) throw "malformed UTF-8 in a cp866 literal";
    char32_t c = b & (0x7F >> len);
    for (int k = 1; k < len; ++k) {
        if ((u(i + k) & 0xC0) != 0x80) throw "malformed UTF-8 in a cp866 literal";
        c = (c << 6) | (u(i + k) & 0x3F);
    }
    i += len;
    return c;
}

template <char... Utf8>
constexpr auto Convert() {
    constexpr std::size_t n = sizeof...(Utf8);
    constexpr char text[n + 1] = {Utf8..., 0};
    Converted<n> out{};
    std::size_t i = 0;
    while (i < n) {
        char32_t c = DecodeAt(text, n, i);
        int b = FromUnicode(c);
        if (b < 0) throw "a character of this literal has no cp866 form";
        out.bytes[out.size++] = static_cast<char>(b);
    }
    return out;
}

// A constexpr variable: its initializer runs while compiling, so a literal that does not convert
// is a compile error.
template <char... Utf8>
inline constexpr auto kConverted = Convert<Utf8...>();

}  // namespace detail
}  // namespace cp866

}  // namespace core

// "Январь"_cp: the cp866 bytes of a UTF-8 literal, made while compiling. A literal with a
// character that cp866 lacks does not compile. The bytes live in static storage and are
// NUL-terminated, so `.data()` may be handed to C interfaces.
//
// The literal arrives as a pack of its UTF-8 code units (the string literal operator template
// that both g++ and clang accept) rather than as a class-type template argument: clang 14
// crashes printing a class-type template argument in the notes of a failed constant
// evaluation, and it tries one on every `const std::string` initialised from a literal.
#if defined(__clang__)
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Wgnu-string-literal-operator-template"
#endif
template <typename Char, Char... Utf8>
constexpr std::string_view operator""_cp() {
    static_assert(std::is_same_v<Char, char>, "a cp866 literal is written as a narrow UTF-8 string");
    return {core::cp866::detail::kConverted<Utf8...>.bytes, core::cp866::detail::kConverted<Utf8...>.size};
}
#if defined(__clang__)
#pragma clang diagnostic pop
#endif
