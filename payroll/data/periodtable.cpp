/*
 * Works out how many period rows the summaries show, builds their labels, and reads and writes the
 * year mark. A nonzero marked year makes the row count follow the highest closed month instead of
 * the clock. It also makes the deductions row take its closing balances from the year block.
 */
#include "payroll/data/periodtable.h"

#include <cstring>

#include "core/cp866.h"
#include "core/lebytes.h"

namespace payroll {

int PeriodRowCount(const core::PackedDate& today) {
    int d = today.month;
    // Day and month count from 0 here: 31 May is day 30, month 4, so d becomes 5 and the result is
    // 5 + 1 = 6.
    if (today.day + 1 == core::DaysInMonth(today.month, today.year)) ++d;
    return d + d / 3;
}

int PeriodRowCount() { return PeriodRowCount(core::Today()); }

int PeriodRowCount(const PeriodTable& table) {
    if (table.markedYear() == 0) return PeriodRowCount();
    const int d = table.lastClosedMonth() + 1;
    return d + d / 3;
}

int PeriodTable::markedYear() const { return core::LoadI16(yearBlock.data() + yearblock::year); }

uint16_t PeriodTable::closedMonths() const {
    return static_cast<uint16_t>(core::LoadU16(yearBlock.data() + yearblock::closed) & 0x0FFFu);
}

int PeriodTable::lastClosedMonth() const {
    for (int m = 11; m >= 0; --m)
        if (monthClosed(m)) return m;
    return -1;
}

void PeriodTable::setMark(int year, uint16_t closed) {
    core::StoreI16(yearBlock.data() + yearblock::year, static_cast<int16_t>(year));
    core::StoreU16(yearBlock.data() + yearblock::closed, closed);
}

uint8_t* PeriodTable::deductionsRow(int p) {
    // The row is a copy, refilled on every call, so the stored block keeps the accrual bytes that
    // overlap.
    uint8_t* row = shownDeductions_[static_cast<std::size_t>(p)].data();
    std::memcpy(row, block(p) + period::deductions, kDeductionsSize);
    if (markedYear() != 0) {
        const int m = IsQuarterPeriod(p) ? 3 * (p / 4) + 2 : p - p / 4;
        std::memcpy(row + kDeductionsSize - kClosingBalancesSize, closingBalances(m), kClosingBalancesSize);
    }
    return row;
}

core::ShortString PeriodLabel(int p, int w) {
    core::ShortString label;
    if (p < 0 || p >= kPeriodCount) return label;
    if (!IsQuarterPeriod(p)) {
        label = core::MonthNames[static_cast<std::size_t>(p - p / 4)];
        return label;
    }
    // A width of 23 gives 6 brackets a side; below 10 the loops add none.
    int b = (w - 10) / 2;
    for (int i = 0; i < b; ++i) label.push_back('<');
    label.push_back(static_cast<char>('1' + p / 4));
    label.append(" КВАРТАЛ"_cp);
    for (int i = 0; i < b; ++i) label.push_back('>');
    return label;
}

}  // namespace payroll
