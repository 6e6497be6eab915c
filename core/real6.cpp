// The 6-byte real: exact widening to long double and correctly rounded narrowing back.
//
// Image, 6 bytes little-endian:
//   byte 0      exponent biased by 129; 0 means the value 0 whatever bytes 1-5 hold
//   bytes 1-5   39-bit fraction, low byte first, under a hidden leading 1
//   byte 5 bit 7  sign
// Value = (-1)^s × 1.f × 2^(e - 129), so the 40-bit significand m = 2^39 + f gives
// m × 2^(e - 168). The format has no denormals, infinities or NaNs.
#include "core/real6.h"

#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>

static_assert(std::endian::native == std::endian::little, "the images are built as little-endian words");

namespace {
constexpr int kBias = 129;
constexpr int kFractionBits = 39;
constexpr uint64_t kHidden = uint64_t{1} << kFractionBits;
constexpr uint64_t kFractionMask = kHidden - 1;

Real6 fromParts(bool negative, int exponent, uint64_t fraction) {
    // The image as one little-endian word, stored at once: six byte stores followed by a
    // wider load of the same bytes would stall the processor on every conversion.
    uint64_t image = static_cast<uint64_t>(exponent) | (fraction << 8);
    if (negative) image |= uint64_t{0x80} << 40;
    uint8_t b[8];
    std::memcpy(b, &image, sizeof b);
    return Real6::fromBytes(b);
}

Real6 largest(bool negative) { return fromParts(negative, 255, kFractionMask); }

// Conversions work on the bits of the x86 extended real: a 64-bit significand with an explicit
// integer bit, then 15 bits of exponent biased by 16383 and the sign. Going through frexp and
// ldexp instead costs most of the time a database takes to open and compute.
static_assert(std::numeric_limits<long double>::digits == 64, "x86 extended real expected");
constexpr int kExtendedBias = 16383;

struct Extended {
    uint64_t significand;
    uint16_t signExponent;
};

Extended bitsOf(long double v) {
    unsigned char raw[sizeof(long double)];
    std::memcpy(raw, &v, sizeof raw);
    Extended e;
    std::memcpy(&e.significand, raw, 8);
    std::memcpy(&e.signExponent, raw + 8, 2);
    return e;
}

}  // namespace

namespace {
// 2^(e - 129 - 39) for every exponent byte e: the weight of the significand's last bit.
const auto kUnitOfExponent = [] {
    std::array<long double, 256> t{};
    for (int e = 1; e < 256; ++e) t[static_cast<std::size_t>(e)] = std::ldexp(1.0L, e - kBias - kFractionBits);
    return t;
}();
}  // namespace

long double Real6::value() const {
    if (b_[0] == 0) return 0.0L;
    // Bytes 1-4 and 5 as two words, the sizes they were stored in.
    uint32_t low;
    std::memcpy(&low, b_.data() + 1, 4);
    uint64_t fraction = (static_cast<uint64_t>(b_[5] & 0x7F) << 32) | low;
    // A 40-bit integer times a power of two: both exact in a long double, and the product too.
    // Integer conversion and a multiplication avoid taking the extended real apart in memory.
    long double magnitude = static_cast<long double>(static_cast<int64_t>(kHidden | fraction)) *
                            kUnitOfExponent[b_[0]];
    return (b_[5] & 0x80) ? -magnitude : magnitude;
}

namespace {
// Exact rounding on the bits of the extended real.
std::optional<Real6> fromExtendedBits(long double v) {
    Extended bits = bitsOf(v);
    bool negative = (bits.signExponent & 0x8000) != 0;
    int biased = bits.signExponent & 0x7FFF;
    uint64_t significand = bits.significand;
    if (biased == 0x7FFF) return std::nullopt;  // infinity or not a number
    // Zero, negative zero, and the extended real's own denormals (far below 2^-128) store as
    // the format's one zero.
    if (significand == 0 || biased == 0) return Real6{};
    // An unnormal (integer bit clear) is not produced by arithmetic; normalise it all the same.
    while ((significand >> 63) == 0) {
        significand <<= 1;
        if (--biased == 0) return Real6{};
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
    if (exponent < 1) return Real6{};
    if (exponent > 255) return std::nullopt;
    return fromParts(negative, exponent, m & kFractionMask);
}

}  // namespace

// Most values go through a double first: an extended real comes out of the floating-point unit
// as a double without the stall that taking its own 10 bytes apart costs, and its 53 bits hold
// the 40 a Real6 keeps. Rounding twice gives another result than rounding once only when the
// double lands exactly halfway between two Real6 values (a double cannot jump over that point,
// it can only land on it); those values, and exact halves, take the exact path.
bool Real6::tryFrom(long double v, Real6& out) {
    double d = static_cast<double>(v);
    uint64_t bits;
    std::memcpy(&bits, &d, sizeof bits);
    const int biased = static_cast<int>((bits >> 52) & 0x7FF);
    // Beyond the double's range is far beyond a Real6's, and so is a NaN; below it, far below.
    if (biased == 0x7FF) return false;
    if (biased == 0) {
        out = Real6{};
        return true;
    }
    constexpr int kDropped = 52 - kFractionBits;  // double fraction bits a Real6 does not keep
    constexpr uint64_t kRestMask = (uint64_t{1} << kDropped) - 1;
    constexpr uint64_t kHalf = uint64_t{1} << (kDropped - 1);
    const uint64_t fraction = bits & ((uint64_t{1} << 52) - 1);
    const uint64_t rest = fraction & kRestMask;
    if (rest == kHalf) {
        std::optional<Real6> exact = fromExtendedBits(v);
        if (exact) out = *exact;
        return exact.has_value();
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
        return true;
    }
    // The image as one little-endian word, written as the 4 and 2 bytes it is read back in.
    uint64_t image = static_cast<uint64_t>(exponent) | ((m & kFractionMask) << 8);
    if (bits >> 63) image |= uint64_t{0x80} << 40;
    std::memcpy(out.b_.data(), &image, 6);
    return true;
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
