#include "desk/ordertexts.h"

#include "core/cp866.h"
#include "core/money.h"

namespace desk {

std::string_view OrderFieldName(orders::OrderField f) {
    switch (f) {
        case orders::OrderField::Amount: return "Сумма"_cp;
        case orders::OrderField::Date: return "Дата"_cp;
        case orders::OrderField::Purpose: return "Назначение платежа"_cp;
        case orders::OrderField::PayerAccount: return "Счет плательщика"_cp;
        case orders::OrderField::PayerBankId: return "БИК банка плательщика"_cp;
        case orders::OrderField::PayerInn: return "ИНН плательщика"_cp;
        case orders::OrderField::PayerKpp: return "КПП плательщика"_cp;
        case orders::OrderField::PayerCorrAccount: return "Корсчет банка плательщика"_cp;
        case orders::OrderField::RecipientAccount: return "Счет получателя"_cp;
        case orders::OrderField::RecipientBankId: return "БИК банка получателя"_cp;
        case orders::OrderField::RecipientInn: return "ИНН получателя"_cp;
        case orders::OrderField::RecipientKpp: return "КПП получателя"_cp;
        case orders::OrderField::RecipientCorrAccount: return "Корсчет банка получателя"_cp;
        case orders::OrderField::PaymentCode: return "Код платежа"_cp;
        case orders::OrderField::Priority: return "Очередность"_cp;
        case orders::OrderField::PaymentKind: return "Вид платежа"_cp;
    }
    return {};
}

namespace {

// "В поле ~name~ " and the rest: the requisites' messages.
std::string Named(orders::OrderField f, std::string_view rest) {
    return "\x03В поле ~"_cp.data() + std::string(OrderFieldName(f)) + "~ "_cp.data() + std::string(rest);
}

std::string DigitsText(std::size_t n, std::size_t alt) {
    std::string s = std::to_string(n);
    if (alt) s += " или "_cp.data() + std::to_string(alt);
    return s + " цифр."_cp.data();
}

}  // namespace

std::string OrderFaultText(const orders::OrderFault& f) {
    switch (f.rule) {
        case orders::OrderRule::AmountWordsTooLong:
            return "\x03Сумма прописью не помещается\r\x03в две строки бланка."_cp.data();
        case orders::OrderRule::AmountTooLarge:
            return "\x03В поле ~Сумма~ - не больше "_cp.data() + core::TyiynFigure(core::kMaxOrderTyiyn) +
                   " сом:\r\x03больше не помещается в бланк."_cp.data();
        case orders::OrderRule::AmountNotPositive: return "\x03В поле ~Сумма~ нужна сумма больше нуля."_cp.data();
        case orders::OrderRule::YearOutOfRange:
            return "\x03В поле ~Дата~ год - четырьмя цифрами,\r\x03от 1900 до 2099."_cp.data();
        case orders::OrderRule::NoSuchDay: return "\x03В поле ~Дата~ нет такого числа месяца."_cp.data();
        case orders::OrderRule::PurposeTooManyLines:
            return "\x03~Назначение платежа~ - не больше 6 строк:\r\x03больше не помещается в бланк."_cp.data();
        case orders::OrderRule::PurposeLineTooWide:
            return "\x03~Назначение платежа~: в строке "_cp.data() + std::to_string(f.count) +
                   " больше 54 знаков,\r\x03она не помещается в бланк."_cp.data();
        case orders::OrderRule::PurposeTooLongForBank:
            return "\x03~Назначение платежа~ длиннее 210 знаков:\r\x03столько не примет банк."_cp.data();
        case orders::OrderRule::WrongDigits: return Named(f.field, "- "_cp.data() + DigitsText(f.count, f.alt));
        case orders::OrderRule::NoKppInCountry: return Named(f.field, "- нет КПП в этой стране: поле пустое."_cp);
        case orders::OrderRule::InnCheckDigits: return Named(f.field, "не сходятся контрольные цифры."_cp);
        case orders::OrderRule::AccountNotOfBank:
            return Named(f.field, "счет не этого банка:\r\x03первые три цифры - код банка."_cp);
        case orders::OrderRule::AccountKeyMismatch:
            return Named(f.field, "не сходится\r\x03контрольный ключ с БИК банка."_cp);
        case orders::OrderRule::RequiredByBank: return Named(f.field, "пусто, а его требует банк."_cp);
        case orders::OrderRule::PaymentCodeDigits: return Named(f.field, "- только цифры, не больше 20."_cp);
        case orders::OrderRule::PriorityDigit: return Named(f.field, "- цифра от 1 до 5."_cp);
        case orders::OrderRule::UnknownPaymentKind:
            return Named(f.field, "- почтой, телеграфом,\r\x03электронно или срочно."_cp);
        case orders::OrderRule::TooLongForForm1993:
            return Named(f.field,
                         "больше цифр,\r\x03чем вмещает бланк 1993 года:\r\x03печатайте на нынешнем бланке."_cp);
    }
    return Named(f.field, {});
}

std::string NumberedFaultText(const orders::NumberedFault& f) {
    return "\x03Поручение N° "_cp.data() + std::to_string(f.number) + ":\r" + OrderFaultText(f.fault);
}

}  // namespace desk
