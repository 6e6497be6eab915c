#include "core/dates.h"

#include <gtest/gtest.h>

#include "core/clock.h"
#include "core/cp866.h"

namespace core {

namespace {

TEST(Dates, DaysInMonth) {
    EXPECT_EQ(DaysInMonth(1, 1992), 29);
    EXPECT_EQ(DaysInMonth(1, 1900), 29);
    EXPECT_EQ(DaysInMonth(1, 1993), 28);
    EXPECT_EQ(DaysInMonth(11, 1993), 31);
    EXPECT_EQ(DaysInMonth(3, 1993), 30);
}

TEST(Dates, NormalizeDate) {
    struct Case {
        PackedDate in, out;
    } cases[] = {
        {MakeDate(29, 2, 1992), MakeDate(29, 2, 1992)},
        {MakeDate(1, 3, 1992), MakeDate(1, 3, 1992)},
        {MakeDate(31, 12, 1992), MakeDate(31, 12, 1992)},
        {MakeDate(30, 2, 1993), MakeDate(2, 3, 1993)},
        {MakeDate(31, 2, 1993), MakeDate(3, 3, 1993)},
        {PackedDate{255, 2, 1993}, MakeDate(28, 2, 1993)},
        {MakeDate(32, 12, 1993), MakeDate(1, 1, 1994)},
        {PackedDate{4, 12, 1993}, MakeDate(5, 1, 1994)},  // a 13th month runs on
        {PackedDate{0, 0, 0}, PackedDate{0, 0, 0}},
    };
    for (auto& c : cases) {
        PackedDate d = c.in;
        NormalizeDate(d);
        EXPECT_EQ(d, c.out) << int(c.in.day) << "." << int(c.in.month) << "." << c.in.year;
    }
}

TEST(Dates, DayOfWeek) {
    EXPECT_EQ(DayOfWeek(MakeDate(1, 1, 1993)), 4);
    EXPECT_EQ(DayOfWeek(MakeDate(1, 1, 2024)), 0);
    EXPECT_EQ(DayOfWeek(MakeDate(29, 2, 1992)), 5);
    EXPECT_EQ(DayOfWeek(MakeDate(1, 3, 1992)), 6);
    EXPECT_EQ(DayOfWeek(MakeDate(29, 2, 2024)), 3);
    EXPECT_EQ(DayOfWeek(MakeDate(1, 1, 2023)), 6);
}

TEST(Dates, DayNumberGrowsByOneEveryDay) {
    EXPECT_EQ(DayNumber(PackedDate{0, 0, 0}), 0);
    EXPECT_EQ(DayNumber(MakeDate(1, 1, 1993)) - DayNumber(MakeDate(31, 12, 1992)), 1);
    EXPECT_EQ(DayNumber(MakeDate(1, 3, 1992)) - DayNumber(MakeDate(29, 2, 1992)), 1);
    PackedDate d = MakeDate(1, 1, 1899);
    int32_t n = DayNumber(d);
    for (int i = 0; i < 366 * 210; ++i) {
        PackedDate back = FromDayNumber(n + i);
        ASSERT_EQ(DayNumber(back), n + i);
        ASSERT_LT(back.day, DaysInMonth(back.month, back.year));
    }
}

TEST(Dates, PackedImageIsFourBytes) {
    uint8_t b[4];
    MakeDate(22, 12, 2026).store(b);
    EXPECT_EQ(b[0], 21);
    EXPECT_EQ(b[1], 11);
    EXPECT_EQ(b[2], 0xEA);
    EXPECT_EQ(b[3], 0x07);
    EXPECT_EQ(PackedDate::load(b), MakeDate(22, 12, 2026));
}

TEST(Dates, TodayReadsTheClock) {
    LocalDateTime t;
    t.year = 1993;
    t.month = 3;
    t.day = 31;
    ScopedClock clock(FixedClock(t));
    EXPECT_EQ(Today(), MakeDate(31, 3, 1993));
}

TEST(Dates, MonthNames) {
    EXPECT_EQ(MonthNames[0], "Январь"_cp);
    EXPECT_EQ(MonthNames[11], "Декабрь"_cp);
    for (auto n : MonthNames) EXPECT_LE(n.size(), 8u);
}

}  // namespace

}  // namespace core
