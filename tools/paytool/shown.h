// What paytool writes for a text it did not make itself: the names, purposes and labels read
// from a data file, and the file names and words of its command line in its messages.
//
// Such a text may hold any byte. Written as it stands, an ESC or BEL of a payer's name would
// reach the terminal as part of a control sequence (a new window title, a changed palette, a
// cursor moved over the output). So every control byte, 00h-1Fh and 7Fh, leaves paytool as the
// picture the desks' screen font shows for it (ESC as ←, BEL as •, 00h as a blank), in the text
// output and in CSV alike; only the line breaks of a purpose stay line breaks, and the CSV
// writer quotes the field that holds them.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

#include "core/cp866.h"

namespace paytool {

// A cp866 text from a file, in UTF-8, every byte as its screen glyph.
inline std::string ShownText(std::string_view cp866Text) { return core::cp866::GlyphsToUtf8(cp866Text); }

// The same for a text of lines ended by LF (a purpose): the LFs stay.
inline std::string ShownLines(std::string_view cp866Text) {
    std::string out;
    std::size_t from = 0;
    for (;;) {
        std::size_t nl = cp866Text.find('\n', from);
        out += ShownText(cp866Text.substr(from, nl == std::string_view::npos ? nl : nl - from));
        if (nl == std::string_view::npos) return out;
        out.push_back('\n');
        from = nl + 1;
    }
}

// The controls of the direction of text (U+061C, U+200E, U+200F, U+202A-U+202E,
// U+2066-U+2069): written as they stand, a file name with U+202E would show its end reversed
// ("OTCHET", U+202E, "BIM.TXT" reads as "OTCHETTXT.MIB", a .MIB it is not).
inline bool IsBidiControl(char32_t c) {
    return c == 0x061C || c == 0x200E || c == 0x200F || (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

// A UTF-8 text of the command line for a message: its controls (C0, DEL and C1) shown, the
// controls of the text's direction as their code ("[U+202E]"), a byte that is not UTF-8 as "?".
inline std::string ShownArgument(std::string_view utf8) {
    std::string out;
    while (!utf8.empty()) {
        char32_t c = 0;
        std::size_t n = core::cp866::DecodeUtf8(utf8, c);
        if (n == 0 || c == U'\uFFFD') {
            out.push_back('?');
            utf8.remove_prefix(n == 0 ? utf8.size() : n);
            continue;
        }
        if (c < 0x20 || c == 0x7F) core::cp866::AppendUtf8(out, core::cp866::Glyph(static_cast<uint8_t>(c)));
        else if (c >= 0x80 && c < 0xA0) out.push_back('?');
        else if (IsBidiControl(c)) {
            char code[16];
            std::snprintf(code, sizeof code, "[U+%04X]", static_cast<unsigned>(c));
            out += code;
        } else out.append(utf8.substr(0, n));
        utf8.remove_prefix(n);
    }
    return out;
}

}  // namespace paytool
