/*
 * Checks the printed payment order as a picture, as bytes for the printer and as the form chosen
 * for a list. A full order is laid over the template in memory and compared with the expected
 * sheet, where data that runs into the form's own characters would show as a mark. Further tests
 * cover the old numeric fields, the bytes and progress of a two-copy job, and the choice of form
 * from a name, the list's contents and the environment. That last test changes a process-wide
 * variable and removes it at its end.
 */
#include "payorders/data/todayform.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "core/cp866.h"
#include "payorders/data/printjob.h"

namespace orders {

namespace {

std::string Cp866Text(std::string_view utf8) { return core::cp866::FromUtf8(utf8); }

// An order with every box of the form filled in: a name over three lines, a bank with its town
// over two, a КПП and correspondent accounts (which a Kyrgyz bank does not ask for, but the form
// has boxes for), the payment code and the priority.
PaymentOrder FullOrder() {
    PaymentOrder o;
    o.number = 117;
    // The day comes first, then the month: this prints as 04.01.2027.
    o.date = core::MakeDate(4, 1, 2027);
    o.amount = core::Real6::saturate(1878878.88L);
    o.paymentKind = Cp866Text("срочно");
    o.paymentCode = "11120100";
    o.priority = 3;
    // The first line breaks after 38 characters, since the next word with its blank would make 56
    // and the line has room for 45. The rest needs both remaining lines, so the whole name box is
    // used.
    o.payer.name = Cp866Text(
        "Государственное предприятие \"Кок-Жайык геологоразведка\", партия радиометрической "
        "съемки и картографии Чуйской области");
    o.payer.account = "1270010127004518";
    o.payer.bankId = "127001";
    o.payer.inn = "00512199810034";
    o.payer.kpp = "773601001";
    o.payer.corrAccount = "30101810400000000225";
    o.payer.bank = Cp866Text("ОАО \"Ала-Арча Банк\", Бишкекский филиал по обслуживанию юридических лиц");
    o.payer.city = Cp866Text("Бишкек");
    // The recipient has no КПП, town or correspondent account, so the same sheet also shows that
    // empty requisites leave just their labels.
    o.recipient.name = Cp866Text("Управление налоговой службы");
    o.recipient.account = "4400010440100311";
    o.recipient.bankId = "440001";
    o.recipient.inn = "01503199810514";
    o.recipient.bank = Cp866Text("Центральное казначейство");
    // The line break in the text must start a new line of the purpose box although the first line
    // has room left.
    o.purpose = Cp866Text("Подоходный налог за декабрь 2026 г.\r\nКод платежа 11120100");
    return o;
}

// The form as it comes off the printer: each template line with its overlay printed over it.
// A character of the data that falls on a character of the form (not a blank) shows as "#".
std::string PrintedForm(const PaymentOrder& o) {
    std::string all;
    for (int j = 1; j <= kTodayFormLines; ++j) {
        std::string line(TodayFormTemplate(j));
        // Without this the carriage return would count as a column and end up in the middle of the
        // picture.
        line.pop_back();  // its CR
        const std::string overlay = TodayFormOverlayLine(o, j);
        // Data running past the right edge widens the line, so it shows in the comparison and the
        // loop below stays within the string.
        if (overlay.size() > line.size()) line.resize(overlay.size(), ' ');
        for (std::size_t i = 0; i < overlay.size(); ++i)
            if (overlay[i] != ' ') line[i] = line[i] == ' ' ? overlay[i] : '#';
        // Converted after the two lines are merged: in cp866 a byte is a column, while in UTF-8
        // the letters and box characters take several bytes and the positions would no longer
        // agree.
        all += core::cp866::ToUtf8(line) + "\n";
    }
    return all;
}

// The sheet ends with a line break because one is added after each form line. The amount shows the
// alignment: "1878878,88" is ten characters in a field of 16 from column 64, so it fills columns
// 70 to 79. A change to the template or to a column has to be made here too.
constexpr std::string_view kFullOrder =
    R"(┌──────────────────────────────────────────────────────────────────────────────────┐
│ ПЛАТЕЖНОЕ ПОРУЧЕНИЕ N° 117        от 04.01.2027     Вид платежа срочно           │
├──────────────────────────────────────────────┬───────────────────────────────────┤
│ Плательщик                                   │ ИНН 00512199810034 КПП 773601001  │
│ Государственное предприятие "Кок-Жайык       ├───────────────────────────────────┤
│ геологоразведка", партия радиометрической    │ Счет N° 1270010127004518          │
│ съемки и картографии Чуйской области         │                                   │
├──────────────────────────────────────────────┼───────────────────────────────────┤
│ Банк плательщика                             │ БИК     127001                    │
│ ОАО "Ала-Арча Банк", Бишкекский филиал по    │ Корсчет 30101810400000000225      │
│ обслуживанию юридических лиц, г. Бишкек      │                                   │
├──────────────────────────────────────────────┼───────────────────────────────────┤
│ Получатель                                   │ ИНН 01503199810514 КПП            │
│ Управление налоговой службы                  ├───────────────────────────────────┤
│                                              │ Счет N° 4400010440100311          │
│                                              │                                   │
├──────────────────────────────────────────────┼───────────────────────────────────┤
│ Банк получателя                              │ БИК     440001                    │
│ Центральное казначейство                     │ Корсчет                           │
│                                              │                                   │
├──────────────────────────────────────────────┴─────────────┬─────────────────────┤
│ Сумма прописью                                             │ Сумма               │
│ Один миллион восемьсот семьдесят восемь тысяч восемьсот    │       1878878,88    │
│ семьдесят восемь сом 88 тыйын                              │                     │
├────────────────────────────────────────────────────────────┴─────────────────────┤
│ Назначение платежа                                                               │
│ Подоходный налог за декабрь 2026 г.                                              │
│ Код платежа 11120100                                                             │
│                                                                                  │
│                                                                                  │
│                                                                                  │
│                                                                                  │
├───────────────────────────────┬──────────────────┬───────────────────────────────┤
│ Код платежа                   │ Очередность      │ Поступило в банк              │
│ 11120100                      │     3            │                               │
├───────────────────────────────┴──────────────────┴───────────────────────────────┤
│                                                                                  │
│   М.П.           Подписи  _______________     _______________                    │
│                                                                                  │
│                           Проведено банком            "___"____________20__г.    │
└──────────────────────────────────────────────────────────────────────────────────┘
)";

TEST(TodayForm, EveryBoxInItsPlaceAndNoDataOverTheForm) {
    for (int j = 1; j <= kTodayFormLines; ++j) {
        // 84 columns and the carriage return make 85 bytes; a row that is a character short would
        // shift its right-hand rule.
        EXPECT_EQ(TodayFormTemplate(j).size(), static_cast<std::size_t>(kTodayFormWidth + 1)) << "line " << j;
        EXPECT_EQ(TodayFormTemplate(j).back(), '\r');
    }
    EXPECT_EQ(TodayFormTemplate(0), "");
    EXPECT_EQ(TodayFormTemplate(kTodayFormLines + 1), "");
    EXPECT_EQ(PrintedForm(FullOrder()), kFullOrder);
}

TEST(TodayForm, TheOldFieldsPrintWithAllTheirDigitsWhereTodaysAreEmpty) {
    PaymentOrder o = FullOrder();
    // Drops the payer's name and bank as well as today's requisites, so the numbers set below are
    // what is left to print for the payer.
    o.payer = PartyRequisites{};
    o.payer.code = 20418;
    o.payer.accountNo = 127004518;
    // Six digits, printed with zeros up to nine as "000127001"; the ИНН 20418 and the account
    // 127004518 already have their full five and nine digits.
    o.payer.bankCode = 127001;
    // Zero stands for no number, and likewise for no priority below: both boxes must stay blank
    // and not show a 0.
    o.number = 0;
    o.priority = 0;
    // A year below 1000 is filled up to four digits, so the date keeps its ten columns, 40 to 49.
    o.date = core::MakeDate(31, 12, 999);
    const std::string form = PrintedForm(o);
    EXPECT_NE(form.find("│ ИНН 20418          КПП            │"), std::string::npos) << form;
    EXPECT_NE(form.find("│ Счет N° 127004518                 │"), std::string::npos) << form;
    EXPECT_NE(form.find("│ БИК     000127001                 │"), std::string::npos) << form;
    EXPECT_NE(form.find("ПЛАТЕЖНОЕ ПОРУЧЕНИЕ N°            от 31.12.0999"), std::string::npos) << form;
    EXPECT_NE(form.find("│ 11120100                      │                  │"), std::string::npos) << form;
    // The largest amount and its longest words stay in their boxes.
    o.amount = core::Real6::saturate(9999999.99L);
    // The order's data contains no "#", so one in the picture can only come from data printed on a
    // character of the form.
    EXPECT_EQ(PrintedForm(o).find('#'), std::string::npos);
}

// The job: per copy the desk's set-up, then every line of the form as the template, ESC "E",
// the overlay, ESC "F" and CR LF, then the form feed; the progress over its 41 lines.
TEST(TodayForm, TheJobSendsTheFormLineByLine) {
    print::PrintSettings two;
    two.copies = 2;
    const PaymentOrder o = FullOrder();
    // The length is passed explicitly, so the sequence is taken as ten bytes whatever their
    // values.
    std::string copy("\x1B\x40\x1B\x63\x02\x1B\x4D\x1B\x6C\x06", 10);
    // The template ends with a carriage return, so the overlay that follows prints on the same
    // line, and the line feed comes after both. The escape is kept apart from "E" and "F" because
    // these are hex digits and would otherwise be read as part of the \x1B before them.
    for (int j = 1; j <= kTodayFormLines; ++j)
        copy += std::string(TodayFormTemplate(j)) +
                "\x1B"
                "E" +
                TodayFormOverlayLine(o, j) +
                "\x1B"
                "F"
                "\r\n";
    copy += "\x0C";
    // The second copy repeats everything, the set-up included.
    EXPECT_EQ(OrderPrintBytes(o, two, OrderForm::Today), copy + copy);
    EXPECT_NE(OrderPrintBytes(o, two, OrderForm::Form1993), copy + copy);
    std::vector<int> progress;
    // A negative progress marks a step that reports none, so it is left out of the count.
    for (const print::PrintStep& s : OrderPrintSteps(o, two, OrderForm::Today))
        if (s.progress >= 0) progress.push_back(s.progress);
    // One report for each form line of each copy, 82 in all. The 41st gives 41 of 82, or 50
    // percent, so progress runs over the whole job and does not start again with the second copy.
    ASSERT_EQ(progress.size(), 2u * kTodayFormLines);
    EXPECT_EQ(progress[kTodayFormLines - 1], 50);
    EXPECT_EQ(progress.back(), 100);
}

TEST(TodayForm, TheFormAListStartsWith) {
    OrderForm form = OrderForm::Today;
    // A name that is not known is refused and leaves the caller's value as it was.
    EXPECT_FALSE(ParseOrderForm("2007", form));
    EXPECT_EQ(form, OrderForm::Today);
    ASSERT_TRUE(ParseOrderForm("1993", form));
    EXPECT_EQ(form, OrderForm::Form1993);
    ASSERT_TRUE(ParseOrderForm("today", form));
    EXPECT_EQ(form, OrderForm::Today);

    ::unsetenv("PAYORDERS_FORM");
    // One list is to hold an order with today's requisites, the other an order with none. The
    // variable is removed first, as a value set outside the test would override what the lists
    // say.
    OrderList old, today;
    PaymentOrder o = FullOrder();
    // Inserted before o is emptied below, so the test relies on the list keeping its own copy.
    today.insert(o);
    o.payer = o.recipient = PartyRequisites{};
    // The payment code, kind and priority are emptied along with both parties, so nothing in this
    // order belongs to today's form.
    o.paymentCode = o.paymentKind = "";
    o.priority = 0;
    old.insert(o);
    EXPECT_EQ(DefaultOrderForm(old), OrderForm::Form1993);
    EXPECT_EQ(DefaultOrderForm(today), OrderForm::Today);
    // A file read with the block keeps today's form even when no order has today's requisites.
    old.setKeepsRequisites(true);
    EXPECT_EQ(DefaultOrderForm(old), OrderForm::Today);
    ::setenv("PAYORDERS_FORM", "1993", 1);
    // The variable wins over the list's contents. The same list gave today's form a moment ago, so
    // the variable has to be read at each call and not remembered from the first.
    EXPECT_EQ(DefaultOrderForm(today), OrderForm::Form1993);
    ::setenv("PAYORDERS_FORM", "new", 1);  // not a form: the list's own
    EXPECT_EQ(DefaultOrderForm(today), OrderForm::Today);
    ::unsetenv("PAYORDERS_FORM");
}

}  // namespace

}  // namespace orders
