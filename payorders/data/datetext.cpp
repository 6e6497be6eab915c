/*
 * Turns a packed date into desk text and reads typed text back into one. Stored days and months
 * count from 0, so printing adds 1 to the day and reading takes 1 off the typed numbers; both
 * directions normalise the date. ParseDate works on its own copy of the text and eats it from the
 * left: a part is read, erased with its separator, and the rest trimmed for the next.
 */
#include "payorders/data/datetext.h"

#include "core/cp866.h"

namespace orders {

namespace {

constexpr char kSoftSign = static_cast<char>(0xEC);  // ь
constexpr char kShortI = static_cast<char>(0xA9);    // й

std::size_t FirstBlank(std::string_view s) { return s.find(' '); }

}  // namespace

std::string MonthGenitive(int month) {
    std::string name(core::MonthNames[static_cast<std::size_t>(month) % 12]);
    if (!name.empty() && (name.back() == kSoftSign || name.back() == kShortI)) name.back() = "я"_cp[0];
    else name += "а"_cp;
    return name;
}

std::string DateText(core::PackedDate date) {
    core::NormalizeDate(date);
    int day = date.day + 1;
    std::string s;
    if (day < 10) s += ' ';
    s += std::to_string(day);
    s += ' ';
    s += MonthGenitive(date.month);
    s += ' ';
    s += std::to_string(date.year);
    return s;
}

void TrimLeft(std::string& s) {
    std::size_t i = 0;
    while (i < s.size() && static_cast<uint8_t>(s[i]) <= 0x20) ++i;
    s.erase(0, i);
}

void TrimLeft(core::ShortString& s) {
    // Compared as an unsigned byte, since cp866 letters lie above 7Fh and would count as negative,
    // and so be trimmed, where char is signed.
    std::size_t i = 0;
    while (i < s.size() && s[i] <= 0x20) ++i;
    s.assign(s.view().substr(i));
}

bool LeadingNumber(std::string_view text, uint16_t& n) {
    n = 0;
    std::size_t i = 0;
    uint32_t v = 0;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
        v = v * 10 + static_cast<uint32_t>(text[i] - '0');
        // Tested after each digit, so v never passes 655359 and cannot wrap; n is still 0 here.
        if (v > 0xFFFF) return false;
        ++i;
    }
    if (i == 0) return false;
    n = static_cast<uint16_t>(v);
    return true;
}

bool ParseDate(std::string_view text, core::PackedDate& date) {
    std::string s(text);
    TrimLeft(s);
    for (char& c : s)
        if (c == '/' || c == '\\') c = ' ';

    // Positions as the desk counts them: 1-based, 0 for none; a part needs at least one
    // character before its separator.
    std::size_t blank = FirstBlank(s);
    if (blank == std::string::npos || blank + 1 < 2) return false;
    uint16_t day = 0;
    bool dayOk = LeadingNumber(s, day);
    if (dayOk) --day;  // a day of 0 becomes FFFFh: 255 once stored, the day before the 1st
    // Trimming after the cut lets "5 / Март" pass, where three blanks stand between the parts.
    s.erase(0, blank + 1);
    TrimLeft(s);

    uint16_t month = 0;
    if (LeadingNumber(s, month)) {
        --month;
    } else {
        // Three letters are needed to tell "Март" from "Май". The view points into s, so it must
        // be used before s is cut again.
        std::string_view head = std::string_view(s).substr(0, 3);
        int found = -1;
        for (int m = 0; m < 12 && found < 0; ++m)
            if (core::MonthNames[static_cast<std::size_t>(m)].substr(0, 3) == head) found = m;
        if (found < 0) return false;
        month = static_cast<uint16_t>(found);
    }

    std::size_t sep = s.find('/');
    if (sep == std::string::npos) sep = FirstBlank(s);
    if (sep == std::string::npos || sep + 1 < 2) return false;
    s.erase(0, sep + 1);
    TrimLeft(s);
    uint16_t year = 0;
    bool yearOk = LeadingNumber(s, year);
    date.year = year;
    date.month = static_cast<uint8_t>(month);
    date.day = static_cast<uint8_t>(day);
    core::NormalizeDate(date);
    return dayOk && yearOk;
}

}  // namespace orders
