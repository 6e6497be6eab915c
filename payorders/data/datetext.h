// Dates as the payment-order desk shows, prints and reads them: " 5 Марта 1993".
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/dates.h"
#include "core/shortstring.h"

namespace orders {

// The day right-aligned in 2, a blank, the month's name in the genitive ("ь" and "й" become
// "я", other names get "а"), a blank, the year without padding. The date is normalised first.
std::string DateText(core::PackedDate date);

// The genitive of month 0-11.
std::string MonthGenitive(int month);

// Removes the leading characters of code 20h and below.
void TrimLeft(std::string& s);
void TrimLeft(core::ShortString& s);

// The value of the decimal digits at the start of the text. False, with n = 0, when there are
// none or they do not fit 16 bits.
bool LeadingNumber(std::string_view text, uint16_t& n);

// Reads "day sep month sep year", the separators blanks, "/" or "\", the month a number or the
// first three letters of its name (case counts). False with the date unchanged when the text
// has no day or month part; otherwise the date is set, normalised (day 0 is the last day of the
// month before), and the result is whether both the day and the year had digits.
bool ParseDate(std::string_view text, core::PackedDate& date);

}  // namespace orders
