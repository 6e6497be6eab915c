/*
 * Checks the form, its text helpers and its print job against expectations written down separately
 * from the code. kExpectedForm holds the form as a picture in UTF-8, Columns builds overlay texts
 * by column, and ExpectedCopy weaves both, with the printer codes, into the bytes of one copy.
 * OrderA goes with OverlaysA and OrderB with OverlaysB, so an order and its overlay list must
 * change together. The fixed text and the columns stand both here and in printform.cpp, and a
 * change to the form has to be made in both.
 */
#include "payorders/data/printform.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include <vector>

#include "core/amountwords.h"
#include "core/cp866.h"
#include "core/money.h"
#include "payorders/data/printjob.h"

namespace orders {

namespace {

// The code under test works on cp866, one byte for a character, so sizes and columns mean
// characters after this conversion; in UTF-8 a Cyrillic letter takes two bytes.
std::string Cp866Text(std::string_view utf8) { return core::cp866::FromUtf8(utf8); }

// The bank's form as it must reach the printer, one line per text line; {E} and {F} stand for
// the emphasis codes ESC "E" and ESC "F", and every line is followed by 0Dh when sent.
constexpr std::string_view kExpectedForm = R"(
Поступ в банк плат│                                ┌─────────┐             ┌─────────┐
──────────────────┘          {E}ПЛАТЕЖНОЕ ПОРУЧЕНИЕ №{F} │         │             │ 0401002 │
                                                   └─────────┘             └─────────┘

Плательщик:
┌─────────────────────┐                                            Дебет       Сумма
│ Код                 │                                       ┌────────────┬──────────┐
└─────────────────────┴───────────────────────────┬───────────┤            │          │
                                                  │           │    сч №    │          │
Банк плательщика в г.                             │   Код     ├────────────┤          │
──────────────────────────────────────────────────┴───────────┘    Кpедит  │          │
Получатель:                                                   ┌────────────┼──────────┤
┌─────────────────────┐                                       │            │          │
│ Код                 │                                       │     сч №   │          │
└─────────────────────┴───────────────────────────┬───────────┼────────────┼──────────┤
                                                  │           │            │          │
Банк получателя в г.                              │   Код     │     сч №   │          │
──────────────────────────────────────────────────┴───────────┴────────────┼──────────┤
               почтой-телегpафом (нужное подчеpкнуть)                      │пеня за дн│
Сумма пpописью:                                                            │из      %P│
                                                                           │          │
───────────────────────────────────────────────────────────────────────────┼────┬─────┤
Дата получения товаpа, оказание услуг                                      │Опер│     │
───────────────────────────────────────────────────────────────────────────┼────┼─────┤
Назначение платежа, наименование товаpа,выполненных pабот, оказанpых услуг,│Плат│     │
№№  и суммы товаpных документов                                            ├────┼─────┤
                                                                           │Срок│     │
                                                                           ├────┼─────┤
                                                                           │Очер│     │
                                                                           ├────┼─────┤
                                                                           │№ гр│     │
┌─────────────────┐                                                        └────┴─────┘
│                 │                                           Пpоведено банком
│                 │   Подписи клиента    Подписи Банка        "___"__________1993
│       М.П.      │
└─────────────────┘
)";

// Turns the picture into lines of bytes: each is converted to cp866, its marks are replaced by the
// printer codes, and the carriage return is added that FormTemplate's lines end with.
std::vector<std::string> ExpectedFormLines() {
    std::vector<std::string> lines;
    // Drops the line feed after the opening bracket and the one before the closing bracket;
    // otherwise the list would have an empty line at each end.
    std::string_view all = kExpectedForm.substr(1, kExpectedForm.size() - 2);  // R"( and )" lines
    for (;;) {
        auto nl = all.find('\n');
        std::string line = Cp866Text(all.substr(0, nl));
        // The code is written as two literals because E is a hex digit: joined to the escape it
        // would be read as part of the number. The same holds for F below.
        for (std::size_t p; (p = line.find("{E}")) != std::string::npos;)
            line.replace(p, 3,
                         "\x1B"
                         "E");
        for (std::size_t p; (p = line.find("{F}")) != std::string::npos;)
            line.replace(p, 3,
                         "\x1B"
                         "F");
        lines.push_back(line + "\r");
        // Tested after the line is stored: the last line has no line feed behind it but still
        // belongs to the form.
        if (nl == std::string_view::npos) break;
        all.remove_prefix(nl + 1);
    }
    return lines;
}

// An overlay line put together by columns, 1-based, as the form's boxes lie.
class Columns {
public:
    // Column 54 means that 53 characters stand before the text, so the line is filled with blanks
    // up to column - 1.
    Columns& at(int column, std::string_view utf8) {
        std::string text = Cp866Text(utf8);
        // Checked before the resize, which would silently cut a text that reaches past the new
        // column.
        EXPECT_LE(static_cast<int>(line_.size()), column - 1) << "text overlaps at column " << column;
        line_.resize(static_cast<std::size_t>(column - 1), ' ');
        line_ += text;
        return *this;
    }
    // Blanks up to and including the last column.
    Columns& to(int lastColumn) {
        EXPECT_LE(static_cast<int>(line_.size()), lastColumn);
        // Overlay fields are padded to their width, so the blanks after a text are part of what is
        // expected: a name line of 50 that starts at column 13 runs to column 62.
        line_.resize(static_cast<std::size_t>(lastColumn), ' ');
        return *this;
    }
    std::string str() const { return line_; }

private:
    std::string line_;
};

TEST(OrdersFormTemplate, LinesAsTheBankPrintsThem) {
    const int bytes[kFormLines] = {87, 91, 87, 1,  12, 85, 88, 88, 88, 88, 88, 88, 88, 88, 88, 88, 88, 88,
                                   88, 88, 88, 88, 88, 88, 88, 88, 88, 88, 88, 88, 88, 88, 79, 82, 20, 20};
    auto expected = ExpectedFormLines();
    ASSERT_EQ(expected.size(), static_cast<std::size_t>(kFormLines));
    int latinP = 0;
    for (int j = 1; j <= kFormLines; ++j) {
        std::string_view line = FormTemplate(j);
        EXPECT_EQ(line, expected[static_cast<std::size_t>(j - 1)]) << "line " << j;
        EXPECT_EQ(static_cast<int>(line.size()), bytes[j - 1]) << "line " << j;
        EXPECT_EQ(line.back(), '\r');
        // Latin p and Cyrillic р look alike but are different bytes; the count also catches a word
        // respelled in both copies of the form.
        for (char c : line) latinP += c == 'p';
    }
    EXPECT_EQ(latinP, 10);  // the words the form spells with the Latin p
    EXPECT_EQ(FormTemplate(0), "");
    EXPECT_EQ(FormTemplate(37), "");
}

TEST(OrdersFormTemplate, SignatureLineCarriesTheOrdersYear) {
    PaymentOrder o;
    o.date = core::MakeDate(22, 12, 2026);
    std::string line = FormLine(o, 34);
    EXPECT_EQ(line.size(), FormTemplate(34).size());
    // Ten underscores, four digits and the carriage return make 15 characters.
    EXPECT_EQ(line.substr(line.size() - 15), "__________2026\r");
    o.date = core::MakeDate(1, 1, 7);
    // A short year is filled to four digits, so the line keeps its length and the size of the
    // first one still serves here.
    EXPECT_EQ(FormLine(o, 34).substr(line.size() - 5), "0007\r");
    for (int j = 1; j <= kFormLines; ++j) {
        if (j != 34) {
            EXPECT_EQ(FormLine(o, j), FormTemplate(j)) << "line " << j;
        }
    }
}

TEST(OrdersFormText, ZeroPaddedMoneyPadOrCut) {
    EXPECT_EQ(ZeroPadded(5, 7), "0000005");
    EXPECT_EQ(ZeroPadded(0, 7), "       ");
    EXPECT_EQ(ZeroPadded(-3, 5), "     ");
    EXPECT_EQ(ZeroPadded(1234567890, 9), "1234567890");
    EXPECT_EQ(ZeroPadded(123456789, 9), "123456789");

    EXPECT_EQ(MoneyText(core::Real6::saturate(1234.5L), 10), "   1234,50");
    EXPECT_EQ(MoneyText(core::Real6::saturate(0.0L), 10), "      0,00");
    EXPECT_EQ(MoneyText(core::Real6::saturate(2.675L), 6), "  2,68");
    // 13 characters in a width of 10: an amount is printed whole, while PadOrCut below cuts to its
    // width.
    EXPECT_EQ(MoneyText(core::Real6::saturate(2147483646.99L), 10), "2147483646,99");
    EXPECT_EQ(MoneyText(core::Real6::saturate(-12.5L), 10), "    -12,50");

    EXPECT_EQ(PadOrCut("abc", 5), "abc  ");
    EXPECT_EQ(PadOrCut("abcdef", 3), "abc");
    EXPECT_EQ(PadOrCut("", 4), "    ");
    EXPECT_EQ(PadOrCut("abc", 3), "abc");
}

TEST(OrdersFormText, WrapLine) {
    // The widths the form uses for a name. The second pair is small, so that the limits can be
    // counted by hand.
    const int names[] = {50, 39, 39};
    const int narrow[] = {10, 8};
    struct Case {
        const char* text;
        // w is the size of the returned text, while widths decide where the text breaks; the cases
        // give them separately, as the callers do.
        int k, w;
        std::span<const int> widths;
        const char* line;
    } cases[] = {
        // A break at 0Dh 0Ah: one blank; line 1 holds up to 48 characters, later lines start with
        // the blank they were broken at.
        {"Акционерное общество открытого типа\r\nТорговый дом Ала-Тоо и партнеры", 1, 50, names,
         "Акционерное общество открытого типа Торговый дом  "},
        {"Акционерное общество открытого типа\r\nТорговый дом Ала-Тоо и партнеры", 2, 39, names,
         " Ала-Тоо и партнеры                    "},
        {"Акционерное общество открытого типа\r\nТорговый дом Ала-Тоо и партнеры", 3, 39, names,
         "                                       "},
        {"aaa bbb ccc dd", 1, 10, narrow, "aaa bbb   "},
        {"aaa bbb ccc dd", 2, 8, narrow, " ccc dd "},
        {"aaaaaaaa b", 1, 10, narrow, "aaaaaaaa  "},   // 8 = width - 2 fits
        {"aaaaaaaaa b", 1, 10, narrow, "          "},  // a word longer than line 1 leaves it empty
        {"aaaaaaaaa b", 2, 8, narrow, "        "},     // the word fits no line either
        {"  x   y  ", 1, 10, narrow, " x y      "},    // runs of blanks become one
        {"", 1, 10, narrow, "          "},
        {"abc", 3, 5, narrow, "     "},  // beyond the widths
    };
    // Both sides are compared in UTF-8, so that a failure prints readable text.
    for (const auto& c : cases)
        EXPECT_EQ(core::cp866::ToUtf8(WrapLine(Cp866Text(c.text), c.k, c.w, c.widths)), c.line)
            << c.text << " line " << c.k;
}

TEST(OrdersFormText, TheWordsOfEveryAmountOfAnOrderFitTheFormsTwoLines) {
    const int widths[] = {58, 58};
    // What WrapLine lays out whole fits; a word beyond the second line, or one wider than a
    // line, does not.
    EXPECT_TRUE(WrapFits("", widths));
    EXPECT_TRUE(WrapFits(std::string(56, 'a') + " " + std::string(57, 'b') + " ", widths));
    EXPECT_FALSE(WrapFits(std::string(56, 'a') + " " + std::string(58, 'b'), widths));
    EXPECT_FALSE(WrapFits(std::string(59, 'a'), widths));
    // The words of 1 878 878 878,88, which the form used to cut, would not fit.
    EXPECT_FALSE(AmountWordsFit(core::NumberInWords(1878878878, core::WordKind::Som, true) + "88 тыйын"_cp.data()));
    // The longest words up to the largest amount: the longest group of each place, 88 tyiyn.
    auto longest = [](core::WordKind kind, bool feminine, int to) {
        int best = 0;
        for (int n = 0; n < to; ++n)
            if (core::GroupInWords(n, kind, true, feminine).size() >
                core::GroupInWords(best, kind, true, feminine).size())
                best = n;
        return best;
    };
    // Each group is searched by itself, which takes 10 + 1000 + 1000 numbers instead of ten
    // million whole amounts.
    const int millions = longest(core::WordKind::Millions, false, 10);
    const int thousands = longest(core::WordKind::Thousands, true, 1000),
              units = longest(core::WordKind::Som, false, 1000);
    const long double amount = millions * 1e6L + thousands * 1e3L + units + 0.88L;
    // The amount put together from the longest groups must still be within the limit for an order,
    // or the check below would say nothing about real orders.
    ASSERT_LE(amount, core::kMaxOrderTyiyn / 100.0L);
    const std::string words = core::AmountInWords(amount);
    // Guards the search itself: words of more than 90 characters need both lines, since the first
    // takes at most 56.
    EXPECT_GT(words.size(), 90u) << core::cp866::ToUtf8(words);
    EXPECT_TRUE(AmountWordsFit(words)) << core::cp866::ToUtf8(words);
    EXPECT_TRUE(AmountWordsFit(core::AmountInWords(9999999.99L)));
}

TEST(OrdersFormText, PurposeLine) {
    // Four lines, the third of them empty: the break after "second line" is followed directly by
    // another one.
    std::string p = "first\r\nsecond line\r\n\r\nfourth";
    EXPECT_EQ(PurposeLine(p, 1, 8), "first   ");
    EXPECT_EQ(PurposeLine(p, 2, 8), "second l");  // cut
    EXPECT_EQ(PurposeLine(p, 3, 8), "        ");  // an empty line
    EXPECT_EQ(PurposeLine(p, 4, 8), "fourth  ");
    EXPECT_EQ(PurposeLine(p, 5, 8), "        ");  // fewer lines
    EXPECT_EQ(PurposeLine("", 1, 3), "   ");
    // Any control below 0Eh breaks the line and takes the next character with it.
    EXPECT_EQ(PurposeLine("ab\x01xcd", 2, 4), "cd  ");
    // The break is the last byte, and stepping over two goes beyond the end; the result is still a
    // blank line.
    EXPECT_EQ(PurposeLine("ab\r", 2, 4), "    ");
}

// ---- the print job ----

PaymentOrder OrderA() {
    // Covers zero codes that leave their boxes blank, short numbers to be filled with zeros, and a
    // name with a line break in it. secondNo is set although no overlay shows it, so a stray print
    // of it would fail.
    PaymentOrder o;
    o.number = 5;
    o.amount = core::Real6::saturate(1234.5L);
    o.date = core::MakeDate(5, 3, 1993);
    o.payer.code = 0;
    o.payer.secondNo = 77;
    o.payer.bankCode = 0;
    o.payer.accountNo = 123456;
    o.payer.name = Cp866Text("Акционерное общество открытого типа\r\nТорговый дом Ала-Тоо и партнеры");
    o.payer.bank = Cp866Text("АКБ Кыргызстан, Бишкекский филиал");
    o.payer.city = Cp866Text("Бишкек");
    o.recipient.code = 1234;
    o.recipient.secondNo = 999;
    o.recipient.bankCode = 310101;
    o.recipient.accountNo = 987654321;
    o.recipient.name = Cp866Text("ТОО Ысык-Кол Сервис");
    o.recipient.bank = Cp866Text("Нацбанк");
    o.recipient.city = Cp866Text("Каракол");
    // Eight lines for the six places on the form. The third has 60 digits, of which the first 54
    // are printed, and the rest does not move to the next line.
    o.purpose = Cp866Text(
        "Оплата по договору N 17 от 1 марта 1993\r\n"
        "за поставку товаров\r\n"
        "123456789012345678901234567890123456789012345678901234567890\r\n"
        "НДС не облагается\r\n"
        "строка 5\r\n"
        "строка 6\r\n"
        "строка 7 не печатается\r\n"
        "строка 8 не печатается");
    return o;
}

// Covers the limits: number 0, an account of 0, texts longer than their boxes, an empty
// recipient's city and an empty purpose.
PaymentOrder OrderB() {
    PaymentOrder o;
    o.number = 0;
    o.amount = core::Real6::saturate(9999999.99L);
    o.date = core::MakeDate(25, 9, 1993);
    o.payer.code = 54321;
    o.payer.bankCode = 123456789;
    o.payer.accountNo = 0;
    // The second line of this name, with its leading blank, is exactly 39 characters, the full
    // width. The last word finds no room on the third line and is not printed.
    o.payer.name = Cp866Text(
        "Государственное акционерное общество Кыргызтелеком Чуйский областной "
        "филиал по эксплуатации линий связи и сооружений");
    o.payer.bank = Cp866Text("Акционерный коммерческий банк Кыргызстан, Чуйский филиал номер два");
    o.payer.city = Cp866Text("Кара-Балта Чуйской области");
    o.recipient.code = 7;
    o.recipient.bankCode = 1;
    o.recipient.accountNo = 42;
    o.recipient.name = Cp866Text("ТОО Международнаякорпорацияпоставщиковоборудования Бишкек");
    return o;
}

// The overlay expected on one form line, in cp866. A form line without an entry is expected to
// have no overlay at all.
struct Overlay {
    int line;
    std::string text;
};

std::vector<Overlay> OverlaysA() {
    return {
        {2, Columns().at(54, "0000005").str()},
        {3, Columns().at(33, " 5 Марта 1993").str()},
        {5, Columns().at(13, "Акционерное общество открытого типа Торговый дом").to(62).str()},
        {6, Columns().at(24, " Ала-Тоо и партнеры").to(62).str()},
        {7, Columns().to(63).str()},  // code 0 and no third name line: blanks only
        {8, Columns().at(66, "000123456").str()},
        {9, Columns().at(1, "АКБ Кыргызстан, Бишкекский филиал").at(77, "   1234,50").str()},
        {10, Columns().at(23, "Бишкек").to(44).str()},
        {12, Columns().at(13, "ТОО Ысык-Кол Сервис").to(62).str()},
        {13, Columns().at(66, "987654321").str()},
        {14, Columns().at(17, "01234").to(63).str()},
        {16, Columns().at(1, "Нацбанк").at(53, "000310101").str()},
        {17, Columns().at(23, "Каракол").to(44).str()},
        {20, Columns().at(17, "Одна тысяча двести тридцать четыре сома 50 тыйын").to(74).str()},
        {21, Columns().to(74).str()},
        {27, Columns().at(21, "Оплата по договору N 17 от 1 марта 1993").to(74).str()},
        {28, Columns().at(21, "за поставку товаров").to(74).str()},
        {29, Columns().at(21, "123456789012345678901234567890123456789012345678901234").str()},
        {30, Columns().at(21, "НДС не облагается").to(74).str()},
        {31, Columns().at(21, "строка 5").to(74).str()},
        {32, Columns().at(21, "строка 6").to(74).str()},
    };
}

std::vector<Overlay> OverlaysB() {
    return {
        {2, Columns().to(60).str()},  // number 0: a blank box
        {3, Columns().at(33, "25 Сентября 1993").str()},
        {5, Columns().at(13, "Государственное акционерное общество").to(62).str()},
        {6, Columns().at(24, " Кыргызтелеком Чуйский областной филиал").str()},
        {7, Columns().at(17, "54321").at(25, " по эксплуатации линий связи и").to(63).str()},
        {8, Columns().to(74).str()},
        {9, Columns()
                // The bank's name stops before the border of the code box.
                .at(1, "Акционерный коммерческий банк Кыргызстан, Чуйский ")
                .at(53, "123456789")
                .at(77, "9999999,99")
                .str()},
        {10, Columns().at(23, "Кара-Балта Чуйской обл").to(44).str()},
        // A word longer than a line leaves the lines it does not fit empty.
        {12, Columns().at(13, "ТОО").to(62).str()},
        {13, Columns().to(65).at(66, "000000042").str()},
        {14, Columns().at(17, "00007").to(63).str()},
        {16, Columns().to(52).at(53, "000000001").str()},
        {17, Columns().to(44).str()},
        {20, Columns().at(17, "Девять миллионов девятьсот девяносто девять тысяч").to(74).str()},
        {21, Columns().at(17, " девятьсот девяносто девять сом 99 тыйын").to(74).str()},
        {27, Columns().to(74).str()},
        {28, Columns().to(74).str()},
        {29, Columns().to(74).str()},
        {30, Columns().to(74).str()},
        {31, Columns().to(74).str()},
        {32, Columns().to(74).str()},
    };
}

std::string ExpectedCopy(const std::string& setUp, const std::vector<Overlay>& overlays) {
    auto form = ExpectedFormLines();
    std::string out = setUp;
    for (int j = 1; j <= kFormLines; ++j) {
        out += form[static_cast<std::size_t>(j - 1)];
        out +=
            "\x1B"
            "E";
        for (const auto& o : overlays)
            if (o.line == j) out += o.text;
        out +=
            "\x1B"
            "F";
        out += "\r\n";
    }
    // The form feed belongs to the copy, so several copies are this text repeated, set-up
    // included.
    out += "\x0C";
    return out;
}

TEST(OrdersOrderPrintJob, OverlayLinesPutTheDataInTheBoxes) {
    for (auto [order, overlays] : {std::pair{OrderA(), OverlaysA()}, std::pair{OrderB(), OverlaysB()}}) {
        for (int j = 1; j <= kFormLines; ++j) {
            // Stays empty for a line without an entry, so data that turns up on a wrong line fails
            // as well.
            std::string want;
            for (const auto& o : overlays)
                if (o.line == j) want = o.text;
            EXPECT_EQ(core::cp866::ToUtf8(FormOverlayLine(order, j)), core::cp866::ToUtf8(want)) << "line " << j;
        }
    }
}

TEST(OrdersOrderPrintJob, BytesOfOneCopyWithTheDefaults) {
    // ESC @, ESC c 2, ESC M, ESC l 6; working quality sends no NLQ.
    const std::string setUp("\x1B\x40\x1B\x63\x02\x1B\x4D\x1B\x6C\x06", 10);
    EXPECT_EQ(OrderPrintBytes(OrderA(), print::PrintSettings{}), ExpectedCopy(setUp, OverlaysA()));
}

TEST(OrdersOrderPrintJob, TwoCopiesInReportQuality) {
    print::PrintSettings s;
    s.copies = 2;
    s.quality = print::kQualityReport;
    s.indent = 0;
    s.topMargin = 7;
    s.modes = print::kModeFrames | print::kModeSlashedZero;  // the slashed zero sends nothing here
    // The length is given because the indent of 0 is sent as a zero byte, at which a plain literal
    // would end.
    const std::string setUp("\x1B\x40\x1B\x63\x07\x1B\x4D\x1B\x6C\x00\x1B\x78\x31", 13);
    std::string once = ExpectedCopy(setUp, OverlaysB());
    EXPECT_EQ(OrderPrintBytes(OrderB(), s), once + once);

    // Progress after each form line, and nowhere else; 50 after the first copy.
    std::vector<int> progress;
    for (const auto& step : OrderPrintSteps(OrderB(), s)) {
        // A step that reports no progress has a negative value. Those left are the line ends of
        // the form, 36 in a copy and 72 in two.
        if (step.progress < 0) continue;
        EXPECT_EQ(step.bytes, "\r\n");
        progress.push_back(step.progress);
    }
    ASSERT_EQ(progress.size(), 72u);
    // Whole division: the first line gives 100 / 72 = 1, the 36th 3600 / 72 = 50.
    for (int i = 0; i < 72; ++i) EXPECT_EQ(progress[static_cast<std::size_t>(i)], (i + 1) * 100 / 72);
    EXPECT_EQ(progress[35], 50);
    EXPECT_EQ(progress[71], 100);
}

// The form's text goes through the table of its modes; the commands and their parameter bytes
// do not. Each case maps the bytes of the text as the modes say, by hand.
TEST(OrdersOrderPrintJob, TheModesChangeTheTextOfTheFormNeverTheCommands) {
    // In cp866 the box characters lie from B3h to DAh, between the two ranges of small letters, so
    // this map and the next can be applied in either order.
    auto blanksForLines = [](uint8_t c) -> uint8_t { return c >= 0xB3 && c <= 0xDA ? ' ' : c; };
    // The small letters lie in two ranges at different distances from their capitals: а is A0h and
    // А 80h, р is E0h and Р 90h.
    auto capitals = [](uint8_t c) -> uint8_t {
        if (c >= 0xA0 && c <= 0xAF) return static_cast<uint8_t>(c - 0x20);
        if (c >= 0xE0 && c <= 0xEF) return static_cast<uint8_t>(c - 0x50);
        return c;
    };
    // Upright lines become |, level ones -, and the remaining box characters, corners and
    // crossings among them, +.
    auto ascii = [](uint8_t c) -> uint8_t {
        if (c == 0xB3 || c == 0xBA) return '|';
        if (c == 0xC4 || c == 0xCD) return '-';
        return c >= 0xB3 && c <= 0xDA ? '+' : c;
    };
    struct Case {
        uint16_t quality, modes;
        std::function<uint8_t(uint8_t)> map;
    };
    const Case cases[] = {
        {print::kQualityWorking, 0, blanksForLines},
        {print::kQualityWorking, print::kModeFrames | print::kModeCapitals, capitals},
        {print::kQualityReport, print::kModeCapitals, [&](uint8_t c) { return capitals(blanksForLines(c)); }},
        {print::kQualityFast, print::kModeFrames, ascii},
        {print::kQualityFast, 0, blanksForLines},  // no frames: no ASCII frames either
    };
    for (const Case& c : cases) {
        print::PrintSettings s;
        s.quality = c.quality;
        s.modes = c.modes;
        s.indent = 0xC4;     // a parameter that is also a box character: sent as it is
        s.topMargin = 0xA0;  // and one that is also the letter "а"
        std::string setUp("\x1B\x40\x1B\x63\xA0\x1B\x4D\x1B\x6C\xC4", 10);
        if (c.quality == print::kQualityReport) setUp += "\x1B\x78\x31";
        // Built without the set-up, whose parameters the map must not touch. The codes inside the
        // text, the line ends and the form feed lie below 80h, and the maps leave them as they
        // are.
        std::string text = ExpectedCopy("", OverlaysB());
        for (char& ch : text) ch = static_cast<char>(c.map(static_cast<uint8_t>(ch)));
        const std::string got = OrderPrintBytes(OrderB(), s);
        EXPECT_EQ(got, setUp + text) << c.quality << " " << c.modes;
        EXPECT_NE(got, OrderPrintBytes(OrderB(), print::PrintSettings{})) << "the modes printed as the defaults";
    }
    // Capitals: the payer's name and the words of the amount; ё and Latin letters stay.
    print::PrintSettings caps;
    caps.modes = print::kModeFrames | print::kModeCapitals;
    PaymentOrder o = OrderB();
    // ё is F1h, outside both ranges of small letters, and so stays small; the Latin letters lie
    // below 80h.
    o.payer.name = "ёлка Tree"_cp;
    const std::string got = OrderPrintBytes(o, caps);
    EXPECT_EQ(got.find("ёлка"_cp), std::string::npos);
    EXPECT_NE(got.find("ёЛКА Tree"_cp), std::string::npos);
    // The fixed words of the form go through the same table as the order's data.
    EXPECT_NE(got.find("ПЛАТЕЛЬЩИК:"_cp.data()), std::string::npos);
    EXPECT_EQ(got.find("Плательщик:"_cp.data()), std::string::npos);
}

TEST(OrdersOrderPrintJob, EveryStringIsAStepOfItsOwn) {
    auto steps = OrderPrintSteps(OrderA(), print::PrintSettings{});
    ASSERT_GE(steps.size(), 4u);
    // The set-up commands are sent one by one: a refused one does not take the next with it.
    EXPECT_EQ(steps[0].bytes, std::string("\x1B\x40"));
    EXPECT_EQ(steps[1].bytes, std::string("\x1B\x63\x02", 3));
    EXPECT_EQ(steps[2].bytes, std::string("\x1B\x4D"));
    EXPECT_EQ(steps[3].bytes, std::string("\x1B\x6C\x06", 3));
    EXPECT_EQ(steps[4].bytes, std::string(FormTemplate(1)));
    EXPECT_EQ(steps.back().bytes, "\x0C");
    // A form line without data must bring no overlay step, rather than an empty one.
    for (const auto& s : steps) EXPECT_FALSE(s.bytes.empty());
    // A copy from its reset to its form feed; no refused string ends it.
    for (std::size_t i = 0; i < steps.size(); ++i) {
        EXPECT_EQ(steps[i].beginsCopy, i == 0);
        EXPECT_EQ(steps[i].endsCopy, i + 1 == steps.size());
        EXPECT_FALSE(steps[i].endsJobOnFailure);
    }
}

TEST(OrdersOrderPrintJob, SeveralOrdersPrintAsTheirSingleJobsOneAfterAnother) {
    print::PrintSettings s;
    s.copies = 2;
    s.modes = 0;
    const PaymentOrder a = OrderA(), b = OrderB();
    // Both copies of an order come out before the next order begins, and an order given twice is
    // printed twice.
    EXPECT_EQ(OrderPrintBytes({b, a, b}, s), OrderPrintBytes(b, s) + OrderPrintBytes(a, s) + OrderPrintBytes(b, s));
    // The progress runs over all six forms: a third after the first order's two copies.
    OrderPrintJob job({b, a, b}, s);
    std::vector<int> progress;
    for (print::PrintStep step; job.next(step);)
        if (step.progress >= 0) progress.push_back(step.progress);
    ASSERT_EQ(progress.size(), 6u * kFormLines);
    // Three orders of two copies make 6 forms and 216 lines; after 72 of them the progress is 7200
    // / 216 = 33.
    EXPECT_EQ(progress[2 * kFormLines - 1], 33);
    EXPECT_EQ(progress.back(), 100);
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    EXPECT_EQ(OrderPrintBytes(std::vector<PaymentOrder>{}, s), "");
    s.copies = 0;
    EXPECT_EQ(OrderPrintBytes({a, b}, s), "");
}

TEST(OrdersOrderPrintJob, NoCopiesPrintNothing) {
    print::PrintSettings s;
    s.copies = 0;
    EXPECT_TRUE(OrderPrintSteps(OrderA(), s).empty());
    EXPECT_EQ(OrderPrintBytes(OrderA(), s), "");
}

TEST(OrdersOrderPrintJob, RebuildsTheDesksTablePerCopyAndStopsWhenTheSinkRefuses) {
    // Starts as zeros, so the '+' found after the first step must have been put there by the job.
    // The job reaches the table through a pointer, so the table has to outlive it.
    print::PrintXlatTable table{};
    print::PrintSettings s;
    s.quality = print::kQualityFast;
    OrderPrintJob job(OrderA(), s, &table);
    print::PrintStep step;
    ASSERT_TRUE(job.next(step));
    EXPECT_EQ(print::PrintXlatChar(table, 0xC5), '+');  // ASCII frames for the fast quality

    int accepted = 0;
    // The sink takes two strings and refuses the third; a count of 3 shows that nothing more was
    // offered after the refusal.
    EXPECT_FALSE(WriteOrderPrintJob(OrderA(), s, [&](std::string_view) { return ++accepted < 3; }));
    EXPECT_EQ(accepted, 3);
}

}  // namespace

}  // namespace orders
