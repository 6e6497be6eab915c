// Money to the tyiyn: the figure AmountTyiyn gives is the one FormatFixed shows, on every path.
#include "core/money.h"

#include <gtest/gtest.h>

#include <random>

namespace core {

namespace {

// The reference: FormatFixed's own text, read back.
int64_t ShownTyiyn(long double v) {
    const std::string s = FormatFixed(v, 0, 2);
    int64_t t = 0;
    for (char c : s)
        if (c >= '0' && c <= '9') t = t * 10 + (c - '0');
    return s[0] == '-' ? -t : t;
}

TEST(Money, TheTyiynAreTheFiguresShown) {
    const std::pair<long double, int64_t> cases[] = {
        {0.125L, 13},
        {2.675L, 268},
        {1.005L, 101},
        {1234.565L, 123457},
        {335.265L, 33527},
        {0.005L, 1},
        {0.004L, 0},
        {-2.675L, -268},
        {9999999.99L, 999999999},
        {9999999.995L, 1000000000},
        {9999999999.995L, 1000000000000},
        {1e12L, 100000000000000},
        {0.0L, 0},
    };
    for (auto [v, t] : cases) {
        const long double stored = Real6::saturate(v).value();
        EXPECT_EQ(AmountTyiyn(stored), t) << static_cast<double>(v);
        EXPECT_EQ(ShownTyiyn(stored), t) << static_cast<double>(v);
    }
    EXPECT_EQ(AmountTyiyn(1e17L), std::nullopt);
    EXPECT_EQ(TyiynFigure(123456), "1234,56");
    EXPECT_EQ(TyiynFigure(5, '.'), "0.05");
    EXPECT_EQ(TyiynFigure(-101), "-1,01");
    EXPECT_EQ(TyiynAmount(13).bytes(), Real6::saturate(0.13L).bytes());
}

TEST(Money, EveryStoredAmountAgreesWithFormatFixed) {
    std::mt19937_64 rng(20270104);
    // Amounts as typed (to the tyiyn and beyond) and as computed, across the whole fast range and
    // its edges, each through its 6-byte form.
    for (int i = 0; i < 200000; ++i) {
        const int magnitude = static_cast<int>(rng() % 12);  // 10^-1 … 10^10
        long double v = static_cast<long double>(rng() % 1000000007) / 1000000007.0L;
        for (int k = 0; k < magnitude; ++k) v *= 10;
        if (i % 3 == 0) v = static_cast<long double>(rng() % 1000000000000ULL) / 1000.0L;  // three decimals
        if (i % 2) v = -v;
        const long double stored = Real6::saturate(v).value();
        ASSERT_EQ(AmountTyiyn(stored), ShownTyiyn(stored)) << static_cast<double>(stored);
    }
}

}  // namespace

}  // namespace core
