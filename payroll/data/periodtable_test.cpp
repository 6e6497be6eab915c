/*
 * Checks the row count against calendar dates and a fixed clock, the period labels at several pane
 * widths, and the placing of the blocks in the table. The dates go in as people write them,
 * through MakeDate. The year mark is not exercised, so the counts here are those of the clock or
 * of a given date.
 */
#include "payroll/data/periodtable.h"

#include <gtest/gtest.h>

#include "core/clock.h"
#include "core/cp866.h"

namespace payroll {
namespace {

TEST(PayrollPeriodRows, CompletedMonthsAndTheirQuarters) {
    // 28 February ends the month in 2026 but not in 2024, hence 2 rows against 1.
    struct Case {
        int day, month, year, rows;
    } cases[] = {
        {1, 1, 2026, 0},  {31, 1, 2026, 1}, {15, 3, 2026, 2}, {31, 3, 2026, 4},   {15, 5, 2026, 5},
        {31, 5, 2026, 6}, {30, 6, 2026, 8}, {1, 7, 2026, 8},  {30, 11, 2026, 14}, {31, 12, 2026, 16},
        {28, 2, 2026, 2}, {28, 2, 2024, 1}, {29, 2, 2024, 2}, {30, 9, 2026, 12},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PeriodRowCount(core::MakeDate(c.day, c.month, c.year)), c.rows)
            << c.day << "." << c.month << "." << c.year;
}

TEST(PayrollPeriodRows, TakesTheDesksClock) {
    core::LocalDateTime at;
    at.year = 2026;
    at.month = 5;
    at.day = 31;
    core::ScopedClock clock(core::FixedClock(at));
    EXPECT_EQ(PeriodRowCount(), 6);
}

TEST(PayrollPeriodLabel, MonthsAndQuarters) {
    EXPECT_EQ(PeriodLabel(0, 22).view(), "Январь"_cp);
    EXPECT_EQ(PeriodLabel(4, 22).view(), "Апрель"_cp);
    EXPECT_EQ(PeriodLabel(14, 22).view(), "Декабрь"_cp);
    EXPECT_EQ(PeriodLabel(3, 23).view(), "<<<<<<1 КВАРТАЛ>>>>>>"_cp);
    EXPECT_EQ(PeriodLabel(15, 22).view(), "<<<<<<4 КВАРТАЛ>>>>>>"_cp);
    EXPECT_EQ(PeriodLabel(7, 14).view(), "<<2 КВАРТАЛ>>"_cp);
    EXPECT_EQ(PeriodLabel(11, 8).view(), "3 КВАРТАЛ"_cp);  // no room for the brackets
}

TEST(PayrollPeriodTable, BlocksLieAfterTheLeadByte) {
    PeriodTable t;
    EXPECT_EQ(t.block(0) - t.bytes.data(), 1);
    EXPECT_EQ(t.block(15) - t.bytes.data(), 1 + 15 * 802);
    // Sixteen blocks after the lead byte must end exactly at the table's end: 1 + 16 · 802 =
    // 12833.
    EXPECT_EQ(t.block(15) + kPeriodBlockSize, t.bytes.data() + kPeriodTableSize);
    for (int p : {3, 7, 11, 15}) EXPECT_TRUE(IsQuarterPeriod(p));
    for (int p : {0, 2, 4, 14}) EXPECT_FALSE(IsQuarterPeriod(p));
}

}  // namespace
}  // namespace payroll
