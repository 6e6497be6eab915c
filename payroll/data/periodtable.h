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
//
// The year block: the file header's reserved block A (150 bytes, employeefile.h), zero in
// every file no month was closed in, and carried unchanged by the writers before the close:
//     0   2  Int16 the file's year; 0: no mark, the summaries show the periods of today
//     2   2  closed months, bit m for month m (0 = January)
//     4   2  zero
//     6 144  the deductions' balances at the end of each month, 12 × (За раб, К выдаче), since
//            the block's own two bytes of them are accrual row 0's
// With the mark, the deductions table takes the last two figures of a period from here (a
// quarter those of its last month); without it, from the block, as before.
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
inline constexpr std::size_t kYearBlockSize = 150;
inline constexpr std::size_t kDeductionsSize = 114;      // 19 reals
inline constexpr std::size_t kClosingBalancesSize = 12;  // the last two of them

// Offsets named as the block's fields, read qualified (yearblock::closed), not as constants.
// NOLINTBEGIN(readability-identifier-naming)
namespace period {
inline constexpr std::size_t fund = 0;
inline constexpr std::size_t fundSize = 48;
inline constexpr std::size_t deductions = 48;
inline constexpr std::size_t accruals = 150;
inline constexpr std::size_t accrualRowSize = 48;
inline constexpr std::size_t headcount = 726;
inline constexpr std::size_t headcountSize = 48;
inline constexpr std::size_t sickLeave = 774;
inline constexpr std::size_t sickLeaveSize = 21;
}  // namespace period

// The runs follow one another as the layout above says, the deductions' last twelve bytes
// being the first of accrual row 0.
static_assert(period::fund + period::fundSize == period::deductions);
static_assert(period::deductions + kDeductionsSize == period::accruals + kClosingBalancesSize);
static_assert(period::accruals + std::size_t{kAccrualRowsPerPeriod} * period::accrualRowSize == period::headcount);
static_assert(period::headcount + period::headcountSize == period::sickLeave);
static_assert(period::sickLeave + period::sickLeaveSize + 7 == kPeriodBlockSize);  // 7 not used
static_assert(1 + std::size_t{kPeriodCount} * kPeriodBlockSize == kPeriodTableSize);

namespace yearblock {
inline constexpr std::size_t year = 0;
inline constexpr std::size_t closed = 2;
inline constexpr std::size_t closing = 6;
}  // namespace yearblock
// NOLINTEND(readability-identifier-naming)

// Period number of month m (0-11).
inline int MonthPeriod(int m) { return m + m / 3; }

struct PeriodTable {
    std::array<uint8_t, kPeriodTableSize> bytes{};
    std::array<uint8_t, kYearBlockSize> yearBlock{};

    // First byte of PeriodBlock p (0 … 15).
    uint8_t* block(int p) { return bytes.data() + 1 + kPeriodBlockSize * static_cast<std::size_t>(p); }
    const uint8_t* block(int p) const { return bytes.data() + 1 + kPeriodBlockSize * static_cast<std::size_t>(p); }

    // The year mark: the file's year (0 without a mark) and its closed months.
    int markedYear() const;
    uint16_t closedMonths() const;
    bool monthClosed(int m) const { return (closedMonths() >> m) & 1u; }
    int lastClosedMonth() const;  // -1 when none
    void setMark(int year, uint16_t closed);
    // The balances at the end of month m, "За раб" and "К выдаче" (two reals, 12 bytes).
    uint8_t* closingBalances(int m) {
        return yearBlock.data() + yearblock::closing + kClosingBalancesSize * static_cast<std::size_t>(m);
    }

    // The 19 figures of the deductions table for period p, as they are shown: the block's own,
    // and with the year mark its end balances from the year block.
    uint8_t* deductionsRow(int p);

private:
    std::array<std::array<uint8_t, kDeductionsSize>, kPeriodCount> shownDeductions_{};
};

inline bool IsQuarterPeriod(int p) { return (p + 1) % 4 == 0; }

// The number of period rows shown on the given day: the completed months, each completed quarter
// adding its quarter row. A month counts as completed on its last day.
int PeriodRowCount(const core::PackedDate& today);
int PeriodRowCount();  // today's date of the desk's clock
// The rows of a file's summaries: up to its last closed month when it has the year mark (as on
// that month's last day), else by today's date of the desk's clock.
int PeriodRowCount(const PeriodTable& table);

// The label of period row p in a list pane w columns wide: the month name, or for a quarter
// (w − 10) div 2 characters "<", the quarter's digit, " КВАРТАЛ" and as many ">".
core::ShortString PeriodLabel(int p, int w);

}  // namespace payroll
