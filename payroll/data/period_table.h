// The period table of the employee data file: the year's summary figures, period by period.
//
// Layout (12833 bytes, offsets from its first byte):
//     0       1  lead byte, not used, carried unchanged
//     1 + 802p   PeriodBlock of period p = 0 … 15
// Period p is a month when (p + 1) mod 4 ≠ 0 (month p − p div 4), otherwise quarter p div 4: so
// January, February, March, the first quarter, April, … the fourth quarter.
//
// PeriodBlock (802 bytes; runs of 6-byte reals unless said otherwise):
//     0   48  payroll fund: seven staff categories and their total
//    48  114  deductions: 19 reals in the order of the deductions column tree
//   150  576  accruals: 12 rows of 8 reals (kinds 0-10 and the period total, row 11)
//   726   48  average headcount: seven categories and total
//   774   21  sick leave: three groups of a day count (Byte) and an amount (Real)
//   795    7  not used
// The deductions run ends 12 bytes inside the accruals run: the last two deduction figures and
// the first two of accrual row 0 are the same bytes, as the files have always held them.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "core/dates.h"
#include "core/shortstring.h"

namespace payroll {

inline constexpr std::size_t kPeriodTableSize = 12833;
inline constexpr std::size_t kPeriodBlockSize = 802;
inline constexpr int kPeriodCount = 16;
inline constexpr int kAccrualRowsPerPeriod = 12;

namespace period {
inline constexpr std::size_t fund = 0;
inline constexpr std::size_t deductions = 48;
inline constexpr std::size_t accruals = 150;
inline constexpr std::size_t accrualRowSize = 48;
inline constexpr std::size_t headcount = 726;
inline constexpr std::size_t sickLeave = 774;
}  // namespace period

struct PeriodTable {
    std::array<uint8_t, kPeriodTableSize> bytes{};

    // First byte of PeriodBlock p (0 … 15).
    uint8_t* block(int p) { return bytes.data() + 1 + kPeriodBlockSize * static_cast<std::size_t>(p); }
    const uint8_t* block(int p) const { return bytes.data() + 1 + kPeriodBlockSize * static_cast<std::size_t>(p); }
};
static_assert(sizeof(PeriodTable) == kPeriodTableSize);

inline bool isQuarterPeriod(int p) { return (p + 1) % 4 == 0; }

// The number of period rows shown on the given day: the completed months, each completed quarter
// adding its quarter row. A month counts as completed on its last day.
int periodRowCount(const PackedDate& today);
int periodRowCount();  // today's date of the desk's clock

// The label of period row p in a list pane w columns wide: the month name, or for a quarter
// (w − 10) div 2 characters "<", the quarter's digit, " КВАРТАЛ" and as many ">".
ShortString periodLabel(int p, int w);

}  // namespace payroll
