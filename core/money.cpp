#include "core/money.h"

#include <charconv>
#include <cmath>

namespace core {

namespace {

// The common case, 1 to 10^10 som, without the decimal expansion FormatFixed makes (a list of
// 10 000 orders totals in every redraw): |v| is m × 2^-s exactly, so both roundings of
// FormatFixed, to 12 significant digits and then to the tyiyn, each half away from zero, are
// done on that integer. A test holds it to FormatFixed.
std::optional<int64_t> FastTyiyn(long double v) {
    const long double a = std::fabs(v);
    if (!(a >= 1.0L && a < 1e10L)) return std::nullopt;
    int e = 0;
    const long double fraction = std::frexp(a, &e);  // a = fraction × 2^e, e from 1 to 34
    const auto m = static_cast<unsigned __int128>(static_cast<uint64_t>(std::ldexp(fraction, 64)));
    const int s = 64 - e;
    const auto whole = static_cast<uint64_t>(m >> s);
    int digits = 1;
    for (uint64_t w = whole; w >= 10; w /= 10) ++digits;
    const int decimals = 12 - digits;  // 2 to 11
    unsigned __int128 scale = 1;
    for (int i = 0; i < decimals; ++i) scale *= 10;
    unsigned __int128 q = (m * scale + (static_cast<unsigned __int128>(1) << (s - 1))) >> s;
    if (decimals > 2) {
        unsigned __int128 down = 1;
        for (int i = 2; i < decimals; ++i) down *= 10;
        q = (q + down / 2) / down;
    }
    const auto t = static_cast<int64_t>(q);
    return v < 0 ? -t : t;
}

}  // namespace

std::optional<int64_t> AmountTyiyn(long double v) {
    if (const std::optional<int64_t> t = FastTyiyn(v)) return t;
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

}  // namespace core
