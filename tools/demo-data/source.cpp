#include "tools/demo-data/source.h"

#include <fstream>
#include <sstream>

#include "core/cp866.h"

namespace demo {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\r'; }

std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
    return s;
}

std::string PackBlanks(std::string_view s) {
    std::string out;
    bool gap = false;
    for (char c : s) {
        if (IsBlank(c)) {
            gap = true;
            continue;
        }
        if (gap && !out.empty()) out += ' ';
        gap = false;
        out += c;
    }
    return out;
}

// UTF-8 to cp866, refusing what cp866 cannot hold instead of turning it into "?".
bool ToCp866(std::string_view utf8, std::string& out, std::string& bad) {
    out.clear();
    while (!utf8.empty()) {
        char32_t c = 0;
        std::size_t used = core::cp866::DecodeUtf8(utf8, c);
        if (used == 0 || c == U'\uFFFD') {
            bad = "неверная последовательность UTF-8";
            return false;
        }
        int b = core::cp866::FromUnicode(c);
        if (b < 0 || (b < 0x20 && c != U'\t')) {
            std::string ch;
            core::cp866::AppendUtf8(ch, c);
            bad = "знака \"" + ch + "\" нет в кодовой странице 866";
            return false;
        }
        // A tab is a blank like any other: no text of the desks holds one.
        out += c == U'\t' ? ' ' : static_cast<char>(b);
        utf8.remove_prefix(used);
    }
    return true;
}

}  // namespace

std::string SourceError::text() const {
    std::ostringstream s;
    s << file;
    if (line > 0) s << ':' << line;
    s << ": " << message;
    return s.str();
}

bool ReadSource(const std::string& path, std::vector<SourceLine>& lines, SourceError& error) {
    error = {path, 0, {}};
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error.message = "не могу открыть файл";
        return false;
    }
    lines.clear();
    std::string raw;
    int number = 0;
    while (std::getline(in, raw)) {
        ++number;
        if (!raw.empty() && raw.back() == '\r') raw.pop_back();
        std::string text;
        std::string bad;
        if (!ToCp866(raw, text, bad)) {
            error.line = number;
            error.message = bad;
            return false;
        }
        std::string_view rest = text;
        if (auto hash = rest.find('#'); hash != std::string_view::npos) rest = rest.substr(0, hash);
        rest = Trim(rest);
        if (rest.empty()) continue;
        SourceLine line;
        line.number = number;
        if (auto eq = rest.find('='); eq != std::string_view::npos) {
            line.key = PackBlanks(rest.substr(0, eq));
            line.value = std::string(Trim(rest.substr(eq + 1)));
            if (line.key.empty()) {
                error.line = number;
                error.message = "строка без ключа перед \"=\"";
                return false;
            }
        } else {
            line.key = PackBlanks(rest);
            line.section = true;
        }
        lines.push_back(std::move(line));
    }
    if (in.bad()) {
        error.message = "ошибка чтения файла";
        return false;
    }
    return true;
}

std::optional<long double> ParseNumber(std::string_view text) {
    std::size_t i = 0;
    if (i < text.size() && text[i] == '-') ++i;
    std::size_t digits = 0, fraction = 0;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i, ++digits;
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i, ++fraction;
        if (fraction == 0) return std::nullopt;
    }
    if (digits == 0 || i != text.size()) return std::nullopt;
    core::RealConversion r = core::ValReal(text);
    if (r.code != 0) return std::nullopt;
    return r.value;
}

std::optional<core::Real6> ParseReal(std::string_view text) {
    auto v = ParseNumber(text);
    if (!v) return std::nullopt;
    return core::Real6::from(*v);
}

std::optional<long long> ParseWhole(std::string_view text) {
    std::size_t i = text.empty() || text[0] != '-' ? 0 : 1;
    if (i == text.size() || text.size() - i > 18) return std::nullopt;
    long long v = 0;
    for (std::size_t k = i; k < text.size(); ++k) {
        if (text[k] < '0' || text[k] > '9') return std::nullopt;
        v = v * 10 + (text[k] - '0');
    }
    return i == 1 ? -v : v;
}

std::optional<core::PackedDate> ParseDate(std::string_view text) {
    if (text.size() != 10 || text[2] != '.' || text[5] != '.') return std::nullopt;
    auto d = ParseWhole(text.substr(0, 2));
    auto m = ParseWhole(text.substr(3, 2));
    auto y = ParseWhole(text.substr(6, 4));
    if (!d || !m || !y || *m < 1 || *m > 12 || *y < 1900 || *d < 1) return std::nullopt;
    if (*d > core::DaysInMonth(static_cast<int>(*m - 1), static_cast<int>(*y))) return std::nullopt;
    core::PackedDate date;
    date.day = static_cast<uint8_t>(*d - 1);
    date.month = static_cast<uint8_t>(*m - 1);
    date.year = static_cast<uint16_t>(*y);
    return date;
}

std::optional<bool> ParseYesNo(std::string_view text) {
    if (text == "да"_cp) return true;
    if (text == "нет"_cp) return false;
    return std::nullopt;
}

std::vector<std::string_view> SplitWords(std::string_view text) {
    std::vector<std::string_view> words;
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && IsBlank(text[i])) ++i;
        std::size_t start = i;
        while (i < text.size() && !IsBlank(text[i])) ++i;
        if (i > start) words.push_back(text.substr(start, i - start));
    }
    return words;
}

std::string Shown(std::string_view cp866Text) { return core::cp866::ToUtf8(cp866Text); }

}  // namespace demo
