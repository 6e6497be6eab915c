// Cyrillic text services: case, look-alike letters, blanks, comparison, code pages, and the
// screen and keyboard translation tables.
//
// Everything here works on cp866 bytes and short strings, in place, without allocating.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "core/shortstring.h"

namespace core {

// ---- characters ----
uint8_t UpCaseRus(uint8_t ch);
uint8_t LatinLook(uint8_t ch);
uint8_t UpLatin(uint8_t ch);
bool IsConsonant(uint8_t ch);
inline char UpCaseRus(char ch) { return static_cast<char>(UpCaseRus(static_cast<uint8_t>(ch))); }
inline char LatinLook(char ch) { return static_cast<char>(LatinLook(static_cast<uint8_t>(ch))); }
inline char UpLatin(char ch) { return static_cast<char>(UpLatin(static_cast<uint8_t>(ch))); }

// The two constant strings of the 17 look-alike letters, n-th for n-th.
extern const std::string_view kCyrillicLookAlikes;  // "КЕНХВАРОСМТехарос"
extern const std::string_view kLatinLookAlikes;     // "KEHXBAPOCMTexapoc"

// ---- strings, in place ----
void UpperStr(ShortString& s);
void UpLatinStr(ShortString& s);
void LatinLookStr(ShortString& s);
void ZeroToLetterO(ShortString& s);
void ReplaceChar(ShortString& s, uint8_t from, uint8_t to);
void PackBlanks(ShortString& s);
void DelBlanks(ShortString& s);
void DelWhite(ShortString& s);
void TrimBlanks(ShortString& s);
// `s` without the characters of `blanks` at either end.
std::string_view TrimmedView(std::string_view s, std::string_view blanks = " ");
void Blanks(ShortString& s, uint16_t n);
void FillChars(ShortString& s, uint16_t n, uint8_t ch);

// The reverse of LatinLook for the words a reader sees: in every word (a run of letters) that
// holds a Cyrillic letter and whose Latin letters all have a Cyrillic look-alike, those Latin
// letters become the Cyrillic ones ("Aбдыкaдыpoв" reads "Абдыкадыров"). Words without a
// Cyrillic letter, and words with any other Latin letter, stay as they are. For what is shown
// or exported; what is stored keeps its letters.
std::string CyrillicLookWords(std::string_view s);

// ---- queries ----
bool ContainsAny(std::string_view s, std::string_view chars);
int16_t CharPos(std::string_view s, uint8_t ch);  // 1-based, -1 when absent
int16_t CompareStr(std::string_view s1, std::string_view s2);
// Copies itemLen bytes of item `index` (0-based) out of a string of packed fixed-width items.
// The caller guarantees the items are there, as the desks do with their constant strings; an
// index beyond the string copies only what the string holds and leaves the rest of dest alone.
void GetFixedItem(void* dest, std::string_view items, std::size_t itemLen, std::size_t index);

// ---- code pages ----
// Table k (1-4) gives, for cp866 character 80h+i, its code in the other code page.
const std::array<uint8_t, 128>& CodePageTable(uint8_t codePage);  // 4 and above: table 4
void ConvertCodePage(void* buf, std::size_t count, uint8_t fromCP, uint8_t toCP);

// ---- translation tables and their settings (process-wide) ----
extern std::array<uint8_t, 256> ScreenXlat;
extern std::array<uint8_t, 128> KeyXlat;
extern std::array<uint8_t, 32> HotKeyTable;

struct CyrillicSettings {
    uint8_t ScreenCodePage = 0;
    uint8_t LatinGlyphs = 1;
    uint8_t KeyboardCodePage = 0;
    uint8_t LatinInput = 0;
    uint8_t HotKeyLayout = 0;
};
extern CyrillicSettings Settings;

extern const std::string_view kStandardLayout;     // "F,DULT;PBQRKVYJGHCNEA[WXIO]SM'.Z"
extern const std::string_view kAlternativeLayout;  // "F'DULT[PBQRKVYJGHCNEA{WXIO}SM]~Z"
extern const std::string_view kPhoneticLayout;     // "ABWGDEVZIJKLMNOPRSTUFHC^[]_Y |@Q"

void SetScreenCodePage(uint8_t codePage, bool latinGlyphs);
void SetKeyboardCodePage(uint8_t codePage, uint8_t layout, bool latinInput);

// The screen layer fills these in: the display gets the code page (step 6), and the whole
// application is redrawn with the new table (step 8). Unset, they do nothing.
extern std::function<void(uint8_t codePage)> DisplayCodePageHook;
extern std::function<void()> ScreenRedrawHook;

// What the screen layer does each time it initialises the screen: both setting routines with
// the current settings.
void ApplyCyrillicSettings();

}  // namespace core
