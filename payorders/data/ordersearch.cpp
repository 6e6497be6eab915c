#include "payorders/data/ordersearch.h"

#include "core/cyrillic.h"
#include "core/real6.h"
#include "payorders/data/requisites.h"

namespace {

constexpr uint8_t kSmallYo = 0xF1, kCapitalYo = 0xF0;

std::string amountText(long double v) { return FormatFixed(v, 0, 2); }

}  // namespace

std::string FoldForSearch(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    bool blank = false;
    for (char c : text) {
        auto ch = static_cast<uint8_t>(c);
        if (ch <= 0x20) {
            blank = !out.empty();
            continue;
        }
        if (blank) out += ' ';
        blank = false;
        out += static_cast<char>(UpLatin(ch == kSmallYo ? kCapitalYo : ch));
    }
    return out;
}

OrderQuery::OrderQuery(std::string_view text) : folded_(FoldForSearch(text)) {
    if (folded_.empty()) return;
    // Digits with blanks between them, a comma or a point: a number the user typed. The letter
    // O counts as a zero among digits ("1ООО"), but "ООО" alone is a word, not the amount 0.
    if (folded_.find_first_of("0123456789") == std::string::npos) return;
    std::string digits;
    for (char c : folded_) {
        if (c == ' ') continue;
        digits += c == ',' ? '.' : (c == 'O' ? '0' : c);
    }
    if (digits.find_first_not_of("0123456789") == std::string::npos) digits_ = digits;
    if (const IntConversion i = ValInt(digits); i.code == 0) number_ = i.value;
    if (const RealConversion r = ValReal(digits); r.code == 0 && r.value >= 0 && r.value < 1e12L)
        amount_ = amountText(r.value);
}

bool OrderQuery::matches(const PaymentOrder& o) const {
    if (folded_.empty()) return false;
    if (number_ && o.number == *number_) return true;
    if (amount_ && amountText(o.amount.value()) == *amount_) return true;
    if (!digits_.empty()) {
        constexpr std::size_t kPieceMin = 6;
        for (const PartyRequisites* p : {&o.payer, &o.recipient})
            for (const std::string& v : {PartyAccount(*p), PartyInn(*p)})
                if (v == digits_ || (digits_.size() >= kPieceMin && v.find(digits_) != std::string::npos)) return true;
    }
    for (std::string_view text : {std::string_view(o.payer.name), std::string_view(o.recipient.name),
                                  std::string_view(o.purpose)})
        if (FoldForSearch(text).find(folded_) != std::string::npos) return true;
    return false;
}

std::optional<std::size_t> FindOrder(const OrderList& list, const OrderQuery& query, std::size_t from) {
    const std::size_t n = list.size();
    if (n == 0 || query.empty()) return std::nullopt;
    for (std::size_t step = 1; step <= n; ++step) {
        const std::size_t i = (from + step) % n;
        if (query.matches(list[i])) return i;
    }
    return std::nullopt;
}
