// The character sets the desks meet outside their own cp866: that of the terminal and of the
// file names on disk, both the locale's (LC_CTYPE).
//
// UTF-8 is the usual one. KOI8-R, CP1251 and CP866 are the single-byte sets of older Russian
// terminals and consoles; their bytes come from glibc's iconv converters, worked out once per
// set into tables. A screen glyph that a set lacks goes out as an ASCII stand-in (box lines as
// "-", "=", "|" and "+", arrows as "<", ">", "^", "v", blocks as "#"); a character of a text that a
// set lacks becomes "?", as it does in UTF-8 the other way round.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace core {

namespace charset {

enum class Kind : uint8_t { Utf8, Koi8r, Cp1251, Cp866, Other };

// The kind of a codeset name as nl_langinfo(CODESET) gives it ("UTF-8", "KOI8-R", "CP1251",
// "IBM866") or as people write it ("utf8", "koi8r", "windows-1251", "cp866").
Kind KindOf(std::string_view codeset);
// The codeset of the locale the environment names for LC_CTYPE (LC_ALL, LC_CTYPE, LANG), as
// setlocale(LC_CTYPE, "") would take it: "ANSI_X3.4-1968" in the C locale. A locale that is
// named but not installed gives the set its name says ("ru_RU.KOI8-R": "KOI8-R").
std::string LocaleCodeset();
// The name iconv knows the set by.
const char* IconvName(Kind kind);

// What the desks need of a single-byte set.
struct SingleByteSet {
    std::array<uint8_t, 256> glyph{};     // cp866 byte → the byte that shows its screen glyph
    std::array<uint8_t, 256> text{};      // cp866 byte → its byte in a text (controls kept)
    std::array<uint8_t, 256> toCp866{};   // byte of the set → cp866 ('?' where cp866 has none)
    std::array<char32_t, 256> unicode{};  // byte of the set → Unicode (0: the set has none)
};
// Null for UTF-8 and the other sets, or when iconv has no converter for the set.
const SingleByteSet* SingleByte(Kind kind);

// The ASCII stand-in of a screen glyph ("?" when there is no sensible one).
char AsciiStandIn(char32_t c);

// Whole texts between cp866 and a set (UTF-8 or single-byte; the other sets as UTF-8).
std::string Encode(std::string_view cp866Text, Kind kind);
std::string Decode(std::string_view bytes, Kind kind);
// A UTF-8 text (a message of the program's own) in the set.
std::string FromUtf8(std::string_view utf8Text, Kind kind);

// The set of the file names on disk: UTF-8 until the program, at its start, makes it the
// locale's.
Kind FileNameSet();
void SetFileNameSet(Kind kind);

}  // namespace charset

}  // namespace core
