#include "core/dates.h"

#include <cstdio>

#include "core/clock.h"
#include "core/cp866.h"

namespace core {

const std::array<std::string_view, 12> MonthNames = {
    "Январь"_cp, "Февраль"_cp, "Март"_cp,     "Апрель"_cp,  "Май"_cp,    "Июнь"_cp,
    "Июль"_cp,   "Август"_cp,  "Сентябрь"_cp, "Октябрь"_cp, "Ноябрь"_cp, "Декабрь"_cp,
};

namespace {
constexpr uint8_t kMonthLength[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

int32_t YearStart(int32_t y) { return 365 * y + (y + 3) / 4; }

int32_t MonthStart(int m, int32_t y) {
    int32_t n = YearStart(y);
    for (int k = 0; k < m; ++k) n += DaysInMonth(k, static_cast<int>(y));
    return n;
}
}  // namespace

PackedDate Today() {
    LocalDateTime t = Now();
    return MakeDate(t.day, t.month, t.year);
}

int DaysInMonth(int month, int year) {
    if (month < 0 || month > 11) month = ((month % 12) + 12) % 12;
    if (month == 1 && year % 4 == 0) return 29;
    return kMonthLength[month];
}

int32_t DayNumber(const PackedDate& date) {
    // A month byte beyond December runs on into the next year, as a day beyond its month's end
    // runs on into the next months: the months before it are counted in year `year`'s lengths.
    return MonthStart(date.month, date.year) + static_cast<int8_t>(date.day);
}

PackedDate FromDayNumber(int32_t n) {
    if (n < 0) n = 0;
    // Close to the answer first, then step: the year of day n is near n / 365.25.
    int32_t y = static_cast<int32_t>(n / 365.25);
    while (y > 0 && YearStart(y) > n) --y;
    while (YearStart(y + 1) <= n) ++y;
    int m = 0;
    while (m < 11 && MonthStart(m + 1, y) <= n) ++m;
    int32_t d = n - MonthStart(m, y);
    return {static_cast<uint8_t>(d), static_cast<uint8_t>(m), static_cast<uint16_t>(y)};
}

void NormalizeDate(PackedDate& date) { date = FromDayNumber(DayNumber(date)); }

std::string NumericDate(const PackedDate& date) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02d.%02d.%04d", date.day + 1, date.month + 1, date.year);
    return buf;
}

int DayOfWeek(const PackedDate& date) {
    int32_t r = (DayNumber(date) + 4) % 7;
    return static_cast<int>(r < 0 ? r + 7 : r);
}

}  // namespace core
