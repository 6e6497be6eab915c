#include "payorders/data/ordersearch.h"

#include <cstdlib>

#include "core/cyrillic.h"
#include "core/real6.h"
#include "payorders/data/requisites.h"

namespace orders {

namespace {

constexpr uint8_t kSmallYo = 0xF1, kCapitalYo = 0xF0;

std::string AmountText(long double v) { return core::FormatFixed(v, 0, 2); }

// Each byte as the search compares it: the letters in upper case, ё as Ё, the Cyrillic
// look-alikes as their Latin letters; 0 for a control character or a blank, which folds into
// one blank between words.
struct FoldTable {
    uint8_t to[256];
    FoldTable() : to{} {
        for (int c = 0x21; c < 256; ++c) to[c] = core::UpLatin(static_cast<uint8_t>(c == kSmallYo ? kCapitalYo : c));
    }
};

const FoldTable& CaseFoldTable() {
    static const FoldTable table;
    return table;
}

}  // namespace

void AppendFoldedForSearch(std::string& out, std::string_view text) {
    const uint8_t* to = CaseFoldTable().to;
    const std::size_t start = out.size();
    bool blank = false;
    for (char c : text) {
        const uint8_t f = to[static_cast<uint8_t>(c)];
        if (f == 0) {
            blank = out.size() > start;
            continue;
        }
        if (blank) out += ' ';
        blank = false;
        out += static_cast<char>(f);
    }
}

std::string FoldForSearch(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    AppendFoldedForSearch(out, text);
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
    if (const core::IntConversion i = core::ValInt(digits); i.code == 0) number_ = i.value;
    if (const core::RealConversion r = core::ValReal(digits); r.code == 0 && r.value >= 0 && r.value < 1e12L) {
        amount_ = AmountText(r.value);
        amountValue_ = r.value;
        if (r.value >= 1) amountExponent_ = core::Real6::saturate(r.value).bytes()[0];
    }
}

OrderSearchForm MakeSearchForm(const PaymentOrder& o) {
    OrderSearchForm form;
    form.number = o.number;
    form.amount = o.amount;
    form.texts.reserve(o.payer.name.size() + o.recipient.name.size() + o.purpose.size() + 2);
    AppendFoldedForSearch(form.texts, o.payer.name);
    form.texts += '\n';
    AppendFoldedForSearch(form.texts, o.recipient.name);
    form.texts += '\n';
    AppendFoldedForSearch(form.texts, o.purpose);
    form.numbers = "\n";
    for (const PartyRequisites* p : {&o.payer, &o.recipient})
        for (const std::string& v : {PartyAccount(*p), PartyInn(*p)})
            if (!v.empty()) form.numbers += v + '\n';
    return form;
}

bool OrderQuery::matches(const OrderSearchForm& o) const {
    if (folded_.empty()) return false;
    if (number_ && o.number == *number_) return true;
    // Two amounts shown alike to the tyiyn lie within a tyiyn of each other (two tyiyn, whatever
    // way the last digit is rounded): only those few are formatted to be compared as shown. From
    // 1 up, such a neighbour's exponent is the typed amount's or next to it, which the stored
    // byte tells without converting the amount.
    if (amount_ && (amountExponent_ == 0 || std::abs(o.amount.bytes()[0] - amountExponent_) <= 1)) {
        const long double v = o.amount.value();
        if (v - amountValue_ < 0.02L && amountValue_ - v < 0.02L && AmountText(v) == *amount_) return true;
    }
    if (!digits_.empty()) {
        constexpr std::size_t kPieceMin = 6;
        // A piece holds no line feed, so it stays within one number.
        if (o.numbers.find('\n' + digits_ + '\n') != std::string::npos) return true;
        if (digits_.size() >= kPieceMin && o.numbers.find(digits_) != std::string::npos) return true;
    }
    return o.texts.find(folded_) != std::string::npos;
}

std::optional<std::size_t> FindOrder(const OrderList& list, const OrderQuery& query, std::size_t from) {
    const std::size_t n = list.size();
    if (n == 0 || query.empty()) return std::nullopt;
    for (std::size_t step = 1; step <= n; ++step) {
        const std::size_t i = (from + step) % n;
        if (query.matches(list.searchForm(i))) return i;
    }
    return std::nullopt;
}

}  // namespace orders
