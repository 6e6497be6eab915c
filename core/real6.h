// The 6-byte real of the data files, and the number conversions the desks were written against.
//
// Layout, 6 bytes little-endian: byte 0 the exponent biased by 129 (0 means the value 0,
// whatever the other bytes hold); bytes 1-5 the 39-bit fraction, low byte first, under a hidden
// leading 1; bit 7 of byte 5 the sign. Value = (-1)^s × 1.f × 2^(e - 129).
// 1.0 is 81 00 00 00 00 00; 0.1 is 7D CD CC CC CC 4C.
//
// Arithmetic is done in long double (80-bit extended on x86-64); a value becomes a Real6 only
// where it is stored: rounded to nearest, ties to even; too small stores as 0; too large is an
// overflow that the caller must report.
#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

namespace core {

namespace real6_detail {
inline constexpr int kBias = 129;
inline constexpr int kFractionBits = 39;
inline constexpr uint64_t kHidden = uint64_t{1} << kFractionBits;
inline constexpr uint64_t kFractionMask = kHidden - 1;
}  // namespace real6_detail

class Real6 {
public:
    constexpr Real6() = default;

    // Exact: every Real6 is a long double.
    inline long double value() const;
    operator long double() const { return value(); }

    // Rounds to the nearest Real6 (ties to even). nullopt when the magnitude is beyond the
    // largest Real6, or the value is not a number.
    static std::optional<Real6> from(long double v) {
        Real6 r;
        if (tryFrom(v, r)) return r;
        return std::nullopt;
    }
    // The same, into `out`: false (out unchanged) for a value beyond the largest Real6 or not
    // a number.
    static inline bool tryFrom(long double v, Real6& out);
    // The same, and the value the image holds (what `out.value()` gives) without reading the
    // image back: for the computation, which stores a figure and goes on with the stored value.
    static inline bool tryFrom(long double v, Real6& out, long double& storedValue);
    // For values known to fit (constants, results of bounded arithmetic): an overflow stores
    // the largest Real6 of that sign rather than garbage. Prefer `from` where the user can
    // bring the value.
    static Real6 saturate(long double v);

    static Real6 fromBytes(const uint8_t* p) {
        Real6 r;
        std::memcpy(r.b_.data(), p, 6);
        return r;
    }
    void toBytes(uint8_t* p) const { std::memcpy(p, b_.data(), 6); }
    const std::array<uint8_t, 6>& bytes() const { return b_; }

    bool isZero() const { return b_[0] == 0; }
    friend bool operator==(const Real6& a, const Real6& b) { return a.value() == b.value(); }

private:
    // Exact rounding of the extended real's own bits, for the values a double cannot round.
    static bool tryFromExtended(long double v, Real6& out);

    std::array<uint8_t, 6> b_{};
};

// The two conversions run for every field of every employee a database opens with, so they are
// here to be inlined, and they touch the image only as the 4 bytes at offset 0 and the 2 at
// offset 4: tryFrom stores it in those two pieces, and a load that straddled them (bytes 1-4, say)
// would wait for both stores to retire instead of taking its value from the first.
inline long double Real6::value() const {
    using namespace real6_detail;
    uint32_t low;
    uint16_t high;
    std::memcpy(&low, b_.data(), 4);
    std::memcpy(&high, b_.data() + 4, 2);
    const uint32_t exponent = low & 0xFF;
    if (exponent == 0) return 0.0L;
    const uint64_t fraction = (low >> 8) | (static_cast<uint64_t>(high & 0x7FFF) << 24);
    // Every Real6 is a double: its 39 fraction bits in the double's place, its exponent
    // rebiased, its sign. Built in the integer unit, it reaches the floating-point unit with one
    // load and no multiplication.
    const uint64_t bits = (static_cast<uint64_t>(high & 0x8000) << 48) |
                          (static_cast<uint64_t>(exponent - kBias + 1023) << 52) | (fraction << (52 - kFractionBits));
    return static_cast<long double>(std::bit_cast<double>(bits));
}

// Most values go through a double first: an extended real comes out of the floating-point unit
// as a double without the stall that taking its own 10 bytes apart costs, and its 53 bits hold
// the 40 a Real6 keeps. Rounding twice gives another result than rounding once only when the
// double lands exactly halfway between two Real6 values (a double cannot jump over that point,
// it can only land on it); those values, and exact halves, take the exact path.
inline bool Real6::tryFrom(long double v, Real6& out, long double& storedValue) {
    using namespace real6_detail;
    static_assert(std::endian::native == std::endian::little, "the image is built as a little-endian word");
    const double d = static_cast<double>(v);
    const uint64_t bits = std::bit_cast<uint64_t>(d);
    const int biased = static_cast<int>((bits >> 52) & 0x7FF);
    // Beyond the double's range is far beyond a Real6's, and so is a NaN; below it, far below.
    if (biased == 0x7FF) return false;
    if (biased == 0) {
        out = Real6{};
        storedValue = 0;
        return true;
    }
    constexpr int kDropped = 52 - kFractionBits;  // double fraction bits a Real6 does not keep
    constexpr uint64_t kRestMask = (uint64_t{1} << kDropped) - 1;
    constexpr uint64_t kHalf = uint64_t{1} << (kDropped - 1);
    const uint64_t fraction = bits & ((uint64_t{1} << 52) - 1);
    const uint64_t rest = fraction & kRestMask;
    if (rest == kHalf) {
        if (!tryFromExtended(v, out)) return false;
        storedValue = out.value();
        return true;
    }
    uint64_t m = (fraction | (uint64_t{1} << 52)) >> kDropped;
    if (rest > kHalf) ++m;
    int exponent = biased - 1023 + kBias;
    if (m == (kHidden << 1)) {
        m >>= 1;
        ++exponent;
    }
    if (exponent > 255) return false;
    if (exponent < 1) {
        out = Real6{};
        storedValue = 0;
        return true;
    }
    const uint64_t image = static_cast<uint64_t>(exponent) | ((m & kFractionMask) << 8) | ((bits >> 63) << 47);
    const auto low = static_cast<uint32_t>(image);
    const auto high = static_cast<uint16_t>(image >> 32);
    std::memcpy(out.b_.data(), &low, 4);
    std::memcpy(out.b_.data() + 4, &high, 2);
    // The stored value is a double: the kept 40 bits in the double's place, its exponent as it
    // came out of the rounding.
    storedValue =
        std::bit_cast<double>((bits & (uint64_t{1} << 63)) | (static_cast<uint64_t>(exponent - kBias + 1023) << 52) |
                              ((m & kFractionMask) << kDropped));
    return true;
}

inline bool Real6::tryFrom(long double v, Real6& out) {
    long double unused;
    return tryFrom(v, out, unused);
}

// Rounds through the Real6 form and back: what a value becomes once stored.
inline long double StoredValue(long double v) { return Real6::saturate(v).value(); }

// ---- text to number ----
// `code` is 0 when the whole text was accepted, otherwise the 1-based position of the first
// character that was not; the value is then 0.
struct IntConversion {
    int32_t value = 0;
    int code = 0;
};
struct RealConversion {
    long double value = 0;
    int code = 0;
};
IntConversion ValInt(std::string_view text);
RealConversion ValReal(std::string_view text);

// ---- number to text ----
// Fixed notation with `decimals` decimals, right-aligned in `width`, never cut; decimal
// rounding half away from zero after taking the value to 12 significant digits; a value that
// rounds to zero has no sign. Decimal point '.'.
std::string FormatFixed(long double v, int width, int decimals);
// A figure in a cell of `width` columns with `decimals` decimals: exactly FormatFixed's text
// when that fits; when it does not, the value rounded half away from zero to a whole number
// (1234567.89 in 8 columns as " 1234568"), if that fits; else `width` '#' characters, as a
// spreadsheet shows a number its column cannot hold. Never a figure cut short. A width of 0 or
// less has no limit (FormatFixed's text). Decimal point '.'.
std::string FormatFigure(long double v, int width, int decimals);
// The shortest fixed-notation text (decimal point, no exponent, no padding) that reads back as
// this very 6-byte real: every digit the stored value holds, and none that it does not
// (0.1 as "0.1", not "0.1000000000000227"), with at least `minDecimals` decimals (1200 with
// 2 as "1200.00"). For exports that must keep the numbers whole.
std::string FormatStored(const Real6& r, int minDecimals = 0);
// The stored value with the 12 significant digits FormatFixed keeps, before it rounds to its
// decimals (8254.334999993443 as "8254.33499999"): rounded to a column's decimals it gives the
// figure the cells show. Trailing zeros of the fraction dropped, at least `minDecimals`
// decimals; no exponent, no padding. For exports that a spreadsheet sums.
std::string FormatSignificant(const Real6& r, int minDecimals = 0);
// An integer right-aligned in `width`, never cut.
std::string FormatInt(long long v, int width);

}  // namespace core
