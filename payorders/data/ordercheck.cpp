#include "payorders/data/ordercheck.h"

#include <tuple>

#include "core/cp866.h"
#include "core/money.h"
#include "core/amountwords.h"
#include "payorders/data/printform.h"

namespace {

// A line break in a text: CR LF, or a lone CR or LF. Its length at i, 0 when none.
std::size_t breakAt(std::string_view s, std::size_t i) {
    if (s[i] == '\r') return i + 1 < s.size() && s[i + 1] == '\n' ? 2 : 1;
    return s[i] == '\n' ? 1 : 0;
}

bool blank(std::string_view line) { return line.find_first_not_of(' ') == std::string_view::npos; }

OrderFault fault(OrderField f, std::string_view text) { return OrderFault{f, std::string(text)}; }

}  // namespace

std::vector<std::string_view> TextLines(std::string_view s) {
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    for (std::size_t i = 0; i < s.size();) {
        if (std::size_t n = breakAt(s, i)) {
            lines.push_back(s.substr(start, i - start));
            i += n;
            start = i;
        } else {
            ++i;
        }
    }
    lines.push_back(s.substr(start));
    while (!lines.empty() && blank(lines.back())) lines.pop_back();
    return lines;
}

std::string OneLine(std::string_view s) {
    std::string out;
    for (std::string_view l : TextLines(s)) {
        while (!l.empty() && l.back() == ' ') l.remove_suffix(1);
        if (l.empty()) continue;
        if (!out.empty()) out += ' ';
        out += l;
    }
    return out;
}

std::optional<OrderFault> CheckAmount(const Real6& amount) {
    const std::optional<int64_t> t = AmountTyiyn(amount);
    if (t && *t > 0 && *t <= kMaxOrderTyiyn) {
        if (AmountWordsFit(AmountInWords(amount))) return std::nullopt;
        return fault(OrderField::Amount, "\x03Сумма прописью не помещается\r\x03в две строки бланка."_cp);
    }
    if (!t || *t > 0)
        return fault(OrderField::Amount, "\x03В поле ~Сумма~ - не больше "_cp.data() + TyiynFigure(kMaxOrderTyiyn) +
                                             " сом:\r\x03больше не помещается в бланк."_cp.data());
    return fault(OrderField::Amount, "\x03В поле ~Сумма~ нужна сумма больше нуля."_cp);
}

std::optional<OrderFault> CheckDate(const PackedDate& d) {
    if (d.year < kFirstOrderYear || d.year > kLastOrderYear)
        return fault(OrderField::Date, "\x03В поле ~Дата~ год - четырьмя цифрами,\r\x03от 1900 до 2099."_cp);
    if (d.month >= 12 || d.day + 1 > DaysInMonth(d.month, d.year))
        return fault(OrderField::Date, "\x03В поле ~Дата~ нет такого числа месяца."_cp);
    return std::nullopt;
}

std::optional<OrderFault> CheckPurpose(std::string_view purpose) {
    const std::vector<std::string_view> lines = TextLines(purpose);
    if (lines.size() > kPurposeLines)
        return fault(OrderField::Purpose, "\x03~Назначение платежа~ - не больше 6 строк:\r\x03больше не помещается в бланк."_cp);
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (lines[i].size() > kPurposeWidth)
            return fault(OrderField::Purpose, "\x03~Назначение платежа~: в строке "_cp.data() + std::to_string(i + 1) +
                                                  " больше 54 знаков,\r\x03она не помещается в бланк."_cp.data());
    if (OneLine(purpose).size() > kPurposeOneLineMax)
        return fault(OrderField::Purpose, "\x03~Назначение платежа~ длиннее 210 знаков:\r\x03столько не примет банк."_cp);
    return std::nullopt;
}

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

std::string named(OrderField f, std::string_view rest) {
    return "\x03В поле ~"_cp.data() + std::string(OrderFieldName(f)) + "~ "_cp.data() + std::string(rest);
}

std::string digitsText(std::size_t n, std::size_t alt) {
    std::string s = std::to_string(n);
    if (alt) s += " или "_cp.data() + std::to_string(alt);
    return s + " цифр."_cp.data();
}

// One digit field: empty passes, otherwise digits of one of the lengths.
std::optional<OrderFault> digitsField(OrderField f, std::string_view v, std::size_t n, std::size_t alt = 0) {
    if (v.empty()) return std::nullopt;
    if (!AllDigits(v) || (v.size() != n && v.size() != alt))
        return OrderFault{f, named(f, "- "_cp.data() + digitsText(n, alt))};
    return std::nullopt;
}

struct PartyFields {
    OrderField account, bankId, inn, kpp, corr;
};
constexpr PartyFields kPayerFields{OrderField::PayerAccount, OrderField::PayerBankId, OrderField::PayerInn,
                                   OrderField::PayerKpp, OrderField::PayerCorrAccount};
constexpr PartyFields kRecipientFields{OrderField::RecipientAccount, OrderField::RecipientBankId,
                                       OrderField::RecipientInn, OrderField::RecipientKpp,
                                       OrderField::RecipientCorrAccount};

std::optional<OrderFault> checkParty(const PartyRequisites& p, const PartyFields& f, const CountryProfile& c) {
    if (auto e = digitsField(f.account, p.account, c.accountDigits)) return e;
    if (auto e = digitsField(f.bankId, p.bankId, c.bankIdDigits)) return e;
    if (auto e = digitsField(f.inn, p.inn, c.innDigits, c.innAltDigits)) return e;
    if (!p.kpp.empty() && c.kppDigits == 0)
        return OrderFault{f.kpp, named(f.kpp, "- нет КПП в этой стране: поле пустое."_cp)};
    if (auto e = digitsField(f.kpp, p.kpp, c.kppDigits)) return e;
    if (auto e = digitsField(f.corr, p.corrAccount, c.corrDigits)) return e;
    if (c.innCheck && !p.inn.empty() && !RussianInnValid(p.inn))
        return OrderFault{f.inn, named(f.inn, "не сходятся контрольные цифры."_cp)};
    if (c.accountBankPrefix && !p.account.empty() && !p.bankId.empty() && p.account.compare(0, 3, p.bankId, 0, 3) != 0)
        return OrderFault{f.account, named(f.account, "счет не этого банка:\r\x03первые три цифры - код банка."_cp)};
    if (c.accountKey && !p.bankId.empty()) {
        if (!p.account.empty() && !AccountKeyMatches(p.account, p.bankId, false))
            return OrderFault{f.account, named(f.account, "не сходится\r\x03контрольный ключ с БИК банка."_cp)};
        if (!p.corrAccount.empty() && !AccountKeyMatches(p.corrAccount, p.bankId, true))
            return OrderFault{f.corr, named(f.corr, "не сходится\r\x03контрольный ключ с БИК банка."_cp)};
    }
    return std::nullopt;
}

std::optional<OrderFault> requireParty(const PartyRequisites& p, const PartyFields& f, const CountryProfile& c) {
    PartyRequisites full = p;
    full.account = PartyAccount(p);
    full.bankId = PartyBankId(p);
    full.inn = PartyInn(p);
    for (auto [field, value] : {std::pair{f.account, &full.account}, std::pair{f.bankId, &full.bankId},
                                std::pair{f.inn, &full.inn}})
        if (value->empty()) return OrderFault{field, named(field, "пусто, а его требует банк."_cp)};
    return checkParty(full, f, c);
}

}  // namespace

std::optional<OrderFault> CheckRequisites(const PaymentOrder& o, const CountryProfile& c) {
    if (auto f = checkParty(o.payer, kPayerFields, c)) return f;
    if (auto f = checkParty(o.recipient, kRecipientFields, c)) return f;
    if (!o.paymentCode.empty() && (!AllDigits(o.paymentCode) || o.paymentCode.size() > 20))
        return OrderFault{OrderField::PaymentCode, named(OrderField::PaymentCode, "- только цифры, не больше 20."_cp)};
    if (o.priority > 5)
        return OrderFault{OrderField::Priority, named(OrderField::Priority, "- цифра от 1 до 5."_cp)};
    if (!KnownPaymentKind(o.paymentKind))
        return OrderFault{OrderField::PaymentKind,
                          named(OrderField::PaymentKind, "- почтой, телеграфом,\r\x03электронно или срочно."_cp)};
    return std::nullopt;
}

std::optional<OrderFault> CheckOrder(const PaymentOrder& o, const CountryProfile& profile) {
    if (auto f = CheckAmount(o.amount)) return f;
    if (auto f = CheckDate(o.date)) return f;
    if (auto f = CheckPurpose(o.purpose)) return f;
    return CheckRequisites(o, profile);
}

std::optional<OrderFault> CheckOrderForBank(const PaymentOrder& o, const CountryProfile& c) {
    if (auto f = CheckOrder(o, c)) return f;
    if (auto f = requireParty(o.payer, kPayerFields, c)) return f;
    if (auto f = requireParty(o.recipient, kRecipientFields, c)) return f;
    if (c.priorityRequired && o.priority == 0)
        return OrderFault{OrderField::Priority, named(OrderField::Priority, "пусто, а его требует банк."_cp)};
    return std::nullopt;
}

namespace {

// The 1993 form prints a party's old fields; one left 0 because today's requisite beside it does
// not fit 32 bits would print as an empty box.
std::optional<OrderFault> fitsForm1993(const PartyRequisites& p, const PartyFields& f) {
    for (auto [field, digits, old] : {std::tuple{f.account, std::string_view(p.account), p.accountNo},
                                      std::tuple{f.bankId, std::string_view(p.bankId), p.bankCode},
                                      std::tuple{f.inn, std::string_view(p.inn), p.code}})
        if (!digits.empty() && old <= 0)
            return OrderFault{field, named(field, "больше цифр,\r\x03чем вмещает бланк 1993 года:\r"
                                                  "\x03печатайте на нынешнем бланке."_cp)};
    return std::nullopt;
}

}  // namespace

std::optional<OrderFault> CheckOrderForForm(const PaymentOrder& o, OrderForm form, const CountryProfile& c) {
    if (auto f = CheckOrder(o, c)) return f;
    if (form != OrderForm::Form1993) return std::nullopt;
    if (auto f = fitsForm1993(o.payer, kPayerFields)) return f;
    return fitsForm1993(o.recipient, kRecipientFields);
}

std::string OrderFaultText(const PaymentOrder& o, const OrderFault& f) {
    return "\x03Поручение N° "_cp.data() + std::to_string(o.number) + ":\r" + f.text;
}

std::optional<std::string> OrdersFault(const std::vector<PaymentOrder>& orders, bool forBank) {
    for (const PaymentOrder& o : orders)
        if (const std::optional<OrderFault> f = forBank ? CheckOrderForBank(o) : CheckOrder(o))
            return OrderFaultText(o, *f);
    return std::nullopt;
}

std::optional<std::string> OrdersPrintFault(const std::vector<PaymentOrder>& orders, OrderForm form) {
    for (const PaymentOrder& o : orders)
        if (const std::optional<OrderFault> f = CheckOrderForForm(o, form)) return OrderFaultText(o, *f);
    return std::nullopt;
}
