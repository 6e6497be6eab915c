// The 6-byte real: exact widening to long double and correctly rounded narrowing back.
//
// Image, 6 bytes little-endian:
//   byte 0      exponent biased by 129; 0 means the value 0 whatever bytes 1-5 hold
//   bytes 1-5   39-bit fraction, low byte first, under a hidden leading 1
//   byte 5 bit 7  sign
// Value = (-1)^s × 1.f × 2^(e - 129), so the 40-bit significand m = 2^39 + f gives
// m × 2^(e - 168). The format has no denormals, infinities or NaNs.
#include "desk/core/real6.h"

#include <cmath>
#include <cstring>

namespace {
constexpr int kBias = 129;
constexpr int kFractionBits = 39;
constexpr uint64_t kHidden = uint64_t{1} << kFractionBits;
constexpr uint64_t kFractionMask = kHidden - 1;

Real6 fromParts(bool negative, int exponent, uint64_t fraction) {
    uint8_t b[6];
    b[0] = static_cast<uint8_t>(exponent);
    for (int i = 1; i <= 5; ++i) {
        b[i] = static_cast<uint8_t>(fraction & 0xFF);
        fraction >>= 8;
    }
    if (negative) b[5] |= 0x80;
    return Real6::fromBytes(b);
}

Real6 largest(bool negative) { return fromParts(negative, 255, kFractionMask); }
}  // namespace

long double Real6::value() const {
    if (b_[0] == 0) return 0.0L;
    uint64_t fraction = 0;
    for (int i = 5; i >= 1; --i) fraction = (fraction << 8) | b_[i];
    fraction &= kFractionMask;
    // 40 bits of significand and an exponent within ±168 fit a long double exactly.
    long double magnitude = std::ldexp(static_cast<long double>(kHidden | fraction),
                                       int{b_[0]} - kBias - kFractionBits);
    return (b_[5] & 0x80) ? -magnitude : magnitude;
}

std::optional<Real6> Real6::from(long double v) {
    if (std::isnan(v) || std::isinf(v)) return std::nullopt;
    if (v == 0) return Real6{};  // negative zero too: the format has one zero
    bool negative = std::signbit(v);
    int binaryExponent = 0;
    long double f = std::frexp(std::fabs(v), &binaryExponent);  // f in [0.5, 1)
    // The 64-bit significand of the extended real, top bit set.
    uint64_t significand = static_cast<uint64_t>(std::ldexp(f, 64));
    constexpr int kDropped = 64 - (kFractionBits + 1);
    constexpr uint64_t kHalf = uint64_t{1} << (kDropped - 1);
    uint64_t m = significand >> kDropped;
    uint64_t rest = significand & ((uint64_t{1} << kDropped) - 1);
    if (rest > kHalf || (rest == kHalf && (m & 1))) ++m;
    // |v| = 1.xxx × 2^(binaryExponent - 1).
    int exponent = binaryExponent - 1 + kBias;
    if (m == (kHidden << 1)) {
        m >>= 1;
        ++exponent;
    }
    // Rounding happens at 40 bits first, so a value just below 2^-128 that rounds up to it
    // is kept as the smallest Real6; anything still below is too small and stores as 0.
    if (exponent < 1) return Real6{};
    if (exponent > 255) return std::nullopt;
    return fromParts(negative, exponent, m & kFractionMask);
}

Real6 Real6::saturate(long double v) {
    if (std::isnan(v)) return Real6{};
    if (auto r = from(v)) return *r;
    return largest(std::signbit(v));
}

Real6 Real6::fromBytes(const uint8_t* p) {
    Real6 r;
    std::memcpy(r.b_.data(), p, 6);
    return r;
}

void Real6::toBytes(uint8_t* p) const { std::memcpy(p, b_.data(), 6); }
