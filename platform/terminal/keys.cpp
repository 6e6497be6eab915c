#include "platform/terminal/keys.h"

#include <array>
#include <cctype>
#include <string>

#include "core/cp866.h"
#include "core/cyrillic.h"
#include "platform/terminal/backend.h"

namespace term {
namespace {

// Scan codes of the printable ASCII characters, 20h-7Eh, US layout.
constexpr std::array<uint8_t, 95> kAsciiScan = {
    0x39, 0x02, 0x28, 0x04, 0x05, 0x06, 0x08, 0x28, 0x0A, 0x0B, 0x09, 0x0D, 0x33, 0x0C, 0x34, 0x35,  // ' '../
    0x0B, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A, 0x27, 0x27, 0x33, 0x0D, 0x34, 0x35,  // 0..?
    0x03, 0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32, 0x31, 0x18,  // @..O
    0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C, 0x1A, 0x2B, 0x1B, 0x07, 0x0C,  // P.._
    0x29, 0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32, 0x31, 0x18,  // `..o
    0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C, 0x1A, 0x2B, 0x1B, 0x29,        // p..~
};

bool EqualsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

struct PadName {
    std::string_view name;
    uint16_t code;
};
constexpr std::array<PadName, 13> kPadNames = {{
    {"Up", kb::Up},
    {"Down", kb::Down},
    {"Left", kb::Left},
    {"Right", kb::Right},
    {"Home", kb::Home},
    {"End", kb::End},
    {"PgUp", kb::PgUp},
    {"PgDn", kb::PgDn},
    {"Ins", kb::Ins},
    {"Del", kb::Del},
    {"Insert", kb::Ins},
    {"Delete", kb::Del},
    {"Center", kb::Center},
}};

}  // namespace

uint8_t LatinOfKey(uint8_t c) {
    int index = -1;
    if (c >= 0x80 && c <= 0x9F) index = c - 0x80;
    else if (c >= 0xA0 && c <= 0xAF) index = c - 0xA0;
    else if (c >= 0xE0 && c <= 0xEF) index = c - 0xE0 + 16;
    if (index >= 0 && static_cast<std::size_t>(index) < core::kStandardLayout.size())
        return static_cast<uint8_t>(core::kStandardLayout[index]);
    return c;
}

uint8_t ScanCodeOfChar(uint8_t c) {
    if (c >= 0x20 && c < 0x7F) return kAsciiScan[c - 0x20];
    switch (c) {
        case 0x08: return 0x0E;
        case 0x09: return 0x0F;
        case 0x0D:
        case 0x0A: return 0x1C;
        case 0x1B: return 0x01;
        case 0x7F: return 0x0E;
        case 0xF0:
        case 0xF1: return 0x29;  // Ё, ё
        default: break;
    }
    if (c >= 0x01 && c <= 0x1A) return kAsciiScan['a' + c - 1 - 0x20];
    uint8_t latin = LatinOfKey(c);
    return latin != c ? ScanCodeOfChar(latin) : 0;
}

uint16_t FunctionKey(int n, uint8_t shift) {
    if (n < 1 || n > 12) return 0;
    int scan;
    if (n <= 10) {
        int base = (shift & kAltShift)                    ? 0x68
                   : (shift & kCtrlShift)                 ? 0x5E
                   : (shift & (kLeftShift | kRightShift)) ? 0x54
                                                          : 0x3B;
        scan = base + n - 1;
    } else {
        int base = (shift & kAltShift)                    ? 0x8B
                   : (shift & kCtrlShift)                 ? 0x89
                   : (shift & (kLeftShift | kRightShift)) ? 0x87
                                                          : 0x85;
        scan = base + n - 11;
    }
    return static_cast<uint16_t>(scan << 8);
}

std::optional<uint16_t> AltKey(uint8_t c) {
    if (c < 0x20 || c == 0x7F) return std::nullopt;
    uint8_t scan = ScanCodeOfChar(c);
    if (scan >= 0x02 && scan <= 0x0D) return static_cast<uint16_t>((0x76 + scan) << 8);  // Alt+1 … Alt+=
    if (scan == 0x39) return kb::AltSpace;
    if (scan == 0) return std::nullopt;
    return static_cast<uint16_t>(scan << 8);
}

std::optional<uint16_t> CtrlKey(uint8_t c) {
    if (c >= 'a' && c <= 'z') c = static_cast<uint8_t>(c - 'a' + 'A');
    if (c >= 'A' && c <= 'Z') return static_cast<uint16_t>(ScanCodeOfChar(c) << 8 | (c & 0x1F));
    switch (c) {
        case '[': return 0x1A1B;
        case '\\': return 0x2B1C;
        case ']': return 0x1B1D;
        case '2':
        case '@': return 0x0300;
        case '6':
        case '^': return 0x071E;
        case '-':
        case '_': return 0x0C1F;
        default: return std::nullopt;
    }
}

uint16_t PadKey(uint16_t plain, uint8_t shift) {
    const bool ctrl = shift & kCtrlShift, alt = shift & kAltShift;
    const bool sh = shift & (kLeftShift | kRightShift);
    switch (plain) {
        case kb::Ins: return ctrl ? kb::CtrlIns : sh ? kb::ShiftIns : alt ? kb::AltIns : plain;
        case kb::Del: return ctrl ? kb::CtrlDel : sh ? kb::ShiftDel : alt ? kb::AltDel : plain;
        default: break;
    }
    if (!ctrl) return plain;
    switch (plain) {
        case kb::Up: return kb::CtrlUp;
        case kb::Down: return kb::CtrlDown;
        case kb::Left: return kb::CtrlLeft;
        case kb::Right: return kb::CtrlRight;
        case kb::Home: return kb::CtrlHome;
        case kb::End: return kb::CtrlEnd;
        case kb::PgUp: return kb::CtrlPgUp;
        case kb::PgDn: return kb::CtrlPgDn;
        case kb::Center: return kb::CtrlCenter;
        default: return plain;
    }
}

KeyStroke WithHeldModifiers(KeyStroke key, uint8_t held) {
    if (key.shift != 0 || held == 0) return key;
    const bool sh = held & (kLeftShift | kRightShift);
    const uint8_t scan = static_cast<uint8_t>(key.code >> 8);
    if ((key.code & 0xFF) == 0) {
        for (const auto& p : kPadNames)
            if (p.code == key.code) return {PadKey(key.code, held), held};
        int n = scan >= 0x3B && scan <= 0x44 ? scan - 0x3B + 1 : scan == 0x85 ? 11 : scan == 0x86 ? 12 : 0;
        if (n > 10 && sh) n -= 10;
        if (n) return {FunctionKey(n, held), held};
    }
    if (key.code == kb::Enter && (held & kCtrlShift)) return {kb::CtrlEnter, held};
    if (key.code == kb::Tab && sh) return {kb::ShiftTab, held};
    if (key.code == kb::Backspace && (held & kCtrlShift)) return {kb::CtrlBackspace, held};
    return {key.code, held};
}

std::optional<KeyStroke> KeyByName(std::string_view name) {
    uint8_t shift = 0;
    // Modifier prefixes; a lone "+" key stays a key.
    for (;;) {
        auto plus = name.find('+');
        if (plus == std::string_view::npos || plus == 0 || plus + 1 >= name.size()) break;
        std::string_view mod = name.substr(0, plus);
        if (EqualsNoCase(mod, "Shift")) shift |= kLeftShift;
        else if (EqualsNoCase(mod, "Ctrl")) shift |= kCtrlShift;
        else if (EqualsNoCase(mod, "Alt")) shift |= kAltShift;
        else return std::nullopt;
        name.remove_prefix(plus + 1);
    }
    const bool ctrl = shift & kCtrlShift, alt = shift & kAltShift, sh = shift & kLeftShift;
    if (name.size() >= 2 && (name[0] == 'F' || name[0] == 'f')) {
        int n = 0;
        bool digits = true;
        for (char ch : name.substr(1)) {
            if (ch < '0' || ch > '9') {
                digits = false;
                break;
            }
            n = n * 10 + (ch - '0');
        }
        if (digits && n >= 1 && n <= 12) return KeyStroke{FunctionKey(n, shift), shift};
    }
    for (const auto& p : kPadNames)
        if (EqualsNoCase(name, p.name)) return KeyStroke{PadKey(p.code, shift), shift};
    if (EqualsNoCase(name, "Enter")) return KeyStroke{alt ? kb::AltEnter : ctrl ? kb::CtrlEnter : kb::Enter, shift};
    if (EqualsNoCase(name, "Esc")) return KeyStroke{alt ? kb::AltEsc : kb::Esc, shift};
    if (EqualsNoCase(name, "Tab")) return KeyStroke{sh && !ctrl && !alt ? kb::ShiftTab : kb::Tab, shift};
    if (EqualsNoCase(name, "Backspace"))
        return KeyStroke{alt ? kb::AltBackspace : ctrl ? kb::CtrlBackspace : kb::Backspace, shift};
    if (EqualsNoCase(name, "Space")) return KeyStroke{alt ? kb::AltSpace : kb::Space, shift};
    // One character: printable ASCII, or a UTF-8 character with a cp866 form (Russian letters).
    uint8_t c = 0;
    if (name.size() == 1 && name[0] > 0x20 && name[0] < 0x7F) {
        c = static_cast<uint8_t>(name[0]);
    } else if (!name.empty() && static_cast<uint8_t>(name[0]) >= 0x80) {
        char32_t u;
        int b = -1;
        if (core::cp866::DecodeUtf8(name, u) == name.size()) b = core::cp866::FromUnicode(u);
        if (b >= 0x80) c = static_cast<uint8_t>(b);
    }
    if (c) {
        if (alt) {
            if (auto k = AltKey(c)) return KeyStroke{*k, shift};
            return std::nullopt;
        }
        if (ctrl) {
            if (auto k = CtrlKey(LatinOfKey(c))) return KeyStroke{*k, shift};
            return std::nullopt;
        }
        if (sh) c = core::UpCaseRus(c);
        if (sh && c >= 'a' && c <= 'z') c = static_cast<uint8_t>(c - 'a' + 'A');
        return KeyStroke{CharKey(c), shift};
    }
    return std::nullopt;
}

std::optional<uint16_t> KeyCodeByName(std::string_view name) {
    if (auto k = KeyByName(name)) return k->code;
    return std::nullopt;
}

std::vector<uint16_t> KeysOfTyped(char32_t c) {
    std::vector<uint16_t> keys;
    if (const std::string_view near = core::cp866::NearestText(c); !near.empty()) {
        for (char ch : near) keys.push_back(CharKey(static_cast<uint8_t>(ch)));
        return keys;
    }
    const int b = core::cp866::FromUnicode(c);
    keys.push_back(b < 0 ? kb::NoCp866Char : CharKey(static_cast<uint8_t>(b)));
    return keys;
}

}  // namespace term
