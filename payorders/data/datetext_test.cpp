/*
 * Checks the date texts in both directions with tables of cases, then feeds the parser random
 * bytes. Literals here are UTF-8 while the code under test works on cp866 bytes, so input is
 * converted on the way in and printed dates on the way back. The parsing cases start from a known
 * date, which shows whether a refused text left it alone.
 */
#include "payorders/data/datetext.h"

#include <gtest/gtest.h>

#include <random>

#include "core/cp866.h"

namespace orders {

namespace {

std::string Cp866Text(const char* utf8) { return core::cp866::FromUtf8(utf8); }

TEST(OrdersDateText, GenitiveDayMonthYear) {
    struct Case {
        core::PackedDate date;
        const char* text;
    } cases[] = {
        {core::MakeDate(5, 3, 1993), " 5 Марта 1993"},
        {core::MakeDate(25, 9, 1993), "25 Сентября 1993"},
        {core::MakeDate(1, 5, 1993), " 1 Мая 1993"},
        {core::MakeDate(31, 1, 2024), "31 Января 2024"},
        {core::MakeDate(1, 2, 7), " 1 Февраля 7"},
        {core::MakeDate(10, 4, 1993), "10 Апреля 1993"},
        {core::MakeDate(10, 6, 1993), "10 Июня 1993"},
        {core::MakeDate(10, 7, 1993), "10 Июля 1993"},
        {core::MakeDate(10, 8, 1993), "10 Августа 1993"},
        {core::MakeDate(10, 10, 1993), "10 Октября 1993"},
        {core::MakeDate(10, 11, 1993), "10 Ноября 1993"},
        {core::MakeDate(10, 12, 1993), "10 Декабря 1993"},
        // Normalised first: 31 April is 1 May, the day before the 1st the last of February.
        {core::MakeDate(31, 4, 1993), " 1 Мая 1993"},
        {core::PackedDate{255, 2, 1993}, "28 Февраля 1993"},
    };
    // Compared as UTF-8, so that a failure prints readable text.
    for (const auto& c : cases) EXPECT_EQ(core::cp866::ToUtf8(DateText(c.date)), c.text) << c.text;
    // Two for the day, 8 for "Сентября", 4 for the year and 2 blanks make 16 bytes, one per
    // letter; in UTF-8 it would be 24.
    EXPECT_EQ(DateText(core::MakeDate(25, 9, 1993)).size(), 16u);
}

TEST(OrdersDateText, LeadingNumberAndTrimLeft) {
    // Starts at 7, not 0, as it does again before the empty text, so that a call which forgot to
    // clear n would show.
    uint16_t n = 7;
    EXPECT_TRUE(LeadingNumber("12abc", n));
    EXPECT_EQ(n, 12);
    EXPECT_TRUE(LeadingNumber("007", n));
    EXPECT_EQ(n, 7);
    EXPECT_FALSE(LeadingNumber("x12", n));
    EXPECT_EQ(n, 0);
    n = 7;
    EXPECT_FALSE(LeadingNumber("", n));
    EXPECT_EQ(n, 0);
    EXPECT_TRUE(LeadingNumber("65535", n));
    EXPECT_EQ(n, 65535);
    EXPECT_FALSE(LeadingNumber("65536", n));  // not a 16-bit number
    EXPECT_EQ(n, 0);

    std::string s = " \t\r\n\x01  a b ";
    TrimLeft(s);
    EXPECT_EQ(s, "a b ");
    s = "   ";
    TrimLeft(s);
    EXPECT_EQ(s, "");
    // The letters of "Май" are bytes above 7Fh and must survive the trim.
    core::ShortString t(Cp866Text(" \x05 Май"), 8);
    TrimLeft(t);
    EXPECT_EQ(t.view(), "Май"_cp);
}

TEST(OrdersParseDate, Cases) {
    // No case parses to this date, so finding it afterwards means nothing was stored.
    const core::PackedDate before = core::MakeDate(9, 9, 1999);
    struct Case {
        const char* text;
        bool ok;
        core::PackedDate date;  // what the date holds afterwards
    } cases[] = {
        {"5\\Март\\1993", true, core::MakeDate(5, 3, 1993)},
        {"5 Мар 1993", true, core::MakeDate(5, 3, 1993)},
        {"5/3/1993", true, core::MakeDate(5, 3, 1993)},
        {"  5 / Март / 1993", true, core::MakeDate(5, 3, 1993)},
        {"0\\Март\\1993", true, core::MakeDate(28, 2, 1993)},
        {"31\\Апрель\\1993", true, core::MakeDate(1, 5, 1993)},
        {"12\\Декабрь\\2024", true, core::MakeDate(12, 12, 2024)},
        {"5\\Май\\1993", true, core::MakeDate(5, 5, 1993)},
        // The year without digits is 0, stored at once; the result is false.
        {"5\\Март\\", false, core::MakeDate(5, 3, 0)},
        {"5\\Март\\x", false, core::MakeDate(5, 3, 0)},
        // A day without digits is the 1st.
        {"x\\Март\\1993", false, core::MakeDate(1, 3, 1993)},
        // The date stays as it was: case differs, no day, no separator, no month name.
        {"5\\март\\1993", false, before},
        {"\\Март\\1993", false, before},
        {"5", false, before},
        {"", false, before},
        {"5\\Ма\\1993", false, before},
        {"5\\Март", false, before},
    };
    for (const auto& c : cases) {
        core::PackedDate d = before;
        EXPECT_EQ(ParseDate(Cp866Text(c.text), d), c.ok) << c.text;
        // The casts print the byte fields as numbers, not characters. They are the stored values,
        // so 5 March 1993 shows as 4.2.1993.
        EXPECT_EQ(d, c.date) << c.text << ": " << int(d.day) << "." << int(d.month) << "." << d.year;
    }
}

TEST(OrdersParseDate, ArbitraryTextNeverFailsHard) {
    // A fixed seed gives the same texts on every run, so a failure can be repeated.
    std::mt19937 rng(1993);
    // The length is given because the last literal begins with a zero byte, which would otherwise
    // end it at once.
    const std::string alphabet = Cp866Text("0123456789 /\\МартМайЯнварь\t\r\n") + std::string("\x00\xff", 2);
    for (int k = 0; k < 20000; ++k) {
        std::string s;
        int len = static_cast<int>(rng() % 24);
        // About three characters in four come from the alphabet, so that many texts get past the
        // separators and month names; the others may be any byte.
        for (int i = 0; i < len; ++i)
            s.push_back(rng() % 4 ? alphabet[rng() % alphabet.size()] : static_cast<char>(rng()));
        core::PackedDate d = core::MakeDate(1, 1, 1993);
        bool ok = ParseDate(s, d);
        // Whatever it read, the date is a real one afterwards, or untouched.
        EXPECT_LE(d.month, 11) << s;
        if (ok) {
            // Strictly less, because the stored day counts from 0: 30 is the last one of a month
            // of 31 days.
            EXPECT_LT(d.day, core::DaysInMonth(d.month, d.year)) << s;
        }
    }
}

}  // namespace

}  // namespace orders
