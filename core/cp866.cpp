#include "core/cp866.h"

#include <algorithm>
#include <utility>

namespace core {

namespace cp866 {
namespace {

// Unicode → cp866 for every non-ASCII character of the table, sorted by code point.
struct ReverseTable {
    std::array<std::pair<char32_t, uint8_t>, 160> entries{};
    std::size_t count = 0;
    ReverseTable() {
        for (int b = 0; b < 256; ++b) {
            char32_t c = kGlyph[b];
            if (c >= 0x80) entries[count++] = {c, static_cast<uint8_t>(b)};
        }
        std::sort(entries.begin(), entries.begin() + count);
    }
    int find(char32_t c) const {
        auto end = entries.begin() + count;
        auto it = std::lower_bound(entries.begin(), end, std::make_pair(c, uint8_t{0}));
        return it != end && it->first == c ? it->second : -1;
    }
};

const ReverseTable& Reverse() {
    static const ReverseTable table;
    return table;
}

// Both directions between the two code pages, built once from their Unicode tables.
struct Windows1251Tables {
    std::array<int16_t, 256> to{};
    std::array<int16_t, 256> from{};
    Windows1251Tables() {
        to.fill(-1);
        from.fill(-1);
        for (int b = 0; b < 0x80; ++b) to[b] = from[b] = static_cast<int16_t>(b);
        for (int w = 0x80; w < 0x100; ++w) {
            const char32_t c = kWindows1251High[w - 0x80];
            if (c == 0) continue;
            for (int b = 0x80; b < 0x100; ++b) {
                if (TextChar(static_cast<uint8_t>(b)) != c) continue;
                to[b] = static_cast<int16_t>(w);
                from[w] = static_cast<int16_t>(b);
            }
        }
    }
};

const Windows1251Tables& Windows1251() {
    static const Windows1251Tables tables;
    return tables;
}

}  // namespace

int ToWindows1251(uint8_t b) { return Windows1251().to[b]; }
int FromWindows1251(uint8_t b) { return Windows1251().from[b]; }

void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

std::size_t DecodeUtf8(std::string_view s, char32_t& c) {
    if (s.empty()) return 0;
    auto u = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    unsigned char b = u(0);
    if (b < 0x80) {
        c = b;
        return 1;
    }
    std::size_t len = (b & 0xE0) == 0xC0 ? 2 : (b & 0xF0) == 0xE0 ? 3 : (b & 0xF8) == 0xF0 ? 4 : 0;
    if (len == 0) {
        c = 0xFFFD;
        return 1;
    }
    char32_t v = b & (0x7F >> len);
    for (std::size_t k = 1; k < len; ++k) {
        if (k >= s.size()) return 0;
        if ((u(k) & 0xC0) != 0x80) {
            c = 0xFFFD;
            return 1;
        }
        v = (v << 6) | (u(k) & 0x3F);
    }
    // Overlong forms and surrogates are malformed.
    static constexpr char32_t kMin[5] = {0, 0, 0x80, 0x800, 0x10000};
    if (v < kMin[len] || (v >= 0xD800 && v <= 0xDFFF) || v > 0x10FFFF) {
        c = 0xFFFD;
        return 1;
    }
    c = v;
    return len;
}

std::string ToUtf8(std::string_view text) {
    std::string out;
    out.reserve(text.size() * 2);
    for (unsigned char b : text) AppendUtf8(out, TextChar(b));
    return out;
}

std::string GlyphsToUtf8(std::string_view text) {
    std::string out;
    out.reserve(text.size() * 2);
    for (unsigned char b : text) AppendUtf8(out, kGlyph[b]);
    return out;
}

std::string FromUtf8(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    while (!text.empty()) {
        char32_t c = 0;
        std::size_t n = DecodeUtf8(text, c);
        if (n == 0) {  // incomplete sequence at the end
            out += kNoChar;
            break;
        }
        text.remove_prefix(n);
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else {
            int b = Reverse().find(c);
            out += b < 0 ? kNoChar : static_cast<char>(b);
        }
    }
    return out;
}

}  // namespace cp866

std::string_view cp866::NearestText(char32_t c) {
    switch (c) {
        case U'\u00AB':
        case U'\u00BB':
        case U'\u201C':
        case U'\u201D':
        case U'\u201E':
        case U'\u201F':
        case U'\u2033':
        case U'\u2039':
        case U'\u203A': return "\"";
        case U'\u2018':
        case U'\u2019':
        case U'\u201A':
        case U'\u201B':
        case U'\u2032': return "'";
        case U'\u2010':
        case U'\u2011':
        case U'\u2012':
        case U'\u2013':
        case U'\u2014':
        case U'\u2015':
        case U'\u2212': return "-";
        case U'\u2026': return "...";
        case U'\u00A0':
        case U'\u2007':
        case U'\u2009':
        case U'\u200A':
        case U'\u202F': return " ";
        default: return {};
    }
}

}  // namespace core
