// Dates: the 4-byte packed date and its calendar arithmetic.
//
// Stored layout (4 bytes): day - 1, month - 1, year as a little-endian 16-bit word. The day is
// taken as a signed byte by the arithmetic, so 255 is the day before the 1st. Every year
// divisible by 4 is a leap year, and no other.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/lebytes.h"

namespace core {

struct PackedDate {
    uint8_t day = 0;    // day of the month - 1
    uint8_t month = 0;  // 0 January … 11 December
    uint16_t year = 0;  // the full year

    friend bool operator==(const PackedDate&, const PackedDate&) = default;

    // The file image, 4 bytes.
    void store(uint8_t* p) const {
        p[0] = day;
        p[1] = month;
        StoreU16(p + 2, year);
    }
    static PackedDate load(const uint8_t* p) { return {p[0], p[1], LoadU16(p + 2)}; }
};

// Makes a date from a calendar day, month 1-12, year.
constexpr PackedDate MakeDate(int day, int month, int year) {
    return {static_cast<uint8_t>(day - 1), static_cast<uint8_t>(month - 1), static_cast<uint16_t>(year)};
}

// Nominative month names, cp866, each at most 8 characters (stored as 9-byte strings).
extern const std::array<std::string_view, 12> MonthNames;

PackedDate Today();
int DaysInMonth(int month, int year);  // month 0-11
int32_t DayNumber(const PackedDate& date);
PackedDate FromDayNumber(int32_t n);
void NormalizeDate(PackedDate& date);
int DayOfWeek(const PackedDate& date);  // 0 Monday … 6 Sunday
// The date in figures, "05.03.1993", as the bank's file, today's form and the orders' CSV write
// it (a day the calendar lacks stays as it is).
std::string NumericDate(const PackedDate& date);

}  // namespace core
