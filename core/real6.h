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
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

class Real6 {
public:
    constexpr Real6() = default;

    // Exact: every Real6 is a long double.
    long double value() const;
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
    static bool tryFrom(long double v, Real6& out);
    // For values known to fit (constants, results of bounded arithmetic): an overflow stores
    // the largest Real6 of that sign rather than garbage. Prefer `from` where the user can
    // bring the value.
    static Real6 saturate(long double v);

    static Real6 fromBytes(const uint8_t* p);
    void toBytes(uint8_t* p) const;
    const std::array<uint8_t, 6>& bytes() const { return b_; }

    bool isZero() const { return b_[0] == 0; }
    friend bool operator==(const Real6& a, const Real6& b) { return a.value() == b.value(); }

private:
    std::array<uint8_t, 6> b_{};
};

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
// An integer right-aligned in `width`, never cut.
std::string FormatInt(long long v, int width);
