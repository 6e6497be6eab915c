/*
 * Checks the spelled amounts in two ways: against fixed texts for chosen values, and by reading
 * generated texts back into numbers. ReadBack is a small parser with its own word lists and its
 * own agreement rule, RussianForm, so it shares no table with the code under test and can catch a
 * wrong form there. It has a test of its own with faulty phrases, since the wide sweeps rely on it
 * to notice errors. Amounts within an order's limit go through WordsOf, larger ones through
 * NumberInWords or TyiynInWords.
 */
#include "core/amountwords.h"

#include <gtest/gtest.h>

#include <cfenv>
#include <map>
#include <optional>
#include <sstream>
#include <vector>

#include "core/cp866.h"
#include "core/cyrillic.h"

namespace core {

namespace {

// Goes through the long double overload, so each case also passes the conversion to Real6. The
// result is turned into UTF-8 to compare with the literals of this source.
std::string WordsOf(long double amount) { return cp866::ToUtf8(AmountInWords(amount)); }

TEST(OrdersAmountInWords, ExamplesAndEdgeCases) {
    // A whole number of som keeps the blank after the currency word, while a text with tyiyn ends
    // without one; the expected strings pin down both endings.
    struct Case {
        long double amount;
        const char* text;
    } cases[] = {
        {1.00L, "Один сом "},
        {2.00L, "Два сома "},
        {11.00L, "Одиннадцать сом "},
        {1000.00L, "Одна тысяча сом "},
        {2000.00L, "Две тысячи сом "},
        {1001000.00L, "Один миллион одна тысяча сом "},
        {1234567.89L, "Один миллион двести тридцать четыре тысячи пятьсот шестьдесят семь сом 89 тыйын"},
        {112.50L, "Сто двенадцать сом 50 тыйын"},
        {100.05L, "Сто сом 5 тыйын"},
        {0.42L, "42 тыйына"},
        {0.12L, "12 тыйына"},
        {0.0L, ""},
        {-5.0L, ""},
        {-0.5L, ""},
        // Beyond the largest amount of an order, either sign.
        {10000000.0L, "Очень много..."},
        {9999999.995L, "Очень много..."},  // 10 000 000,00 once rounded to the tyiyn
        {2147483647.0L, "Очень много..."},
        {-10000000.0L, "Очень много..."},
        {-1e12L, "Очень много..."},
        {1e30L, "Очень много..."},
        {10.0L, "Десять сом "},
        {21.0L, "Двадцать один сом "},
        {22.0L, "Двадцать два сома "},
        {25.0L, "Двадцать пять сом "},
        {1000000.0L, "Один миллион сом "},
        {9999999.99L, "Девять миллионов девятьсот девяносто девять тысяч девятьсот девяносто девять сом 99 тыйын"},
        {5.999L, "Шесть сом "},
        {0.999L, "Один сом "},
        // The tyiyn the form shows: half a tyiyn goes away from zero, as on the figures.
        {0.125L, "13 тыйына"},
        {0.375L, "38 тыйын"},
        {0.625L, "63 тыйына"},
        {0.875L, "88 тыйын"},
        {1.005L, "Один сом 1 тыйын"},  // 1.00499999999999989... in binary, 1,01 on the form
        {2.675L, "Два сома 68 тыйын"},
        {1234.5L, "Одна тысяча двести тридцать четыре сома 50 тыйын"},
        {11000.0L, "Одиннадцать тысяч сом "},
        {21000.0L, "Двадцать одна тысяча сом "},
        {0.01L, "1 тыйын"},
        {0.11L, "11 тыйын"},  // the figures take no teen form
    };
    // EXPECT rather than ASSERT lets the remaining rows run after a mismatch, and the amount is
    // printed to tell which row failed.
    for (const auto& c : cases) EXPECT_EQ(WordsOf(c.amount), c.text) << static_cast<double>(c.amount);
}

TEST(OrdersAmountInWords, TheCallersRoundingModeChangesNothing) {
    // 0.12 has no exact binary form, so a conversion that followed the upward mode could end a
    // tyiyn too high; 0.13 under the downward mode covers the opposite slip. 0.125 and 0.375 are
    // exact halves of a tyiyn and must still go up to 13 and 38.
    std::fesetround(FE_UPWARD);
    EXPECT_EQ(WordsOf(0.12L), "12 тыйына");
    EXPECT_EQ(WordsOf(0.125L), "13 тыйына");
    std::fesetround(FE_DOWNWARD);
    EXPECT_EQ(WordsOf(0.13L), "13 тыйына");
    EXPECT_EQ(WordsOf(0.375L), "38 тыйын");
    // The mode belongs to the thread and outlives the test, so it is put back for the tests that
    // follow. The EXPECT checks above do not return early, so this line is reached even when they
    // fail.
    std::fesetround(FE_TONEAREST);
}

// A payroll statement's total runs past the largest order: its words have no order's limit.
TEST(OrdersAmountInWords, TotalsBeyondTheOrderLimitAreSpelledInFull) {
    EXPECT_EQ(cp866::ToUtf8(AmountInWords(12345678.90L)), "Очень много...");
    EXPECT_EQ(cp866::ToUtf8(TyiynInWords(1234567890)),
              "Двенадцать миллионов триста сорок пять тысяч шестьсот семьдесят восемь сом 90 тыйын");
    // The largest sum that can be spelled: INT32_MAX som and 99 tyiyn. One tyiyn more makes
    // 2147483648 som, which no longer fits the int32_t of NumberInWords.
    EXPECT_EQ(cp866::ToUtf8(TyiynInWords(int64_t{INT32_MAX} * 100 + 99)),
              "Два миллиарда сто сорок семь миллионов четыреста восемьдесят три тысячи шестьсот "
              "сорок семь сом 99 тыйын");
    EXPECT_EQ(cp866::ToUtf8(TyiynInWords(int64_t{INT32_MAX} * 100 + 100)), "Очень много...");
    EXPECT_EQ(TyiynInWords(0), "");
    EXPECT_EQ(TyiynInWords(-5), "");
    // Within an order's limit both give the same words.
    EXPECT_EQ(TyiynInWords(123456), AmountInWords(1234.56L));
}

TEST(OrdersAmountInWords, Parts) {
    // The same empty group with and without `always`: a scale word disappears, the currency word
    // stays.
    EXPECT_EQ(cp866::ToUtf8(GroupInWords(0, WordKind::Thousands, false, true)), "");
    EXPECT_EQ(cp866::ToUtf8(GroupInWords(0, WordKind::Som, true, false)), "сом ");
    EXPECT_EQ(cp866::ToUtf8(GroupInWords(112, WordKind::Millions, false, false)), "сто двенадцать миллионов ");
    EXPECT_EQ(cp866::ToUtf8(GroupInWords(32, WordKind::Thousands, false, true)), "тридцать две тысячи ");
    // 901 is no teen, so its last digit 1 picks "миллиард"; 112 above ends in 12 and takes
    // "миллионов".
    EXPECT_EQ(cp866::ToUtf8(GroupInWords(901, WordKind::Billions, false, false)), "девятьсот один миллиард ");
    EXPECT_EQ(cp866::ToUtf8(NumberInWords(12, WordKind::Tyiyn, false)), "12 тыйына");
    EXPECT_EQ(cp866::ToUtf8(NumberInWords(15, WordKind::Som, false)), "15 сом");
    EXPECT_EQ(cp866::ToUtf8(NumberInWords(112000000, WordKind::Som, true)), "сто двенадцать миллионов сом ");
    // The millions and thousands groups are both zero and must leave neither a word nor a second
    // blank.
    EXPECT_EQ(cp866::ToUtf8(NumberInWords(2000000002, WordKind::Som, true)), "два миллиарда два сома ");
    EXPECT_EQ(NumberInWords(0, WordKind::Som, true), "");
    EXPECT_EQ(NumberInWords(-3, WordKind::Som, false), "");
}

// ---- an independent reader of the words, with the Russian agreement rules ----

enum class Form { One, Few, Many };
// The teens are tested first, as their last digit would mislead: 112 leaves 12 and is Many, while
// 21 falls through to One and 32 to Few.
Form RussianForm(long long n) {
    if (n % 100 >= 11 && n % 100 <= 19) return Form::Many;
    if (n % 10 == 1) return Form::One;
    if (n % 10 >= 2 && n % 10 <= 4) return Form::Few;
    return Form::Many;
}

// The numbers mean something only while error is empty; a failed reading may return before they
// are set.
struct Reading {
    long long som = 0;
    int tyiyn = 0;
    std::string error;  // empty when the text read back cleanly
};

// Works in three passes: lowers the first letter, cuts the text at blanks, then walks the words
// while adding up groups until the currency word. What remains must be nothing or the two tokens
// of the tyiyn. The first broken rule ends the reading with its error.
Reading ReadBack(const std::string& utf8) {
    Reading r;
    if (utf8.empty()) {
        r.error = "empty";
        return r;
    }
    static const std::map<std::string, int> masculine = {{"один", 1},   {"два", 2},    {"три", 3},
                                                         {"четыре", 4}, {"пять", 5},   {"шесть", 6},
                                                         {"семь", 7},   {"восемь", 8}, {"девять", 9}};
    static const std::map<std::string, int> feminine = {{"одна", 1}, {"две", 2}};
    // Tens and teens share one map; the value tells them apart later, as units may follow 20-90
    // but not 10-19.
    static const std::map<std::string, int> teens = {
        {"десять", 10},     {"одиннадцать", 11}, {"двенадцать", 12}, {"тринадцать", 13},   {"четырнадцать", 14},
        {"пятнадцать", 15}, {"шестнадцать", 16}, {"семнадцать", 17}, {"восемнадцать", 18}, {"девятнадцать", 19},
        {"двадцать", 20},   {"тридцать", 30},    {"сорок", 40},      {"пятьдесят", 50},    {"шестьдесят", 60},
        {"семьдесят", 70},  {"восемьдесят", 80}, {"девяносто", 90}};
    static const std::map<std::string, int> hundreds = {{"сто", 100},       {"двести", 200},    {"триста", 300},
                                                        {"четыреста", 400}, {"пятьсот", 500},   {"шестьсот", 600},
                                                        {"семьсот", 700},   {"восемьсот", 800}, {"девятьсот", 900}};
    struct Scale {
        long long value;
        const char *one, *few, *many;
        bool feminine;
    };
    // Each scale is filed under all three of its forms, so a wrong form is still recognised as
    // that scale and reported as such, not as an unknown word.
    static const std::map<std::string, Scale> scales = [] {
        std::map<std::string, Scale> m;
        for (Scale s :
             {Scale{1000, "тысяча", "тысячи", "тысяч", true}, Scale{1000000, "миллион", "миллиона", "миллионов", false},
              Scale{1000000000, "миллиард", "миллиарда", "миллиардов", false}}) {
            m[s.one] = s;
            m[s.few] = s;
            m[s.many] = s;
        }
        return m;
    }();
    auto formWord = [](const Scale& s, long long n) {
        Form f = RussianForm(n);
        return f == Form::One ? s.one : f == Form::Few ? s.few : s.many;
    };

    // Capital first letter: compare the first word in lower case.
    std::string text = utf8;
    // Covers the capitals the number words can start with. A Cyrillic letter takes two bytes in
    // UTF-8, hence the length of 2 in substr and replace below.
    static const std::map<std::string, std::string> lower = {{"О", "о"}, {"Д", "д"}, {"Т", "т"}, {"Ч", "ч"},
                                                             {"П", "п"}, {"Ш", "ш"}, {"С", "с"}, {"В", "в"}};
    // An amount below one som starts with its figures, as in "42 тыйына", and has no letter to
    // capitalise.
    bool startsWithDigit = text[0] >= '0' && text[0] <= '9';
    if (!startsWithDigit) {
        auto it = lower.find(text.substr(0, 2));
        if (it == lower.end()) {
            r.error = "no capital first letter";
            return r;
        }
        text.replace(0, 2, it->second);
    }

    std::vector<std::string> tokens;
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t blank = text.find(' ', pos);
        if (blank == std::string::npos) {
            tokens.push_back(text.substr(pos));
            break;
        }
        // A blank right at pos means the previous one was a separator too. A single blank at the
        // end makes no empty token, since the loop stops once pos reaches the size.
        if (blank == pos) {
            r.error = "double blank";
            return r;
        }
        tokens.push_back(text.substr(pos, blank - pos));
        pos = blank + 1;
    }
    bool endsWithBlank = text.back() == ' ';

    long long group = 0, total = 0, lastScale = 0;
    bool groupFeminine = false, groupMasculine = false, seenCurrency = false;
    // Only moves forward inside a group, which forces the order hundreds, tens, units and forbids
    // repeats. A scale word sets it back to 0 for the next group.
    int groupStage = 0;  // 0 nothing yet, 1 hundreds, 2 tens or teens, 3 units
    std::size_t i = 0;
    // When the currency word is found, i still advances once and so points at the first token
    // after it; a break leaves i on the word that was not understood.
    for (; i < tokens.size() && !seenCurrency; ++i) {
        const std::string& t = tokens[i];
        if (auto h = hundreds.find(t); h != hundreds.end() && groupStage < 1) {
            group += h->second;
            groupStage = 1;
        } else if (auto te = teens.find(t); te != teens.end() && groupStage < 2) {
            group += te->second;
            // 10-19 close the group as units would, so "одиннадцать один" is refused; 20 leaves
            // room for a unit.
            groupStage = te->second < 20 ? 3 : 2;
        } else if (auto m = masculine.find(t); m != masculine.end() && groupStage < 3) {
            group += m->second;
            groupStage = 3;
            groupMasculine = m->second <= 2;  // only 1 and 2 have a gender
        } else if (auto f = feminine.find(t); f != feminine.end() && groupStage < 3) {
            group += f->second;
            groupStage = 3;
            groupFeminine = true;
        } else if (auto s = scales.find(t); s != scales.end()) {
            const Scale& sc = s->second;
            // The comma in these returns stores the message first and then returns r.
            if (group == 0) return r.error = "scale word without a number", r;
            // Scales must strictly fall, so thousands before millions, or the same scale twice, is
            // an error.
            if (lastScale && sc.value >= lastScale) return r.error = "scales out of order", r;
            if (t != formWord(sc, group)) return r.error = "wrong form of " + t, r;
            // Thousands refuse "один" and "два", the other scales refuse "одна" and "две". Numbers
            // from 3 up set neither flag and pass with any scale.
            if (sc.feminine ? groupMasculine : groupFeminine) return r.error = "wrong gender before " + t, r;
            total += group * sc.value;
            lastScale = sc.value;
            group = 0;
            groupStage = 0;
            groupMasculine = groupFeminine = false;
        } else if (t == "сом" || t == "сома") {
            if (groupFeminine) return r.error = "feminine units before сом", r;
            total += group;
            if (total == 0) return r.error = "сом without a number", r;
            // The whole total may be used for the form, because its last two digits are those of
            // the last group: 1000 gives Many, so "сом".
            Form f = RussianForm(total);
            // One and Many share the spelling "сом", so only Few needs telling apart.
            if (t != (f == Form::Few ? "сома" : "сом")) return r.error = "wrong form of сом", r;
            seenCurrency = true;
        } else {
            break;
        }
    }
    if (seenCurrency) {
        r.som = total;
        if (i == tokens.size()) {
            if (!endsWithBlank) r.error = "no blank after the currency";
            return r;
        }
    } else if (group != 0 || total != 0) {
        // Without this check a phrase cut off before "сом" would go on to be judged as tyiyn
        // figures and get a misleading message.
        return r.error = "number without currency", r;
    }
    // The tyiyn: figures, a blank, the word by the last digit, nothing after.
    if (tokens.size() - i != 2) return r.error = "unexpected words after the som", r;
    const std::string& digits = tokens[i];
    // One or two figures with no leading zero: five tyiyn are "5", not "05", and zero tyiyn must
    // not be written at all.
    if (digits.empty() || digits.size() > 2 || digits[0] == '0') return r.error = "bad tyiyn figures", r;
    for (char c : digits)
        if (c < '0' || c > '9') return r.error = "bad tyiyn figures", r;
    r.tyiyn = std::stoi(digits);
    // After figures the last digit alone decides, so RussianForm is not used: 12 wants "тыйына",
    // although 12 in words would be Many.
    int d = r.tyiyn % 10;
    const char* want = (d >= 2 && d <= 4) ? "тыйына" : "тыйын";
    if (tokens[i + 1] != want) return r.error = "wrong form of тыйын", r;
    if (endsWithBlank) r.error = "blank after the tyiyn";
    return r;
}

// Each faulty phrase breaks one rule: the form after 2, the closing blank, the gender before a
// thousand, the form after 1, the capital letter, the form after a teen, and the form after tyiyn
// figures.
TEST(OrdersAmountInWords, TheReaderRejectsWhatIsWrong) {
    EXPECT_EQ(ReadBack("Два сома ").som, 2);
    EXPECT_FALSE(ReadBack("Два сом ").error.empty());
    EXPECT_FALSE(ReadBack("Два сома").error.empty());
    EXPECT_FALSE(ReadBack("Один тысяча сом ").error.empty());
    EXPECT_FALSE(ReadBack("Одна тысячи сом ").error.empty());
    EXPECT_FALSE(ReadBack("два сома ").error.empty());
    EXPECT_FALSE(ReadBack("Одиннадцать тысяча сом ").error.empty());
    EXPECT_FALSE(ReadBack("Сто сом 5 тыйына").error.empty());
    EXPECT_EQ(ReadBack("Сто сом 5 тыйын").tyiyn, 5);
}

TEST(OrdersAmountInWords, EveryWholeAmountUpTo100000ReadsBack) {
    // Up to 100000 every units group from 0 to 999 appears with each thousands group from 0 to 99.
    // ASSERT stops at the first failure instead of repeating it thousands of times.
    for (long long n = 1; n <= 100000; ++n) {
        std::string text = WordsOf(static_cast<long double>(n));
        Reading r = ReadBack(text);
        ASSERT_TRUE(r.error.empty()) << n << ": " << r.error << " in \"" << text << "\"";
        ASSERT_EQ(r.som, n) << text;
        ASSERT_EQ(r.tyiyn, 0) << text;
    }
}

TEST(OrdersAmountInWords, LargeAmountsAndTyiynReadBack) {
    // Picked for zero groups in the middle, teens in several groups at once, and values near the
    // top of int32_t.
    std::vector<long long> samples = {100001,     999999,     1000000,    1000001,    1001000,    11011011,  999999999,
                                      1000000000, 1000000001, 1011000011, 2000000000, 2111111111, 2147483646};
    // A fixed seed and unsigned arithmetic that wraps give the same samples on each run, so a
    // failure can be repeated.
    uint64_t state = 0x9E3779B97F4A7C15ULL;
    for (int k = 0; k < 20000; ++k) {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        // The shift drops the low bits, which repeat quickly in a generator of this type. The
        // remainder plus 1 lies in 1 to 2147483646, so zero, whose text is empty, never gets to
        // cp[0] below.
        samples.push_back(static_cast<long long>((state >> 20) % 2147483646ULL) + 1);
    }
    for (long long n : samples) {
        // Beyond an order's amount only the som in words spell them.
        std::string cp = NumberInWords(static_cast<int32_t>(n), WordKind::Som, true);
        // NumberInWords leaves the first letter small, and ReadBack insists on a capital;
        // TyiynInWords does this step for the other amounts.
        cp[0] = UpCaseRus(cp[0]);
        const std::string text = cp866::ToUtf8(cp);
        Reading r = ReadBack(text);
        ASSERT_TRUE(r.error.empty()) << n << ": " << r.error << " in \"" << text << "\"";
        ASSERT_EQ(r.som, n) << text;
    }
    // With tyiyn, where the amount's 40 bits still hold them apart.
    for (int k = 0; k < 5000; ++k) {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        // At most 9999999, which with 99 tyiyn is still spelled, while 10000000 som are past the
        // order's limit.
        long long n = static_cast<long long>((state >> 24) % 10000000ULL);
        int c = static_cast<int>((state >> 8) % 100);
        long double amount = static_cast<long double>(n) + c / 100.0L;
        // Zero gives an empty text, which ReadBack reports as an error.
        if (amount == 0) continue;
        std::string text = WordsOf(amount);
        Reading r = ReadBack(text);
        ASSERT_TRUE(r.error.empty()) << n << "." << c << ": " << r.error << " in \"" << text << "\"";
        ASSERT_EQ(r.som, n) << text;
        ASSERT_EQ(r.tyiyn, c) << text;
    }
}

}  // namespace

}  // namespace core
