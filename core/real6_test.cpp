#include "core/real6.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <random>
#include <vector>

namespace core {

namespace {

using Bytes = std::array<uint8_t, 6>;

Real6 R(const Bytes& b) { return Real6::fromBytes(b.data()); }

// The largest Real6: 40 one bits at exponent byte 255.
const long double kLargest = std::ldexp((1ULL << 40) - 1.0L, 255 - 168);
const long double kSmallest = std::ldexp(1.0L, -128);

TEST(Real6, KnownPatternsReadExactlyAndRoundTrip) {
    struct Case {
        Bytes bytes;
        long double value;
    } cases[] = {
        {{0x81, 0, 0, 0, 0, 0}, 1.0L},
        {{0x81, 0, 0, 0, 0, 0x80}, -1.0L},
        {{0x82, 0, 0, 0, 0, 0}, 2.0L},
        {{0x80, 0, 0, 0, 0, 0x80}, -0.5L},
        {{0x84, 0, 0, 0, 0, 0x20}, 10.0L},
        {{0x87, 0, 0, 0, 0, 0x48}, 100.0L},
        {{0x7D, 0xCD, 0xCC, 0xCC, 0xCC, 0x4C}, std::ldexp(0xCCCCCCCCCDLL * 1.0L, -43)},
        {{0x7D, 0xCD, 0xCC, 0xCC, 0xCC, 0xCC}, -std::ldexp(0xCCCCCCCCCDLL * 1.0L, -43)},
        {{0x81, 0x01, 0, 0, 0, 0}, 1.0L + std::ldexp(1.0L, -39)},
        {{0x01, 0, 0, 0, 0, 0}, kSmallest},
        {{0x01, 0, 0, 0, 0, 0x80}, -kSmallest},
        {{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F}, kLargest},
        {{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, -kLargest},
    };
    for (auto& c : cases) {
        Real6 r = R(c.bytes);
        EXPECT_EQ(r.value(), c.value) << std::hex << int(c.bytes[0]);
        auto back = Real6::from(c.value);
        ASSERT_TRUE(back.has_value()) << std::hex << int(c.bytes[0]);
        EXPECT_EQ(back->bytes(), c.bytes) << std::hex << int(c.bytes[0]);
    }
}

TEST(Real6, OneTenthIsTheStoredApproximation) {
    auto r = Real6::from(0.1L);
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(r->bytes(), (Bytes{0x7D, 0xCD, 0xCC, 0xCC, 0xCC, 0x4C}));
    char text[40];
    std::snprintf(text, sizeof text, "%.16Lf", r->value());
    EXPECT_STREQ(text, "0.1000000000000227");
    // Coming from a double does not change which Real6 is nearest.
    EXPECT_EQ(Real6::from(0.1)->bytes(), r->bytes());
}

TEST(Real6, ExponentByteZeroIsZeroWhateverTheRest) {
    Real6 r = R({0x00, 0x12, 0x34, 0x56, 0x78, 0x9A});
    EXPECT_TRUE(r.isZero());
    EXPECT_EQ(r.value(), 0.0L);
    EXPECT_EQ(r, Real6{});
    EXPECT_EQ(Real6::from(r.value())->bytes(), Bytes{});
    EXPECT_EQ(Real6::from(-0.0L)->bytes(), Bytes{});
}

TEST(Real6, RandomPatternsRoundTrip) {
    std::mt19937_64 rng(20240601);
    for (int n = 0; n < 20000; ++n) {
        Bytes b;
        uint64_t x = rng();
        for (auto& byte : b) {
            byte = static_cast<uint8_t>(x);
            x >>= 8;
        }
        if (b[0] == 0) b[0] = 1;
        long double v = R(b).value();
        ASSERT_TRUE(std::isfinite(v));
        auto back = Real6::from(v);
        ASSERT_TRUE(back.has_value());
        ASSERT_EQ(back->bytes(), b);
        uint8_t image[6];
        back->toBytes(image);
        ASSERT_EQ(Real6::fromBytes(image).bytes(), b);
    }
}

TEST(Real6, RoundsToNearestTiesToEvenAtTheFortiethBit) {
    const long double ulp = std::ldexp(1.0L, -39);  // spacing just above 1
    struct Case {
        long double in, out;
    } cases[] = {
        {1 + ulp / 2, 1},                // tie, 1 is even
        {1 + 3 * ulp / 2, 1 + 2 * ulp},  // tie, 1 + ulp is odd
        {1 + ulp / 2 + std::ldexp(1.0L, -62), 1 + ulp},
        {1 + ulp / 2 - std::ldexp(1.0L, -62), 1},
        {-(1 + 3 * ulp / 2), -(1 + 2 * ulp)},
        {2 - ulp / 2, 2},  // carries into the exponent
    };
    for (auto& c : cases) {
        auto r = Real6::from(c.in);
        ASSERT_TRUE(r.has_value());
        EXPECT_EQ(r->value(), c.out) << static_cast<double>(c.in);
        EXPECT_EQ(StoredValue(c.in), c.out);
    }
}

TEST(Real6, TooSmallStoresAsZeroUnlessItRoundsToTheSmallest) {
    const long double eps = std::ldexp(1.0L, -40);
    struct Case {
        long double in, out;
    } cases[] = {
        {kSmallest, kSmallest},
        {kSmallest * (1 - eps / 2), kSmallest},  // halfway below, rounds up to even
        {kSmallest * (1 - eps / 4), kSmallest},
        {kSmallest * (1 - eps), 0},  // a 40-bit value, but below the range
        {kSmallest / 2, 0},
        {-kSmallest / 3, 0},
        {std::numeric_limits<long double>::denorm_min(), 0},
        {std::numeric_limits<long double>::min(), 0},
    };
    for (auto& c : cases) {
        auto r = Real6::from(c.in);
        ASSERT_TRUE(r.has_value());
        EXPECT_EQ(r->value(), c.out) << static_cast<double>(c.in);
    }
    EXPECT_EQ(Real6::from(kSmallest / 2)->bytes(), Bytes{});
}

TEST(Real6, OverflowAndNonNumbersAreRefused) {
    const long double halfUlpAtTop = std::ldexp(1.0L, 255 - 169);
    EXPECT_EQ(Real6::from(kLargest + halfUlpAtTop / 2)->value(), kLargest);
    EXPECT_EQ(Real6::from(-kLargest - halfUlpAtTop / 2)->value(), -kLargest);
    long double refused[] = {
        kLargest + halfUlpAtTop,  // tie, rounds up to 2^127
        std::ldexp(1.0L, 127),
        -std::ldexp(1.0L, 127),
        1e39L,
        std::numeric_limits<long double>::max(),
        std::numeric_limits<long double>::infinity(),
        -std::numeric_limits<long double>::infinity(),
        std::numeric_limits<long double>::quiet_NaN(),
    };
    for (long double v : refused) EXPECT_FALSE(Real6::from(v).has_value()) << static_cast<double>(v);
}

TEST(Real6, SaturateStoresTheLargestOfTheSign) {
    EXPECT_EQ(Real6::saturate(1e39L).value(), kLargest);
    EXPECT_EQ(Real6::saturate(-std::numeric_limits<long double>::infinity()).value(), -kLargest);
    EXPECT_TRUE(Real6::saturate(std::numeric_limits<long double>::quiet_NaN()).isZero());
    EXPECT_EQ(Real6::saturate(0.1L), *Real6::from(0.1L));
    EXPECT_EQ(StoredValue(1e39L), kLargest);
}

}  // namespace

// The value a store hands back straight from its rounding is the stored image's value, and the
// image the same as without it: at random, at the halfway points between two Real6 (the exact
// path), at the carry into the next exponent, and at both ends of the range.
TEST(Real6, TheStoredValueFromTheRoundingIsTheImagesValue) {
    std::mt19937_64 rng(20270105);
    std::vector<long double> values = {0.0L,
                                       1.0L,
                                       -1.0L,
                                       std::ldexp(1.0L, -128),
                                       std::ldexp(1.0L, -140),
                                       std::ldexp(1.0L, 126) * 1.9999L,
                                       0.1L,
                                       1e-30L,
                                       -1e30L,
                                       1.0L + std::ldexp(1.0L, -40),   // a tie, to even
                                       2.0L - std::ldexp(1.0L, -41)};  // carries to 2
    for (int n = 0; n < 20000; ++n) {
        const long double base = std::ldexp(static_cast<long double>(rng() >> 1) / 9.2233720368547758e18L,
                                            static_cast<int>(rng() % 250) - 125);
        values.push_back(n % 2 ? base : -base);
        // Halfway between two neighbours: the fraction's 41st bit alone.
        values.push_back(Real6::saturate(base).value() * (1.0L + std::ldexp(1.0L, -40)));
    }
    for (long double v : values) {
        Real6 plain, withValue;
        long double stored = -7;
        const bool ok = Real6::tryFrom(v, plain);
        ASSERT_EQ(Real6::tryFrom(v, withValue, stored), ok) << static_cast<double>(v);
        if (!ok) continue;
        ASSERT_EQ(withValue.bytes(), plain.bytes()) << static_cast<double>(v);
        ASSERT_EQ(stored, plain.value()) << static_cast<double>(v);
    }
}

}  // namespace core
