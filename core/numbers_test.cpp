#include <gtest/gtest.h>

#include <unistd.h>

#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <random>
#include <string>

#include "core/real6.h"

namespace core {

namespace {

// The answers of the old run time, both conversions of each text.
TEST(Numbers, ConversionTableOfTheOldRunTime) {
    struct Case {
        std::string_view text;
        std::optional<IntConversion> asInt;
        RealConversion asReal;
    } cases[] = {
        {"12", IntConversion{12, 0}, {12, 0}}, {" 12", IntConversion{12, 0}, {12, 0}},
        {"12 ", IntConversion{0, 3}, {0, 3}},  {"12a", IntConversion{0, 3}, {0, 3}},
        {"", IntConversion{0, 1}, {0, 1}},     {"1.5", IntConversion{0, 2}, {1.5L, 0}},
        {"1,5", IntConversion{0, 2}, {0, 2}},  {"-", IntConversion{0, 2}, {0, 2}},
        {"1E", std::nullopt, {0, 3}},          {"1.2.3", IntConversion{0, 2}, {0, 4}},
        {"$1F", IntConversion{31, 0}, {0, 1}}, {"+5", IntConversion{5, 0}, {5, 0}},
    };
    for (auto& c : cases) {
        if (c.asInt) {
            IntConversion i = ValInt(c.text);
            EXPECT_EQ(i.value, c.asInt->value) << '"' << c.text << '"';
            EXPECT_EQ(i.code, c.asInt->code) << '"' << c.text << '"';
        }
        RealConversion r = ValReal(c.text);
        EXPECT_EQ(r.value, c.asReal.value) << '"' << c.text << '"';
        EXPECT_EQ(r.code, c.asReal.code) << '"' << c.text << '"';
    }
}

TEST(Numbers, IntegerForms) {
    struct Case {
        std::string_view text;
        int32_t value;
        int code;
    } cases[] = {
        {"\t 7", 7, 0},
        {" \t-12", -12, 0},
        {"-$10", -16, 0},
        {"$ff", 255, 0},
        {"$7FFFFFFF", 2147483647, 0},
        {"2147483647", 2147483647, 0},
        {"-2147483648", -2147483647 - 1, 0},
        {"-$80000000", -2147483647 - 1, 0},
        {"000000000000000000042", 42, 0},
        {" ", 0, 2},  // blanks only: after the last blank
        {"  \t", 0, 4},
        {"+", 0, 2},
        {"$", 0, 2},
        {"$G", 0, 2},
        {"- 1", 0, 2},
        {"1 2", 0, 2},
        {"0x10", 0, 2},
        {"12\t", 0, 3},
        {"1e3", 0, 2},
        // Overflow: at the digit that takes the value out of range.
        {"2147483648", 0, 10},
        {"-2147483649", 0, 11},
        {"99999999999", 0, 10},
        {"  4294967296", 0, 12},
        {"$80000000", 0, 9},
        {"$123456789", 0, 10},
        {"99999999999x", 0, 10},
    };
    for (auto& c : cases) {
        IntConversion i = ValInt(c.text);
        EXPECT_EQ(i.value, c.value) << '"' << c.text << '"';
        EXPECT_EQ(i.code, c.code) << '"' << c.text << '"';
    }
}

TEST(Numbers, RealForms) {
    struct Case {
        std::string_view text;
        long double value;
        int code;
    } cases[] = {
        {".5", 0.5L, 0},
        {"5.", 5, 0},
        {"-.25", -0.25L, 0},
        {"\t+1.5e2", 150, 0},
        {"1E-3", 0.001L, 0},
        {"2e+3", 2000, 0},
        {"-0", 0, 0},
        {"0.1", 0.1L, 0},
        {"1e-5000", 0, 0},  // below the extended range: nothing to refuse, it is zero
        {".", 0, 2},
        {"-.", 0, 3},
        {".e1", 0, 2},
        {"e1", 0, 1},
        {"1e+", 0, 4},
        {"1e5x", 0, 4},
        {"1.5 ", 0, 4},
        {"   ", 0, 4},
        {"1e2.5", 0, 4},
        {"--1", 0, 2},
        // Beyond the extended range: at the digit whose reading overflows.
        {"1e4933", 0, 6},
        {" 1e99999999999999999999", 0, 7},
        {"-2E4932", 0, 7},
    };
    for (auto& c : cases) {
        RealConversion r = ValReal(c.text);
        EXPECT_EQ(r.value, c.value) << '"' << c.text << '"';
        EXPECT_EQ(r.code, c.code) << '"' << c.text << '"';
    }
    EXPECT_FALSE(std::signbit(ValReal("-0.0").value));
}

TEST(Numbers, RealsAreCorrectlyRounded) {
    // Halfway between two extended reals just above 1 (64-bit significand): ties to even,
    // and one digit far down breaks the tie.
    EXPECT_EQ(ValReal("1.00000000000000000005421010862427522170037264004349708557128906250").value, 1.0L);
    EXPECT_EQ(ValReal("1.00000000000000000005421010862427522170037264004349708557128906251").value,
              1.0L + std::ldexp(1.0L, -63));
    EXPECT_EQ(ValReal("0.1").value, 1.0L / 10);
    EXPECT_EQ(ValReal("1234.565").value, 1234565.0L / 1000);
}

// A locale with a decimal comma: an installed one, or ru_RU made for the test from the
// system's locale definitions into a scratch directory (glibc reads LOCPATH at setlocale).
const char* SetCommaLocale() {
    const char* names[] = {"ru_RU.UTF-8", "ru_RU.utf8", "de_DE.UTF-8", "fr_FR.UTF-8"};
    for (const char* n : names)
        if (const char* set = std::setlocale(LC_NUMERIC, n)) return set;
    if (!std::filesystem::exists("/usr/share/i18n/locales/ru_RU")) return nullptr;
    std::string dir =
        (std::filesystem::temp_directory_path() / ("deskcore-locale-" + std::to_string(getpid()))).string();
    std::string command = "localedef -i ru_RU -f UTF-8 " + dir + "/ru_RU.UTF-8 >/dev/null 2>&1";
    std::filesystem::create_directories(dir);
    if (std::system(command.c_str()) != 0 && !std::filesystem::exists(dir + "/ru_RU.UTF-8/LC_NUMERIC")) return nullptr;
    setenv("LOCPATH", dir.c_str(), 1);
    const char* set = std::setlocale(LC_NUMERIC, "ru_RU.UTF-8");
    std::filesystem::remove_all(dir);  // the loaded locale stays mapped
    return set;
}

TEST(Numbers, ParsingIgnoresTheProcessLocale) {
    const char* set = SetCommaLocale();
    if (!set) GTEST_SKIP() << "no locale with a decimal comma installed, nor its definition";
    ASSERT_EQ(*std::localeconv()->decimal_point, ',');
    RealConversion r = ValReal("1.5");
    RealConversion comma = ValReal("1,5");
    std::string text = FormatFixed(1.5L, 0, 2);
    std::setlocale(LC_NUMERIC, "C");
    EXPECT_EQ(r.value, 1.5L);
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(comma.code, 2);
    EXPECT_EQ(text, "1.50");
}

TEST(Numbers, FormatFixedRoundsDecimallyHalfAwayFromZero) {
    struct Case {
        long double v;
        int width, decimals;
        std::string_view text;
    } cases[] = {
        {2.675L, 0, 2, "2.68"},
        {2.675, 0, 2, "2.68"},  // the double is below 2.675 in binary
        {1.005L, 0, 2, "1.01"},
        {1.005, 0, 2, "1.01"},
        {0.125L, 0, 2, "0.13"},
        {1234.565L, 0, 2, "1234.57"},
        {1234.565, 0, 2, "1234.57"},
        {-2.675L, 0, 2, "-2.68"},
        {-0.125L, 0, 2, "-0.13"},
        {2.5L, 0, 0, "3"},
        {-2.5L, 0, 0, "-3"},
        {0.5L, 0, 0, "1"},
        {0.49L, 0, 0, "0"},
        {9.995L, 0, 2, "10.00"},
        {99999.995L, 0, 2, "100000.00"},
        {12, 0, 0, "12"},
        {0, 0, 2, "0.00"},
        {-0.0L, 0, 2, "0.00"},
        {-0.004L, 0, 2, "0.00"},  // rounds to zero: no sign
        {-0.005L, 0, 2, "-0.01"},
        {-0.4L, 0, 0, "0"},
        {1.5L, 8, 2, "    1.50"},
        {-1.5L, 8, 2, "   -1.50"},
        {1234.5L, 3, 2, "1234.50"},  // never cut
        {-1234.5L, -5, 1, "-1234.5"},
        {3.14159L, 0, -2, "3"},  // no negative decimals
        {0.001L, 0, 5, "0.00100"},
        {1e-20L, 0, 2, "0.00"},
        // Taken to 12 significant digits first.
        {StoredValue(0.1L), 0, 15, "0.100000000000000"},
        {0.1L + 0.2L, 0, 15, "0.300000000000000"},
        {0.1 + 0.2, 0, 17, "0.30000000000000000"},
        {1.0L / 3, 0, 15, "0.333333333333000"},
        {2.0L / 3, 0, 15, "0.666666666667000"},
        {123456789012345.0L, 0, 0, "123456789012000"},
        {999999999999.5L, 0, 0, "1000000000000"},
        {9.9999999999949L, 0, 13, "9.9999999999900"},
        {1e20L, 0, 2, "100000000000000000000.00"},
        {-1.7e38L, 0, 0, "-170000000000000000000000000000000000000"},
        {StoredValue(-123.45L), 10, 2, "   -123.45"},
    };
    for (auto& c : cases) {
        EXPECT_EQ(FormatFixed(c.v, c.width, c.decimals), c.text)
            << static_cast<double>(c.v) << " w=" << c.width << " d=" << c.decimals;
    }
}

TEST(Numbers, FormatFixedExtremes) {
    EXPECT_EQ(FormatFixed(std::ldexp(1.0L, -16440), 0, 3), "0.000");
    std::string huge = FormatFixed(std::numeric_limits<long double>::max(), 0, 0);
    EXPECT_EQ(huge.size(), 4933u);
    EXPECT_EQ(huge.substr(0, 13), "1189731495360");
    EXPECT_EQ(huge.find_first_not_of('0', 13), std::string::npos);
    EXPECT_EQ(FormatFixed(std::numeric_limits<long double>::infinity(), 5, 2), "  INF");
    EXPECT_EQ(FormatFixed(-std::numeric_limits<long double>::infinity(), 0, 2), "-INF");
    EXPECT_EQ(FormatFixed(std::nanl(""), 0, 2), "NAN");
    EXPECT_EQ(FormatFixed(1, 100000, 2).size(), 255u);
    EXPECT_EQ(FormatFixed(1, 0, 100000).size(), 66u);
}

// A figure too wide for its cell loses its decimals, then shows as '#': never cut short.
TEST(Numbers, FormatFigureNeverCutsAFigure) {
    struct Case {
        long double v;
        int width, decimals;
        std::string_view text;
    } cases[] = {
        {1234.5L, 10, 2, "   1234.50"},                                     // fits: FormatFixed's text
        {12345.67L, 8, 2, "12345.67"},                                      // exactly full width
        {-1234.56L, 8, 2, "-1234.56"},                                      // negative, exactly full width
        {1234567.89L, 8, 2, " 1234568"},                                    // fits without its decimals, rounded
        {1234567.49L, 8, 2, " 1234567"},  {-12345.678L, 8, 2, "  -12346"},  // negative, rounded away from zero
        {99999999.5L, 8, 2, "########"},  // the rounded whole part is one digit too many
        {99999999.49L, 8, 2, "99999999"}, {123456789.0L, 8, 2, "########"},  // fits nowhere
        {-12345678.0L, 8, 2, "########"},                                    // the sign makes it too wide
        {123456789.0L, 8, 0, "########"}, {12345678.0L, 8, 0, "12345678"},
        {1234.5L, 3, 2, "###"},           {1234.5L, 0, 2, "1234.50"},                 // no width, no limit
        {-0.004L, 4, 2, "0.00"},          {StoredValue(8254.335L), 7, 2, "8254.33"},  // the decimals as FormatFixed
                                                                                      // rounds them
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FormatFigure(c.v, c.width, c.decimals), c.text)
            << static_cast<double>(c.v) << " w=" << c.width << " d=" << c.decimals;
        if (c.width > 0) {
            EXPECT_EQ(FormatFigure(c.v, c.width, c.decimals).size(), static_cast<std::size_t>(c.width));
        }
    }
}

TEST(Numbers, FormatInt) {
    EXPECT_EQ(FormatInt(42, 5), "   42");
    EXPECT_EQ(FormatInt(-42, 5), "  -42");
    EXPECT_EQ(FormatInt(123456, 3), "123456");
    EXPECT_EQ(FormatInt(0, 0), "0");
    EXPECT_EQ(FormatInt(-9223372036854775807LL - 1, 1), "-9223372036854775808");
}

// Arbitrary input never crashes and keeps the contract: on error the value is 0 and the
// position lies within the text or one past it.
TEST(Numbers, ArbitraryTextKeepsTheContract) {
    const std::string alphabet = "0123456789+-.eE$aFf \t,x\xA0\xFF";
    std::mt19937 rng(1993);
    for (int n = 0; n < 50000; ++n) {
        std::string text;
        size_t len = rng() % 14;
        for (size_t k = 0; k < len; ++k) text += alphabet[rng() % alphabet.size()];
        IntConversion i = ValInt(text);
        RealConversion r = ValReal(text);
        ASSERT_GE(i.code, 0);
        ASSERT_LE(i.code, static_cast<int>(text.size()) + 1);
        ASSERT_GE(r.code, 0);
        ASSERT_LE(r.code, static_cast<int>(text.size()) + 1);
        if (i.code) {
            ASSERT_EQ(i.value, 0) << text;
        }
        if (r.code) {
            ASSERT_EQ(r.value, 0) << text;
        }
        if (i.code == 0) {
            // A decimal integer also reads as the same real.
            if (text.find('$') == std::string::npos) {
                ASSERT_EQ(r.value, i.value) << text;
            }
            ASSERT_EQ(r.code == 0, text.find('$') == std::string::npos) << text;
        }
        // Any text the integer conversion accepts without "$" is a real; a real without
        // point or exponent that fits is an integer.
        if (r.code == 0 && text.find_first_of(".eE") == std::string::npos && std::fabs(r.value) < 2e9L) {
            ASSERT_EQ(i.code, 0) << text;
            ASSERT_EQ(i.value, r.value) << text;
        }
    }
}

// A 6-byte real of random bits with its binary exponent from `low` to `low + span - 1`.
Real6 RandomReal6(std::mt19937_64& rng, int low, int span) {
    std::array<uint8_t, 6> b;
    uint64_t x = rng();
    for (auto& byte : b) {
        byte = static_cast<uint8_t>(x);
        x >>= 8;
    }
    b[0] = static_cast<uint8_t>(129 + low + b[0] % span);
    return Real6::fromBytes(b.data());
}

// What is shown with enough decimals reads back as the same stored value.
TEST(Numbers, FormattedRealsReadBackToTwelveDigits) {
    std::mt19937_64 rng(7);
    for (int n = 0; n < 5000; ++n) {
        long double v = RandomReal6(rng, -30, 70).value();  // about 1e-9 to 1e12
        std::string text = FormatFixed(v, 0, 30);
        RealConversion back = ValReal(text);
        ASSERT_EQ(back.code, 0) << text;
        ASSERT_LE(std::fabs(back.value - v), std::fabs(v) * 5e-12L) << text;
        // Exactly 12 significant digits survive; the rest are zeros.
        std::string digits;
        for (char c : text)
            if (c >= '0' && c <= '9') digits += c;
        digits.erase(0, digits.find_first_not_of('0'));
        ASSERT_EQ(digits.find_first_not_of('0', 12), std::string::npos) << text;
    }
}

// An export's number: every digit the 6-byte real holds and none more, read back bit for bit.
TEST(Numbers, FormatStoredIsTheShortestTextOfTheStoredValue) {
    const struct {
        long double value;
        const char* text;
    } cases[] = {
        {0.1L, "0.1"},
        {1200, "1200"},
        {-12.5L, "-12.5"},
        {2.675L, "2.675"},
        {1234.5678901L, "1234.5678901"},
        {0, "0"},
        {1e20L, "100000000000000000000"},
        {1e-10L, "0.0000000001"},
        {1.0L / 3, "0.3333333333335"},
    };
    for (const auto& c : cases) EXPECT_EQ(FormatStored(*Real6::from(c.value)), c.text) << static_cast<double>(c.value);
    // At least the decimals a cell shows, more where the value holds them.
    EXPECT_EQ(FormatStored(*Real6::from(1200.0L), 2), "1200.00");
    EXPECT_EQ(FormatStored(*Real6::from(-12.5L), 2), "-12.50");
    EXPECT_EQ(FormatStored(*Real6::from(1234.5678L), 2), "1234.5678");
    EXPECT_EQ(FormatStored(Real6(), 2), "0.00");
    // Not rounded to 12 digits as the cells are: 13 where the 40 bits need them.
    const Real6 thirteen = *Real6::from(1234567.891234L);
    EXPECT_EQ(FormatFixed(thirteen.value(), 0, 5), "1234567.89123");
    EXPECT_EQ(FormatStored(thirteen), "1234567.891233");  // the nearest 6-byte real, as stored
    EXPECT_EQ(*Real6::from(ValReal(FormatStored(thirteen)).value), thirteen);
    EXPECT_NE(*Real6::from(ValReal("1234567.89123").value), thirteen);

    std::mt19937_64 rng(11);
    for (int n = 0; n < 5000; ++n) {
        const Real6 r = RandomReal6(rng, -40, 90);
        const std::string text = FormatStored(r);
        const RealConversion back = ValReal(text);
        ASSERT_EQ(back.code, 0) << text;
        ASSERT_EQ(Real6::from(back.value)->bytes(), r.bytes()) << text;
    }
}

// The export's text: the twelve digits the cells round from, so that a spreadsheet rounding it
// to the column's decimals gets the cell's figure, on either side of a tyiyn boundary.
TEST(Numbers, FormatSignificantKeepsTheDigitsTheCellsRoundFrom) {
    const uint8_t bytes[6] = {0x8E, 0x3D, 0x0A, 0x57, 0xF9, 0x00};
    const Real6 stored = Real6::fromBytes(bytes);
    EXPECT_NEAR(static_cast<double>(stored.value()), 8254.334999993443, 1e-9);
    EXPECT_EQ(FormatSignificant(stored, 2), "8254.33499999");
    EXPECT_EQ(FormatFixed(stored.value(), 0, 2), "8254.33");
    EXPECT_EQ(FormatStored(stored, 2), "8254.335");  // the shortest text: the other side
    const struct {
        long double value;
        int decimals;
        const char* text;
    } cases[] = {
        {0.1L, 0, "0.1"},
        {1200, 2, "1200.00"},
        {-12.5L, 2, "-12.50"},
        {0, 2, "0.00"},
        {1.0L / 3, 0, "0.333333333333"},
        {1234567.891234L, 2, "1234567.89123"},
        {-2.675L, 2, "-2.675"},
        {1e15L, 0, "1000000000000000"},
        {123456789012345.0L, 0, "123456789012000"},
        {999999999999.5L, 0, "1000000000000"},
        {1e-10L, 2, "0.0000000001"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatSignificant(*Real6::from(c.value), c.decimals), c.text) << static_cast<double>(c.value);
    // Whatever the value, the text rounds to the decimals the cell shows.
    std::mt19937_64 rng(24);
    for (int n = 0; n < 5000; ++n) {
        const Real6 r = RandomReal6(rng, -20, 50);
        const RealConversion back = ValReal(FormatSignificant(r, 2));
        ASSERT_EQ(back.code, 0);
        ASSERT_EQ(FormatFixed(back.value, 0, 2), FormatFixed(r.value(), 0, 2)) << FormatSignificant(r, 2);
    }
}

}  // namespace

}  // namespace core
