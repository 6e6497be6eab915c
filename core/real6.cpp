// The 6-byte real: exact widening to long double and correctly rounded narrowing back.
//
// Image, 6 bytes little-endian:
//   byte 0      exponent biased by 129; 0 means the value 0 whatever bytes 1-5 hold
//   bytes 1-5   39-bit fraction, low byte first, under a hidden leading 1
//   byte 5 bit 7  sign
// Value = (-1)^s × 1.f × 2^(e - 129), so the 40-bit significand m = 2^39 + f gives
// m × 2^(e - 168). The format has no denormals, infinities or NaNs.
#include "core/real6.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace core {

namespace {
using namespace real6_detail;

Real6 FromParts(bool negative, int exponent, uint64_t fraction) {
    uint64_t image = static_cast<uint64_t>(exponent) | (fraction << 8);
    if (negative) image |= uint64_t{0x80} << 40;
    uint8_t b[8];
    std::memcpy(b, &image, sizeof b);
    return Real6::fromBytes(b);
}

Real6 Largest(bool negative) { return FromParts(negative, 255, kFractionMask); }

// The exact path works on the bits of the x86 extended real: a 64-bit significand with an
// explicit integer bit, then 15 bits of exponent biased by 16383 and the sign.
static_assert(std::numeric_limits<long double>::digits == 64, "x86 extended real expected");
constexpr int kExtendedBias = 16383;

struct Extended {
    uint64_t significand;
    uint16_t signExponent;
};

Extended BitsOf(long double v) {
    unsigned char raw[sizeof(long double)];
    std::memcpy(raw, &v, sizeof raw);
    Extended e;
    std::memcpy(&e.significand, raw, 8);
    std::memcpy(&e.signExponent, raw + 8, 2);
    return e;
}

}  // namespace

bool Real6::tryFromExtended(long double v, Real6& out) {
    Extended bits = BitsOf(v);
    bool negative = (bits.signExponent & 0x8000) != 0;
    int biased = bits.signExponent & 0x7FFF;
    uint64_t significand = bits.significand;
    if (biased == 0x7FFF) return false;  // infinity or not a number
    // Zero, negative zero, and the extended real's own denormals (far below 2^-128) store as
    // the format's one zero.
    if (significand == 0 || biased == 0) {
        out = Real6{};
        return true;
    }
    // An unnormal (integer bit clear) is not produced by arithmetic; normalise it all the same.
    while ((significand >> 63) == 0) {
        significand <<= 1;
        if (--biased == 0) {
            out = Real6{};
            return true;
        }
    }
    constexpr int kDropped = 64 - (kFractionBits + 1);
    constexpr uint64_t kHalf = uint64_t{1} << (kDropped - 1);
    uint64_t m = significand >> kDropped;
    uint64_t rest = significand & ((uint64_t{1} << kDropped) - 1);
    if (rest > kHalf || (rest == kHalf && (m & 1))) ++m;
    // |v| = 1.xxx × 2^(biased - 16383).
    int exponent = biased - kExtendedBias + kBias;
    if (m == (kHidden << 1)) {
        m >>= 1;
        ++exponent;
    }
    // Rounding happens at 40 bits first, so a value just below 2^-128 that rounds up to it
    // is kept as the smallest Real6; anything still below is too small and stores as 0.
    if (exponent < 1) {
        out = Real6{};
        return true;
    }
    if (exponent > 255) return false;
    out = FromParts(negative, exponent, m & kFractionMask);
    return true;
}

Real6 Real6::saturate(long double v) {
    if (std::isnan(v)) return Real6{};
    if (auto r = from(v)) return *r;
    return Largest(std::signbit(v));
}

}  // namespace core
