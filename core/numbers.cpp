// Text to number with an error position, and number to fixed-notation text.
#include "core/real6.h"

#include <locale.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace core {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

int HexDigit(char c) {
    if (IsDigit(c)) return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

size_t SkipBlanks(std::string_view t) {
    size_t i = 0;
    while (i < t.size() && (t[i] == ' ' || t[i] == '\t')) ++i;
    return i;
}

// 1-based position of index i in the text.
int Position(size_t i) { return static_cast<int>(i) + 1; }

// Strings of digits typed by the user are parsed in the "C" conventions whatever locale
// the process runs in (a Russian LC_NUMERIC would want a comma).
locale_t CLocale() {
    static locale_t loc = newlocale(LC_ALL_MASK, "C", locale_t{});
    return loc;
}

bool Overflows(const std::string& text) { return std::isinf(strtold_l(text.c_str(), nullptr, CLocale())); }

}  // namespace

IntConversion ValInt(std::string_view text) {
    if (text.empty()) return {0, 1};
    size_t i = SkipBlanks(text);
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    bool hex = i < text.size() && text[i] == '$';
    if (hex) ++i;
    const int base = hex ? 16 : 10;
    // The magnitude may reach 2^31 for a negative value.
    const int64_t limit = negative ? int64_t{1} << 31 : (int64_t{1} << 31) - 1;
    int64_t magnitude = 0;
    size_t first = i;
    for (; i < text.size(); ++i) {
        int d = hex ? HexDigit(text[i]) : (IsDigit(text[i]) ? text[i] - '0' : -1);
        if (d < 0) break;
        magnitude = magnitude * base + d;
        if (magnitude > limit) return {0, Position(i)};
    }
    if (i == first || i < text.size()) return {0, Position(i)};
    return {static_cast<int32_t>(negative ? -magnitude : magnitude), 0};
}

RealConversion ValReal(std::string_view text) {
    if (text.empty()) return {0, 1};
    const size_t start = SkipBlanks(text);
    size_t i = start;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    size_t digits = 0;
    for (; i < text.size() && IsDigit(text[i]); ++i) ++digits;
    if (i < text.size() && text[i] == '.') {
        ++i;
        for (; i < text.size() && IsDigit(text[i]); ++i) ++digits;
    }
    if (digits == 0) return {0, Position(i)};
    if (i < text.size() && (text[i] == 'E' || text[i] == 'e')) {
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
        size_t exponentStart = i;
        for (; i < text.size() && IsDigit(text[i]); ++i) {
        }
        if (i == exponentStart) return {0, Position(i)};
    }
    if (i < text.size()) return {0, Position(i)};

    std::string number(text.substr(start));
    long double value = strtold_l(number.c_str(), nullptr, CLocale());
    if (std::isinf(value)) {
        // Beyond the extended range: blame the first digit whose reading overflows, as for
        // integers. Some prefix overflows, the whole text at the latest.
        for (size_t k = 1; k <= number.size(); ++k) {
            if (IsDigit(number[k - 1]) && Overflows(number.substr(0, k))) return {0, Position(start + k - 1)};
        }
        return {0, Position(text.size() - 1)};
    }
    if (value == 0) value = 0;  // "-0" is plain zero
    return {value, 0};
}

namespace {

// Widths beyond a short string's length would only be padding; decimals beyond this are
// zeros anyway once the value is taken to 12 significant digits, except for values so small
// that no desk shows them.
constexpr int kMaxWidth = 255;
constexpr int kMaxDecimals = 64;

std::string PadLeft(std::string s, int width) {
    width = std::clamp(width, 0, kMaxWidth);
    if (static_cast<int>(s.size()) < width) s.insert(0, width - s.size(), ' ');
    return s;
}

// A non-negative decimal number held exactly: digits[0, intDigits) are the integer part.
struct Decimal {
    std::string digits;
    int intDigits = 0;

    // Keeps `keep` digits (counted from the front) and rounds the rest half away from zero.
    void roundAt(int keep) {
        digits.insert(digits.begin(), '0');  // room for a carry out of the top digit
        ++intDigits;
        ++keep;
        if (keep >= static_cast<int>(digits.size())) {
            digits.append(keep - digits.size(), '0');
            return;
        }
        bool up = digits[keep] >= '5';
        digits.resize(keep);
        for (int k = keep - 1; up && k >= 0; --k) {
            up = digits[k] == '9';
            digits[k] = up ? '0' : static_cast<char>(digits[k] + 1);
        }
    }
};

// The exact decimal expansion of a finite |v|. An extended real is M × 2^(e - 64) with a
// 64-bit M, so 64 - e fraction digits hold it exactly.
Decimal ExactDecimal(long double magnitude) {
    int e = 0;
    std::frexp(magnitude, &e);
    int fractionDigits = std::max(0, 64 - e);
    int n = std::snprintf(nullptr, 0, "%.*Lf", fractionDigits, magnitude);
    if (n <= 0) return {};
    std::string buf(static_cast<size_t>(n), '\0');  // holds n characters and the NUL
    std::snprintf(buf.data(), buf.size() + 1, "%.*Lf", fractionDigits, magnitude);
    // Digits only: the decimal point printf writes follows the process locale.
    Decimal d;
    bool inFraction = false;
    for (int k = 0; k < n; ++k) {
        if (IsDigit(buf[k])) {
            d.digits.push_back(buf[k]);
            if (!inFraction) ++d.intDigits;
        } else {
            inFraction = true;
        }
    }
    return d;
}

}  // namespace

std::string FormatFixed(long double v, int width, int decimals) {
    if (std::isnan(v)) return PadLeft("NAN", width);
    if (std::isinf(v)) return PadLeft(v < 0 ? "-INF" : "INF", width);
    decimals = std::clamp(decimals, 0, kMaxDecimals);

    Decimal d = ExactDecimal(std::fabs(v));
    size_t firstSignificant = d.digits.find_first_not_of('0');
    if (firstSignificant != std::string::npos) d.roundAt(static_cast<int>(firstSignificant) + 12);
    d.roundAt(d.intDigits + decimals);

    std::string intPart = d.digits.substr(0, d.intDigits);
    intPart.erase(0, std::min(intPart.find_first_not_of('0'), intPart.size() - 1));
    std::string out;
    if (std::signbit(v) && d.digits.find_first_not_of('0') != std::string::npos) out = "-";
    out += intPart;
    if (decimals > 0) {
        out += '.';
        out += d.digits.substr(d.intDigits, decimals);
    }
    return PadLeft(std::move(out), width);
}

std::string FormatFigure(long double v, int width, int decimals) {
    std::string text = FormatFixed(v, width, decimals);
    if (width <= 0 || static_cast<int>(text.size()) <= width) return text;
    if (decimals > 0) {
        text = FormatFixed(v, width, 0);
        if (static_cast<int>(text.size()) <= width) return text;
    }
    return std::string(static_cast<std::size_t>(width), '#');
}

namespace {

// The text of a decimal taken to `keep` significant digits: no sign, trailing zeros of the
// fraction dropped.
std::string SignificantText(Decimal d, std::size_t firstSignificant, int keep) {
    d.roundAt(static_cast<int>(firstSignificant) + keep);
    // Rounded short of the point: the integer part's places are zeros.
    if (static_cast<int>(d.digits.size()) < d.intDigits) d.digits.resize(static_cast<std::size_t>(d.intDigits), '0');
    std::string intPart = d.digits.substr(0, static_cast<std::size_t>(d.intDigits));
    intPart.erase(0, std::min(intPart.find_first_not_of('0'), intPart.size() - 1));
    std::string fraction = d.digits.substr(static_cast<std::size_t>(d.intDigits));
    fraction.erase(fraction.find_last_not_of('0') + 1);
    return fraction.empty() ? intPart : intPart + "." + fraction;
}

}  // namespace

namespace {

std::string WithDecimals(std::string text, int minDecimals) {
    if (minDecimals <= 0) return text;
    std::size_t point = text.find('.');
    if (point == std::string::npos) {
        point = text.size();
        text += '.';
    }
    const std::size_t have = text.size() - point - 1;
    if (have < static_cast<std::size_t>(minDecimals)) text.append(static_cast<std::size_t>(minDecimals) - have, '0');
    return text;
}

std::string ShortestStored(const Real6& r) {
    if (r.isZero()) return "0";
    const long double v = r.value();
    const Decimal d = ExactDecimal(std::fabs(v));
    const std::size_t first = d.digits.find_first_not_of('0');
    const std::string sign = std::signbit(v) ? "-" : "";
    // 40 bits want at most 13 significant digits; the exact expansion ends the search anyway.
    const int most = static_cast<int>(d.digits.size() - first);
    for (int keep = 1; keep < most; ++keep) {
        std::string text = sign + SignificantText(d, first, keep);
        const RealConversion back = ValReal(text);
        const auto stored = Real6::from(back.value);
        if (back.code == 0 && stored && stored->bytes() == r.bytes()) return text;
    }
    return sign + SignificantText(d, first, most);
}

}  // namespace

std::string FormatStored(const Real6& r, int minDecimals) {
    return WithDecimals(ShortestStored(r), std::clamp(minDecimals, 0, kMaxDecimals));
}

std::string FormatSignificant(const Real6& r, int minDecimals) {
    std::string text = "0";
    if (!r.isZero()) {
        const long double v = r.value();
        const Decimal d = ExactDecimal(std::fabs(v));
        text = (std::signbit(v) ? "-" : "") + SignificantText(d, d.digits.find_first_not_of('0'), 12);
    }
    return WithDecimals(std::move(text), std::clamp(minDecimals, 0, kMaxDecimals));
}

std::string FormatInt(long long v, int width) { return PadLeft(std::to_string(v), width); }

}  // namespace core
