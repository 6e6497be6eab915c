#include "payroll/data/period_table.h"

#include "core/cp866.h"

namespace payroll {

int periodRowCount(const PackedDate& today) {
    int d = today.month;
    if (today.day + 1 == DaysInMonth(today.month, today.year)) ++d;
    return d + d / 3;
}

int periodRowCount() { return periodRowCount(Today()); }

ShortString periodLabel(int p, int w) {
    ShortString label;
    if (p < 0 || p >= kPeriodCount) return label;
    if (!isQuarterPeriod(p)) {
        label = MonthNames[static_cast<std::size_t>(p - p / 4)];
        return label;
    }
    int b = (w - 10) / 2;
    for (int i = 0; i < b; ++i) label.push_back('<');
    label.push_back(static_cast<char>('1' + p / 4));
    label.append(" КВАРТАЛ"_cp);
    for (int i = 0; i < b; ++i) label.push_back('>');
    return label;
}

}  // namespace payroll
