// Finding an order in a list by what the user remembers of it: a piece of the payer's or the
// recipient's name or of the purpose, the order's number, or its amount.
//
// Texts are compared as the desk normalises typed text: case does not count (Cyrillic and
// Latin, ё as Ё), the Cyrillic letters that look like Latin ones match those Latin letters
// either way (a name stored with a Latin "A" is found by a Cyrillic "А" and back), line breaks
// and runs of blanks count as one blank. A query that is a whole number also finds the order of
// that number; one that is an amount ("1500", "1500,5", "1 500.50") finds the orders of that
// amount as the list shows it, to the tyiyn. Digits also find a party's account or ИНН: all of
// it, or, from six digits on, a piece of it (the last digits of an account). Digits also find a party's account or ИНН:
// all of it, or, from six digits on, a piece of it (the last digits of an account).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "payorders/data/paymentorder.h"

namespace orders {

// A text in the form it is compared in.
std::string FoldForSearch(std::string_view text);
// The same, appended to `out`.
void AppendFoldedForSearch(std::string& out, std::string_view text);
// An order's search form. Its folded texts stand one a line: a folded query holds no line
// feed (it turns every control character into a blank), so no match runs from one text into
// the next.
OrderSearchForm MakeSearchForm(const PaymentOrder& order);

class OrderQuery {
public:
    explicit OrderQuery(std::string_view text);

    // Nothing to look for: only blanks.
    bool empty() const { return folded_.empty(); }
    bool matches(const PaymentOrder& order) const { return matches(MakeSearchForm(order)); }
    // The same, of the order's search form (as OrderList::searchForm keeps it).
    bool matches(const OrderSearchForm& form) const;

private:
    std::string folded_;
    std::optional<int32_t> number_;
    std::optional<std::string> amount_;  // two decimals, as the list shows amounts
    long double amountValue_ = 0;        // the value typed, which amount_ shows
    int amountExponent_ = 0;             // its 6-byte real's exponent byte when it is 1 or more
    std::string digits_;                 // the query when it is digits only (O read as 0)
};

// The first order after `from` that matches, going round past the end to the start and ending
// with `from` itself; nothing when no order matches.
std::optional<std::size_t> FindOrder(const OrderList& list, const OrderQuery& query, std::size_t from);

}  // namespace orders
