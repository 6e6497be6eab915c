// The words of the rules an order breaks, byte for byte as the editor, the print and the export
// show them.

#include "desk/ordertexts.h"

#include <gtest/gtest.h>

#include "core/cp866.h"

namespace desk {

namespace {

// The expected words are written in UTF-8 and converted, so the checks compare cp866 bytes; the
// marks 03h and 0Dh are joined on outside this call.
std::string Cp866Text(std::string_view utf8) { return core::cp866::FromUtf8(utf8); }

// Whole messages are compared, so a moved line break or a misplaced "~" fails just as a changed
// word does.
TEST(OrderTexts, EachRuleInItsWords) {
    struct Case {
        // Values after the rule are the numbers the message quotes: 3 gives "в строке 3", 16 alone
        // gives "16 цифр", 10 with 12 gives "10 или 12 цифр".
        orders::OrderFault fault;
        // Each line opens with its own 03h; 0Dh stands only between lines, so the last line ends
        // without one.
        std::string text;
    };
    using F = orders::OrderField;
    using R = orders::OrderRule;
    // The numbered message below takes cases[2], the amount that is not positive, by its index: a
    // row inserted above it changes the fault used there.
    const Case cases[] = {
        {{F::Amount, R::AmountWordsTooLong},
         "\x03" + Cp866Text("Сумма прописью не помещается") + "\r\x03" + Cp866Text("в две строки бланка.")},
        {{F::Amount, R::AmountTooLarge},
         "\x03" + Cp866Text("В поле ~Сумма~ - не больше 9999999,99 сом:") + "\r\x03" +
             Cp866Text("больше не помещается в бланк.")},
        {{F::Amount, R::AmountNotPositive}, "\x03" + Cp866Text("В поле ~Сумма~ нужна сумма больше нуля.")},
        {{F::Date, R::YearOutOfRange},
         "\x03" + Cp866Text("В поле ~Дата~ год - четырьмя цифрами,") + "\r\x03" + Cp866Text("от 1900 до 2099.")},
        {{F::Date, R::NoSuchDay}, "\x03" + Cp866Text("В поле ~Дата~ нет такого числа месяца.")},
        {{F::Purpose, R::PurposeTooManyLines},
         "\x03" + Cp866Text("~Назначение платежа~ - не больше 6 строк:") + "\r\x03" +
             Cp866Text("больше не помещается в бланк.")},
        {{F::Purpose, R::PurposeLineTooWide, 3},
         "\x03" + Cp866Text("~Назначение платежа~: в строке 3 больше 54 знаков,") + "\r\x03" +
             Cp866Text("она не помещается в бланк.")},
        {{F::Purpose, R::PurposeTooLongForBank},
         "\x03" + Cp866Text("~Назначение платежа~ длиннее 210 знаков:") + "\r\x03" +
             Cp866Text("столько не примет банк.")},
        {{F::PayerAccount, R::WrongDigits, 16}, "\x03" + Cp866Text("В поле ~Счет плательщика~ - 16 цифр.")},
        {{F::RecipientInn, R::WrongDigits, 10, 12}, "\x03" + Cp866Text("В поле ~ИНН получателя~ - 10 или 12 цифр.")},
        {{F::PayerKpp, R::NoKppInCountry},
         "\x03" + Cp866Text("В поле ~КПП плательщика~ - нет КПП в этой стране: поле пустое.")},
        {{F::PayerInn, R::InnCheckDigits},
         "\x03" + Cp866Text("В поле ~ИНН плательщика~ не сходятся контрольные цифры.")},
        {{F::RecipientAccount, R::AccountNotOfBank},
         "\x03" + Cp866Text("В поле ~Счет получателя~ счет не этого банка:") + "\r\x03" +
             Cp866Text("первые три цифры - код банка.")},
        {{F::RecipientCorrAccount, R::AccountKeyMismatch},
         "\x03" + Cp866Text("В поле ~Корсчет банка получателя~ не сходится") + "\r\x03" +
             Cp866Text("контрольный ключ с БИК банка.")},
        {{F::PayerBankId, R::RequiredByBank},
         "\x03" + Cp866Text("В поле ~БИК банка плательщика~ пусто, а его требует банк.")},
        {{F::PaymentCode, R::PaymentCodeDigits},
         "\x03" + Cp866Text("В поле ~Код платежа~ - только цифры, не больше 20.")},
        {{F::Priority, R::PriorityDigit}, "\x03" + Cp866Text("В поле ~Очередность~ - цифра от 1 до 5.")},
        {{F::PaymentKind, R::UnknownPaymentKind},
         "\x03" + Cp866Text("В поле ~Вид платежа~ - почтой, телеграфом,") + "\r\x03" +
             Cp866Text("электронно или срочно.")},
        {{F::RecipientBankId, R::TooLongForForm1993},
         "\x03" + Cp866Text("В поле ~БИК банка получателя~ больше цифр,") + "\r\x03" +
             Cp866Text("чем вмещает бланк 1993 года:") + "\r\x03" + Cp866Text("печатайте на нынешнем бланке.")},
    };
    // On a mismatch the expected text is printed in UTF-8 to be legible, and the loop goes on to
    // the remaining cases.
    for (const Case& c : cases) EXPECT_EQ(OrderFaultText(c.fault), c.text) << core::cp866::ToUtf8(c.text);
    // The number stands on a centred line closed by 0Dh, and the single order's message follows
    // unchanged, with its own 03h: "Поручение N° 4:", then "В поле ~Сумма~ нужна сумма больше
    // нуля."
    EXPECT_EQ(NumberedFaultText({4, cases[2].fault}), "\x03" + Cp866Text("Поручение N° 4:") + "\r" + cases[2].text);
}

// The rules of the requisites name the field the fault is found in, whichever it is.
TEST(OrderTexts, TheRequisitesRulesNameTheirField) {
    // The rule stays fixed while the field varies. The expected name comes from OrderFieldName
    // itself, so this proves that the message and the function agree, not how a name is spelt;
    // spellings are pinned by the table above.
    for (orders::OrderField f :
         {orders::OrderField::PayerAccount, orders::OrderField::PayerCorrAccount, orders::OrderField::RecipientKpp,
          orders::OrderField::RecipientInn, orders::OrderField::Priority})
        EXPECT_NE(
            OrderFaultText({f, orders::OrderRule::RequiredByBank}).find("~" + std::string(OrderFieldName(f)) + "~"),
            std::string::npos);
}

}  // namespace

}  // namespace desk
