#include "core/charset.h"

#include <iconv.h>
#include <langinfo.h>

#include <locale.h>

#include <cctype>
#include <cstdlib>
#include <memory>
#include <optional>

#include "core/cp866.h"

namespace core {

namespace charset {
namespace {

std::string Squeezed(std::string_view name) {
    std::string s;
    for (char c : name)
        if (c != '-' && c != '_' && c != ' ') s += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// One character through an open converter: the bytes, or nothing when the set lacks it.
std::optional<std::string> ConvertOne(iconv_t cd, std::string_view in) {
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    char outBuf[16];
    char* inPtr = const_cast<char*>(in.data());
    std::size_t inLeft = in.size();
    char* outPtr = outBuf;
    std::size_t outLeft = sizeof outBuf;
    if (iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) == static_cast<std::size_t>(-1) || inLeft != 0)
        return std::nullopt;
    if (iconv(cd, nullptr, nullptr, &outPtr, &outLeft) == static_cast<std::size_t>(-1)) return std::nullopt;
    return std::string(outBuf, static_cast<std::size_t>(outPtr - outBuf));
}

struct Converter {
    iconv_t cd;
    explicit Converter(const char* to, const char* from) : cd(iconv_open(to, from)) {}
    ~Converter() {
        if (ok()) iconv_close(cd);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;
    bool ok() const { return cd != reinterpret_cast<iconv_t>(-1); }
};

// A single byte that a terminal shows as a character: no control of the set.
bool Printable(const std::optional<std::string>& s) {
    if (!s || s->size() != 1) return false;
    const auto b = static_cast<uint8_t>((*s)[0]);
    return b >= 0x20 && b != 0x7F;
}

std::unique_ptr<SingleByteSet> Build(Kind kind) {
    const char* name = IconvName(kind);
    Converter toSet(name, "UTF-8"), fromSet("UTF-8", name);
    if (!toSet.ok() || !fromSet.ok()) return nullptr;
    auto t = std::make_unique<SingleByteSet>();
    for (int b = 0; b < 256; ++b) {
        const auto cp = static_cast<uint8_t>(b);
        std::string u;
        cp866::AppendUtf8(u, cp866::Glyph(cp));
        const auto g = ConvertOne(toSet.cd, u);
        t->glyph[cp] =
            Printable(g) ? static_cast<uint8_t>((*g)[0]) : static_cast<uint8_t>(AsciiStandIn(cp866::Glyph(cp)));
        const char32_t tc = cp866::TextChar(cp);
        if (tc < 0x80) {
            t->text[cp] = static_cast<uint8_t>(tc);
        } else {
            const auto x = ConvertOne(toSet.cd, u);
            t->text[cp] = Printable(x) ? static_cast<uint8_t>((*x)[0]) : static_cast<uint8_t>(cp866::kNoChar);
        }
    }
    for (int b = 0; b < 256; ++b) {
        const auto byte = static_cast<uint8_t>(b);
        if (byte < 0x80) {
            t->unicode[byte] = byte;
            t->toCp866[byte] = byte;
            continue;
        }
        const char in = static_cast<char>(byte);
        const auto u = ConvertOne(fromSet.cd, std::string_view(&in, 1));
        char32_t c = 0;
        if (u && !u->empty() && cp866::DecodeUtf8(*u, c) != u->size()) c = 0;
        if (c == 0xFFFD || (c >= 0x80 && c < 0xA0)) c = 0;  // C1 controls are not characters here
        t->unicode[byte] = c;
        const int back = c ? cp866::FromUnicode(c) : -1;
        t->toCp866[byte] = back < 0 ? static_cast<uint8_t>(cp866::kNoChar) : static_cast<uint8_t>(back);
    }
    return t;
}

Kind theFileNameSet = Kind::Utf8;

std::string Mapped(std::string_view in, const std::array<uint8_t, 256>& table) {
    std::string out(in.size(), '\0');
    for (std::size_t i = 0; i < in.size(); ++i) out[i] = static_cast<char>(table[static_cast<uint8_t>(in[i])]);
    return out;
}

}  // namespace

Kind KindOf(std::string_view codeset) {
    const std::string s = Squeezed(codeset);
    if (s == "UTF8") return Kind::Utf8;
    if (s == "KOI8R") return Kind::Koi8r;
    if (s == "CP1251" || s == "WINDOWS1251" || s == "MSCP1251") return Kind::Cp1251;
    if (s == "CP866" || s == "IBM866" || s == "866" || s == "CSIBM866") return Kind::Cp866;
    return Kind::Other;
}

std::string LocaleCodeset() {
    // The locale the environment names, whatever the process set for itself.
    if (locale_t l = newlocale(LC_CTYPE_MASK, "", locale_t{})) {
        const char* c = nl_langinfo_l(CODESET, l);
        std::string codeset = c ? c : "";
        freelocale(l);
        return codeset;
    }
    // Named but not installed (ru_RU.UTF-8 on a machine that has only C.UTF-8): the set its
    // name gives, as the terminal is set up for it all the same.
    const char* name = nullptr;
    for (const char* var : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        const char* v = std::getenv(var);
        if (v && *v) {
            name = v;
            break;
        }
    }
    if (!name) return "ANSI_X3.4-1968";
    std::string_view n(name);
    const std::size_t dot = n.find('.');
    if (dot == std::string_view::npos) return "ANSI_X3.4-1968";
    n = n.substr(dot + 1);
    return std::string(n.substr(0, n.find('@')));
}

const char* IconvName(Kind kind) {
    switch (kind) {
        case Kind::Koi8r: return "KOI8-R";
        case Kind::Cp1251: return "CP1251";
        case Kind::Cp866: return "CP866";
        case Kind::Utf8:
        case Kind::Other: break;
    }
    return "UTF-8";
}

// Each set's tables are built the first time that set is asked for, and only that set's: a desk
// on a UTF-8 terminal never opens a converter, so glibc loads none of its iconv modules.
const SingleByteSet* SingleByte(Kind kind) {
    switch (kind) {
        case Kind::Koi8r: {
            static const std::unique_ptr<SingleByteSet> koi8r = Build(Kind::Koi8r);
            return koi8r.get();
        }
        case Kind::Cp1251: {
            static const std::unique_ptr<SingleByteSet> cp1251 = Build(Kind::Cp1251);
            return cp1251.get();
        }
        case Kind::Cp866: {
            static const std::unique_ptr<SingleByteSet> cp866set = Build(Kind::Cp866);
            return cp866set.get();
        }
        case Kind::Utf8:
        case Kind::Other: break;
    }
    return nullptr;
}

char AsciiStandIn(char32_t c) {
    switch (c) {
        case U'\u2500': return '-';
        case U'\u2550': return '=';
        case U'\u2502':
        case U'\u2551': return '|';
        case U'\u2580': return '-';
        case U'\u2584': return '_';
        case U'\u2588':
        case U'\u2592':
        case U'\u2593':
        case U'\u25A0':
        case U'\u25D8':
        case U'\u25D9': return '#';
        case U'\u2591': return ':';
        case U'\u258C':
        case U'\u2590':
        case U'\u2195':
        case U'\u21A8': return '|';
        case U'\u2191':
        case U'\u25B2':
        case U'\u2302': return '^';
        case U'\u2193':
        case U'\u25BC': return 'v';
        case U'\u2192':
        case U'\u25BA': return '>';
        case U'\u2190':
        case U'\u25C4': return '<';
        case U'\u2194': return '-';
        case U'\u25AC': return '=';
        case U'\u2022':
        case U'\u2665':
        case U'\u2666':
        case U'\u2663':
        case U'\u2660':
        case U'\u266A':
        case U'\u266B':
        case U'\u263C':
        case U'\u00A4': return '*';
        case U'\u263A':
        case U'\u263B': return '@';
        case U'\u25CB':
        case U'\u00B0':
        case U'\u2642':
        case U'\u2640': return 'o';
        case U'\u203C': return '!';
        case U'\u00B6': return 'P';
        case U'\u00A7': return 'S';
        case U'\u221F': return 'L';
        case U'\u2219':
        case U'\u00B7': return '.';
        case U'\u221A': return 'V';
        case U'\u2116': return 'N';
        case U'\u00A0':
        case U' ': return ' ';
        case U'\u0401':
        case U'\u0404': return 'E';
        case U'\u0451':
        case U'\u0454': return 'e';
        case U'\u0407': return 'I';
        case U'\u0457': return 'i';
        case U'\u040E': return 'U';
        case U'\u045E': return 'u';
        default: break;
    }
    if (c >= U'\u2500' && c <= U'\u257F') return '+';  // corners, tees and crosses
    if (c >= 0x20 && c < 0x7F) return static_cast<char>(c);
    return cp866::kNoChar;
}

std::string Encode(std::string_view cp866Text, Kind kind) {
    const SingleByteSet* t = SingleByte(kind);
    return t ? Mapped(cp866Text, t->text) : cp866::ToUtf8(cp866Text);
}

std::string Decode(std::string_view bytes, Kind kind) {
    const SingleByteSet* t = SingleByte(kind);
    return t ? Mapped(bytes, t->toCp866) : cp866::FromUtf8(bytes);
}

std::string FromUtf8(std::string_view utf8Text, Kind kind) {
    if (!SingleByte(kind)) return std::string(utf8Text);
    return Encode(cp866::FromUtf8(utf8Text), kind);
}

Kind FileNameSet() { return theFileNameSet; }
void SetFileNameSet(Kind kind) { theFileNameSet = SingleByte(kind) ? kind : Kind::Utf8; }

}  // namespace charset

}  // namespace core
