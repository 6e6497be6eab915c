// BIOS key words: the scan code × 100h + character that the keyboard service delivers, and the
// names the tests and scripts use for them.
//
// The words are those of the standard keyboard functions (not the extended ones), with the
// combinations the BIOS does not report filled in as the desks' keyboard handler does
// (Ctrl+Ins 9200h, Shift+Del D300h, Alt+Space 0200h, …).
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace term {

// Key words named as the keys are, read qualified (kb::Enter), not as constants.
// NOLINTBEGIN(readability-identifier-naming)
namespace kb {
inline constexpr uint16_t Esc = 0x011B, Enter = 0x1C0D, CtrlEnter = 0x1C0A, Tab = 0x0F09, ShiftTab = 0x0F00,
                          Backspace = 0x0E08, CtrlBackspace = 0x0E7F, Space = 0x3920;
inline constexpr uint16_t Up = 0x4800, Down = 0x5000, Left = 0x4B00, Right = 0x4D00, Home = 0x4700, End = 0x4F00,
                          PgUp = 0x4900, PgDn = 0x5100, Ins = 0x5200, Del = 0x5300, Center = 0x4C00;
inline constexpr uint16_t CtrlLeft = 0x7300, CtrlRight = 0x7400, CtrlEnd = 0x7500, CtrlPgDn = 0x7600, CtrlHome = 0x7700,
                          CtrlPgUp = 0x8400;
// The keyboard handler's conversion table. Alt+Ins has the word the enhanced keyboard BIOS
// reports for it, A200h: the old table gave it 0100h, the word of Alt+Esc, which the status line
// turns into the commander before any window sees it.
inline constexpr uint16_t AltSpace = 0x0200, CtrlIns = 0x9200, ShiftIns = 0xD200, AltIns = 0xA200, CtrlDel = 0x9300,
                          ShiftDel = 0xD300, AltDel = 0xA300, CtrlUp = 0x8D00, CtrlDown = 0x9100, CtrlCenter = 0x8F00,
                          AltBackspace = 0x000E, AltEnter = 0x001C;
// Alt+Esc: the word of the extended BIOS keyboard.
inline constexpr uint16_t AltEsc = 0x0100;
// A character typed or pasted that cp866 has no counterpart for (€, ü): no BIOS key gives this
// word, so no field takes it as a character, and the desk tells which field refused it.
inline constexpr uint16_t NoCp866Char = 0xFE00;
}  // namespace kb
// NOLINTEND(readability-identifier-naming)

// A key word and the shift bits (ShiftBits of backend.h) held with it.
struct KeyStroke {
    uint16_t code = 0;
    uint8_t shift = 0;
    friend bool operator==(const KeyStroke&, const KeyStroke&) = default;
};

// Scan code of the key that carries a cp866 character: Latin letters, digits and punctuation by
// the US layout, Russian letters by the Latin key they lie on in the standard Russian layout
// (Ё on the key left of 1). 0 for a character no key carries.
uint8_t ScanCodeOfChar(uint8_t cp866Char);

// The key word of a typed cp866 character, with the scan code of its physical key.
inline uint16_t CharKey(uint8_t cp866Char) { return static_cast<uint16_t>(ScanCodeOfChar(cp866Char) << 8 | cp866Char); }

// The key words a typed Unicode character gives: its cp866 character's key, the nearest text's
// characters for a typographic one ("…" as three points), or kb::NoCp866Char.
std::vector<uint16_t> KeysOfTyped(char32_t c);

// Function key n (1-12) with modifiers: F1 3B00h, Shift+F1 5400h, Ctrl+F1 5E00h, Alt+F1 6800h,
// F11 8500h …; Alt wins over Ctrl, Ctrl over Shift, as the BIOS decides.
uint16_t FunctionKey(int n, uint8_t shift);

// The key word of the key carrying a cp866 character pressed with Alt: scan × 100h, the digit
// row as 7800h-8300h, Alt+Space 0200h; nullopt for a character no key carries.
std::optional<uint16_t> AltKey(uint8_t cp866Char);
// The same with Ctrl: the control character of a Latin letter (either case) and of [ \ ] 2 6 -;
// nullopt where the BIOS delivers nothing.
std::optional<uint16_t> CtrlKey(uint8_t latinChar);
// The Latin letter on the key of a Russian letter in the standard layout; the character itself
// for any other.
uint8_t LatinOfKey(uint8_t cp866Char);

// A cursor-pad key (one of kb::Up … kb::Del, kb::Center) with modifiers: the Ctrl forms of the
// BIOS and of the conversion table, Alt+Ins/Del of the table; otherwise the plain word (the
// shift bits tell Shift+arrow apart).
uint16_t PadKey(uint16_t plain, uint8_t shift);

// A key the Linux console sent without its modifiers, with the modifiers held at the time (the
// console tells them): Ctrl+Up, Shift+Ins, Ctrl+F5 … as the BIOS words. Shift+F1 and Shift+F2
// come from the console as F11 and F12.
KeyStroke WithHeldModifiers(KeyStroke key, uint8_t held);

// "F1", "Shift+F1", "Ctrl+F1", "Alt+F1", "Alt+X", "Ctrl+Y", "Enter", "Esc", "Tab", "Shift+Tab",
// "Backspace", "Space", "Up" … "Del", "Ctrl+Left", "Ctrl+PgUp", "Ctrl+Ins", "Shift+Ins",
// "Shift+Up", "Alt+Space", "Ctrl+Enter", "Alt+1", a single printable ASCII character …;
// case of the modifier and key names does not matter. nullopt for a name not known.
std::optional<KeyStroke> KeyByName(std::string_view name);
std::optional<uint16_t> KeyCodeByName(std::string_view name);

}  // namespace term
