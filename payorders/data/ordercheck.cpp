#include "payorders/data/ordercheck.h"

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

std::optional<OrderFault> CheckOrder(const PaymentOrder& o) {
    if (auto f = CheckAmount(o.amount)) return f;
    if (auto f = CheckDate(o.date)) return f;
    return CheckPurpose(o.purpose);
}

std::string OrderFaultText(const PaymentOrder& o, const OrderFault& f) {
    return "\x03Поручение N° "_cp.data() + std::to_string(o.number) + ":\r" + f.text;
}

std::optional<std::string> OrdersFault(const std::vector<PaymentOrder>& orders) {
    for (const PaymentOrder& o : orders)
        if (const std::optional<OrderFault> f = CheckOrder(o)) return OrderFaultText(o, *f);
    return std::nullopt;
}
