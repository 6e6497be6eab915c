#include "platform/services/formatstr.h"

#include <gtest/gtest.h>

#include <climits>
#include <random>

#include "core/cp866.h"

using namespace svc;

TEST(SvcFormatStr, InformationLinesOfTheFileDialog) {
    const std::string_view dirFmt = " %-12s %-12s %2d %-4s %4d %2d:%02d ";
    const std::string_view fileFmt = " %-12s %-12d %2d %-4s %4d %2d:%02d ";
    EXPECT_EQ(FormatStr(dirFmt, "PAYROLL", "Подкаталог"_cp, 5, "Март"_cp, 1994, 9, 7),
              std::string(" PAYROLL      ") + std::string("Подкаталог"_cp) + "    5 " + std::string("Март"_cp) +
                  " 1994  9:07 ");
    EXPECT_EQ(FormatStr(fileFmt, "OTDEL.MIB", 13183, 21, "Май"_cp, 2026, 23, 59),
              std::string(" OTDEL.MIB    13183        21 ") + std::string("Май"_cp) + "  2026 23:59 ");
}

TEST(SvcFormatStr, Conversions) {
    core::ShortString shortText("abc");
    struct Case {
        std::string got, want;
    } cases[] = {
        {FormatStr("%d|%5d|%-5d|%05d|%-05d", 42, -42, 42, -42, 7), "42|  -42|42   |-0042|7    "},
        {FormatStr("%d", LLONG_MIN), "-9223372036854775808"},
        {FormatStr("%s|%3s|%-4s|%.2s|%5.1s", "x", "ab", "ab", shortText, "zz"), "x| ab|ab  |ab|    z"},
        {FormatStr("Диск %c: %c%c"_cp, 'C', 0x8D, "Ok"), std::string("Диск C: "_cp) + "\x8D" + "O"},
        {FormatStr("%s=%d", 12, "text"), "12=text"},  // arguments of the other kind
        {FormatStr("100%% %q %", 1), "100% %q %"},    // literal, unknown, trailing
        {FormatStr("[%d][%3s][%c]"), "[][   ][]"},    // missing arguments
        {FormatStr("%s", static_cast<const char*>(nullptr)), ""},
        {FormatStr("%999999999d", 1).size() == 255 ? "bounded" : "unbounded", "bounded"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.got, c.want);

    core::ShortString out(6);
    FormatStrTo(out, "%s-%d", "abcd", 1234);
    EXPECT_EQ(out.view(), "abcd-1");
}

TEST(SvcFormatStr, AnyFormatIsSafe) {
    // Formats of random bytes and conversion characters: the output stays within what the
    // format can ask for.
    std::mt19937 rng(99);
    const char alphabet[] = "%-0123456789.sdcx%% \x8D";
    for (int round = 0; round < 5000; ++round) {
        std::string fmt;
        for (auto k = static_cast<int>(rng() % 30); k > 0; --k) fmt += alphabet[rng() % (sizeof alphabet - 1)];
        std::string s = FormatStr(fmt, "Март"_cp, 5, 'c');
        EXPECT_LE(s.size(), fmt.size() * 256 + 64) << fmt;
    }
}
