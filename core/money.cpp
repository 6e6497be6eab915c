#include "core/money.h"

#include <charconv>
#include <cmath>

std::optional<int64_t> AmountTyiyn(long double v) {
    if (!std::isfinite(v) || std::fabs(v) >= 9e16L) return std::nullopt;
    // The figure FormatFixed gives is the one the user sees: read its digits back.
    const std::string s = FormatFixed(v, 0, 2);
    int64_t t = 0;
    bool negative = false;
    for (char c : s) {
        if (c == '-') negative = true;
        else if (c >= '0' && c <= '9') t = t * 10 + (c - '0');
    }
    return negative ? -t : t;
}

Real6 TyiynAmount(int64_t t) { return Real6::saturate(static_cast<long double>(t) / 100.0L); }

std::string TyiynFigure(int64_t t, char point) {
    const bool negative = t < 0;
    const uint64_t m = negative ? 0 - static_cast<uint64_t>(t) : static_cast<uint64_t>(t);
    std::string s = std::to_string(m / 100);
    s += point;
    const auto cents = static_cast<unsigned>(m % 100);
    s += static_cast<char>('0' + cents / 10);
    s += static_cast<char>('0' + cents % 10);
    return negative ? "-" + s : s;
}
