#include "desk/ordertexts.h"

#include "core/cp866.h"
#include "core/money.h"

std::string_view OrderFieldName(OrderField f) {
    switch (f) {
    case OrderField::Amount: return "Сумма"_cp;
    case OrderField::Date: return "Дата"_cp;
    case OrderField::Purpose: return "Назначение платежа"_cp;
    case OrderField::PayerAccount: return "Счет плательщика"_cp;
    case OrderField::PayerBankId: return "БИК банка плательщика"_cp;
    case OrderField::PayerInn: return "ИНН плательщика"_cp;
    case OrderField::PayerKpp: return "КПП плательщика"_cp;
    case OrderField::PayerCorrAccount: return "Корсчет банка плательщика"_cp;
    case OrderField::RecipientAccount: return "Счет получателя"_cp;
    case OrderField::RecipientBankId: return "БИК банка получателя"_cp;
    case OrderField::RecipientInn: return "ИНН получателя"_cp;
    case OrderField::RecipientKpp: return "КПП получателя"_cp;
    case OrderField::RecipientCorrAccount: return "Корсчет банка получателя"_cp;
    case OrderField::PaymentCode: return "Код платежа"_cp;
    case OrderField::Priority: return "Очередность"_cp;
    case OrderField::PaymentKind: return "Вид платежа"_cp;
    }
    return {};
}

namespace {

// "В поле ~name~ " and the rest: the requisites' messages.
std::string named(OrderField f, std::string_view rest) {
    return "\x03В поле ~"_cp.data() + std::string(OrderFieldName(f)) + "~ "_cp.data() + std::string(rest);
}

std::string digitsText(std::size_t n, std::size_t alt) {
    std::string s = std::to_string(n);
    if (alt) s += " или "_cp.data() + std::to_string(alt);
    return s + " цифр."_cp.data();
}

}  // namespace

std::string OrderFaultText(const OrderFault& f) {
    switch (f.rule) {
    case OrderRule::AmountWordsTooLong: return "\x03Сумма прописью не помещается\r\x03в две строки бланка."_cp.data();
    case OrderRule::AmountTooLarge:
        return "\x03В поле ~Сумма~ - не больше "_cp.data() + TyiynFigure(kMaxOrderTyiyn) +
               " сом:\r\x03больше не помещается в бланк."_cp.data();
    case OrderRule::AmountNotPositive: return "\x03В поле ~Сумма~ нужна сумма больше нуля."_cp.data();
    case OrderRule::YearOutOfRange: return "\x03В поле ~Дата~ год - четырьмя цифрами,\r\x03от 1900 до 2099."_cp.data();
    case OrderRule::NoSuchDay: return "\x03В поле ~Дата~ нет такого числа месяца."_cp.data();
    case OrderRule::PurposeTooManyLines:
        return "\x03~Назначение платежа~ - не больше 6 строк:\r\x03больше не помещается в бланк."_cp.data();
    case OrderRule::PurposeLineTooWide:
        return "\x03~Назначение платежа~: в строке "_cp.data() + std::to_string(f.count) +
               " больше 54 знаков,\r\x03она не помещается в бланк."_cp.data();
    case OrderRule::PurposeTooLongForBank:
        return "\x03~Назначение платежа~ длиннее 210 знаков:\r\x03столько не примет банк."_cp.data();
    case OrderRule::WrongDigits: return named(f.field, "- "_cp.data() + digitsText(f.count, f.alt));
    case OrderRule::NoKppInCountry: return named(f.field, "- нет КПП в этой стране: поле пустое."_cp);
    case OrderRule::InnCheckDigits: return named(f.field, "не сходятся контрольные цифры."_cp);
    case OrderRule::AccountNotOfBank: return named(f.field, "счет не этого банка:\r\x03первые три цифры - код банка."_cp);
    case OrderRule::AccountKeyMismatch: return named(f.field, "не сходится\r\x03контрольный ключ с БИК банка."_cp);
    case OrderRule::RequiredByBank: return named(f.field, "пусто, а его требует банк."_cp);
    case OrderRule::PaymentCodeDigits: return named(f.field, "- только цифры, не больше 20."_cp);
    case OrderRule::PriorityDigit: return named(f.field, "- цифра от 1 до 5."_cp);
    case OrderRule::UnknownPaymentKind: return named(f.field, "- почтой, телеграфом,\r\x03электронно или срочно."_cp);
    case OrderRule::TooLongForForm1993:
        return named(f.field, "больше цифр,\r\x03чем вмещает бланк 1993 года:\r\x03печатайте на нынешнем бланке."_cp);
    }
    return named(f.field, {});
}

std::string NumberedFaultText(const NumberedFault& f) {
    return "\x03Поручение N° "_cp.data() + std::to_string(f.number) + ":\r" + OrderFaultText(f.fault);
}
