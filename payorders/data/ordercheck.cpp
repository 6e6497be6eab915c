/*
 * Finds the first rule a payment order breaks and returns it as a field and a rule, or nullopt
 * when there is none. CheckOrder runs the checks for amount, date, purpose and requisites in turn;
 * the bank and form checks start with it and add their own demands, and the list functions stop at
 * the first faulty order. The order of the checks therefore decides which fault is reported. The
 * orders themselves are not changed.
 */
#include "payorders/data/ordercheck.h"

#include <tuple>

#include "core/amountwords.h"
#include "core/money.h"
#include "payorders/data/printform.h"

namespace orders {

namespace {

// A line break in a text: CR LF, or a lone CR or LF. Its length at i, 0 when none.
std::size_t BreakAt(std::string_view s, std::size_t i) {
    // CR LF has to count as one break of length 2; taken as two breaks it would add an empty line
    // after each line. The caller keeps i below the size.
    if (s[i] == '\r') return i + 1 < s.size() && s[i + 1] == '\n' ? 2 : 1;
    return s[i] == '\n' ? 1 : 0;
}

bool BlankLine(std::string_view line) { return line.find_first_not_of(' ') == std::string_view::npos; }

OrderFault Fault(OrderField f, OrderRule r, std::size_t count = 0, std::size_t alt = 0) {
    return OrderFault{f, r, count, alt};
}

}  // namespace

// The lines are views into s, so the text must outlive them. Blank lines in the middle stay and
// count: "a", an empty line and "b" make three.
std::vector<std::string_view> TextLines(std::string_view s) {
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    for (std::size_t i = 0; i < s.size();) {
        if (std::size_t n = BreakAt(s, i)) {
            lines.push_back(s.substr(start, i - start));
            i += n;
            start = i;
        } else {
            ++i;
        }
    }
    // The last line has no break after it. For an empty text this adds one empty line, which the
    // loop below drops, so the result is empty.
    lines.push_back(s.substr(start));
    while (!lines.empty() && BlankLine(lines.back())) lines.pop_back();
    return lines;
}

std::string OneLine(std::string_view s) {
    std::string out;
    for (std::string_view l : TextLines(s)) {
        while (!l.empty() && l.back() == ' ') l.remove_suffix(1);
        // A blank line inside the text adds nothing, not even a second joining blank. Leading
        // blanks of a line are kept: "a  ", "" and " b" give "a", the joining blank and " b".
        if (l.empty()) continue;
        if (!out.empty()) out += ' ';
        out += l;
    }
    return out;
}

std::optional<OrderFault> CheckAmount(const core::Real6& amount) {
    const std::optional<int64_t> t = core::AmountTyiyn(amount);
    if (t && *t > 0 && *t <= core::kMaxOrderTyiyn) {
        // The words are made only for an amount already known to be in range.
        if (AmountWordsFit(core::AmountInWords(amount))) return std::nullopt;
        return Fault(OrderField::Amount, OrderRule::AmountWordsTooLong);
    }
    // A missing value is reported as too large. It is tested first because *t may be read only
    // when there is one; what remains after this line is zero or less.
    if (!t || *t > 0) return Fault(OrderField::Amount, OrderRule::AmountTooLarge);
    return Fault(OrderField::Amount, OrderRule::AmountNotPositive);
}

std::optional<OrderFault> CheckDate(const core::PackedDate& d) {
    if (d.year < kFirstOrderYear || d.year > kLastOrderYear) return Fault(OrderField::Date, OrderRule::YearOutOfRange);
    // The month is tested before DaysInMonth is asked about it. The date is not normalised here,
    // so an impossible day is refused, not moved: in February 1993 a stored 27 is the 28th and
    // passes, while 28 gives 29 > 28 and fails.
    if (d.month >= 12 || d.day + 1 > core::DaysInMonth(d.month, d.year))
        return Fault(OrderField::Date, OrderRule::NoSuchDay);
    return std::nullopt;
}

std::optional<OrderFault> CheckPurpose(std::string_view purpose) {
    const std::vector<std::string_view> lines = TextLines(purpose);
    if (lines.size() > kPurposeLines) return Fault(OrderField::Purpose, OrderRule::PurposeTooManyLines);
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (lines[i].size() > kPurposeWidth) return Fault(OrderField::Purpose, OrderRule::PurposeLineTooWide, i + 1);
    // Fitting the form is not enough: six full lines of 54 joined by 5 blanks make 329 characters,
    // well over 210.
    if (OneLine(purpose).size() > kPurposeOneLineMax)
        return Fault(OrderField::Purpose, OrderRule::PurposeTooLongForBank);
    return std::nullopt;
}

namespace {

// One digit field: empty passes, otherwise digits of one of the lengths.
std::optional<OrderFault> DigitsField(OrderField f, std::string_view v, std::size_t n, std::size_t alt = 0) {
    if (v.empty()) return std::nullopt;
    // An alt of 0 matches nothing, since an empty value has already passed above. For the same
    // reason n = 0 with no alt refuses whatever is filled in.
    if (!AllDigits(v) || (v.size() != n && v.size() != alt)) return Fault(f, OrderRule::WrongDigits, n, alt);
    return std::nullopt;
}

// Names the fields to report for one party, so that the same checks serve the payer and the
// recipient.
struct PartyFields {
    OrderField account, bankId, inn, kpp, corr;
};
constexpr PartyFields kPayerFields{OrderField::PayerAccount, OrderField::PayerBankId, OrderField::PayerInn,
                                   OrderField::PayerKpp, OrderField::PayerCorrAccount};
constexpr PartyFields kRecipientFields{OrderField::RecipientAccount, OrderField::RecipientBankId,
                                       OrderField::RecipientInn, OrderField::RecipientKpp,
                                       OrderField::RecipientCorrAccount};

std::optional<OrderFault> CheckParty(const PartyRequisites& p, const PartyFields& f, const CountryProfile& c) {
    // Digits and lengths come first, so the checks further down that compare fields see only
    // values of the right form.
    if (auto e = DigitsField(f.account, p.account, c.accountDigits)) return e;
    if (auto e = DigitsField(f.bankId, p.bankId, c.bankIdDigits)) return e;
    if (auto e = DigitsField(f.inn, p.inn, c.innDigits, c.innAltDigits)) return e;
    // Asked before the digit check, which would also refuse the value but report it as a wrong
    // number of digits, with 0 wanted.
    if (!p.kpp.empty() && c.kppDigits == 0) return Fault(f.kpp, OrderRule::NoKppInCountry);
    if (auto e = DigitsField(f.kpp, p.kpp, c.kppDigits)) return e;
    if (auto e = DigitsField(f.corr, p.corrAccount, c.corrDigits)) return e;
    if (c.innCheck && !p.inn.empty() && !RussianInnValid(p.inn)) return Fault(f.inn, OrderRule::InnCheckDigits);
    // Two fields are compared here, so the rule waits until both are filled in; the fault goes to
    // the account.
    if (c.accountBankPrefix && !p.account.empty() && !p.bankId.empty() && p.account.compare(0, 3, p.bankId, 0, 3) != 0)
        return Fault(f.account, OrderRule::AccountNotOfBank);
    if (c.accountKey && !p.bankId.empty()) {
        if (!p.account.empty() && !AccountKeyMatches(p.account, p.bankId, false))
            return Fault(f.account, OrderRule::AccountKeyMismatch);
        if (!p.corrAccount.empty() && !AccountKeyMatches(p.corrAccount, p.bankId, true))
            return Fault(f.corr, OrderRule::AccountKeyMismatch);
    }
    return std::nullopt;
}

// Works on a copy in which the Party functions supply the account, bank code and ИНН, so the order
// keeps its own fields.
std::optional<OrderFault> RequireParty(const PartyRequisites& p, const PartyFields& f, const CountryProfile& c) {
    PartyRequisites full = p;
    full.account = PartyAccount(p);
    full.bankId = PartyBankId(p);
    full.inn = PartyInn(p);
    for (auto [field, value] :
         {std::pair{f.account, &full.account}, std::pair{f.bankId, &full.bankId}, std::pair{f.inn, &full.inn}})
        if (value->empty()) return Fault(field, OrderRule::RequiredByBank);
    // CheckOrder saw only the order's own requisites; values that stand in for empty ones get
    // their first check here.
    return CheckParty(full, f, c);
}

}  // namespace

std::optional<OrderFault> CheckRequisites(const PaymentOrder& o, const CountryProfile& c) {
    if (auto f = CheckParty(o.payer, kPayerFields, c)) return f;
    if (auto f = CheckParty(o.recipient, kRecipientFields, c)) return f;
    if (!o.paymentCode.empty() && (!AllDigits(o.paymentCode) || o.paymentCode.size() > 20))
        return Fault(OrderField::PaymentCode, OrderRule::PaymentCodeDigits);
    // A priority of 0 passes as not filled in; CheckOrderForBank refuses it where the profile
    // requires one.
    if (o.priority > 5) return Fault(OrderField::Priority, OrderRule::PriorityDigit);
    if (!KnownPaymentKind(o.paymentKind)) return Fault(OrderField::PaymentKind, OrderRule::UnknownPaymentKind);
    return std::nullopt;
}

std::optional<OrderFault> CheckOrder(const PaymentOrder& o, const CountryProfile& profile) {
    if (auto f = CheckAmount(o.amount)) return f;
    if (auto f = CheckDate(o.date)) return f;
    if (auto f = CheckPurpose(o.purpose)) return f;
    return CheckRequisites(o, profile);
}

std::optional<OrderFault> CheckOrderForBank(const PaymentOrder& o, const CountryProfile& c) {
    // Comes first, so a badly filled field is reported before one that is merely empty.
    if (auto f = CheckOrder(o, c)) return f;
    if (auto f = RequireParty(o.payer, kPayerFields, c)) return f;
    if (auto f = RequireParty(o.recipient, kRecipientFields, c)) return f;
    if (c.priorityRequired && o.priority == 0) return Fault(OrderField::Priority, OrderRule::RequiredByBank);
    return std::nullopt;
}

namespace {

// The 1993 form prints a party's old fields; one left 0 because today's requisite beside it does
// not fit 32 bits would print as an empty box.
std::optional<OrderFault> FitsForm1993(const PartyRequisites& p, const PartyFields& f) {
    // Only a filled requisite needs its old number: an account of 20 digits beside accountNo 0 is
    // refused, while an empty account passes whatever accountNo holds.
    for (auto [field, digits, old] : {std::tuple{f.account, std::string_view(p.account), p.accountNo},
                                      std::tuple{f.bankId, std::string_view(p.bankId), p.bankCode},
                                      std::tuple{f.inn, std::string_view(p.inn), p.code}})
        if (!digits.empty() && old <= 0) return Fault(field, OrderRule::TooLongForForm1993);
    return std::nullopt;
}

}  // namespace

std::optional<OrderFault> CheckOrderForForm(const PaymentOrder& o, OrderForm form, const CountryProfile& c) {
    if (auto f = CheckOrder(o, c)) return f;
    // The other forms add no demands of their own to CheckOrder.
    if (form != OrderForm::Form1993) return std::nullopt;
    if (auto f = FitsForm1993(o.payer, kPayerFields)) return f;
    return FitsForm1993(o.recipient, kRecipientFields);
}

// Orders are taken in list order and checked under the active profile; an empty list has no fault.
std::optional<NumberedFault> OrdersFault(const std::vector<PaymentOrder>& orders, bool forBank) {
    for (const PaymentOrder& o : orders)
        if (const std::optional<OrderFault> f = forBank ? CheckOrderForBank(o) : CheckOrder(o))
            return NumberedFault{o.number, *f};
    return std::nullopt;
}

std::optional<NumberedFault> OrdersPrintFault(const std::vector<PaymentOrder>& orders, OrderForm form) {
    for (const PaymentOrder& o : orders)
        if (const std::optional<OrderFault> f = CheckOrderForForm(o, form)) return NumberedFault{o.number, *f};
    return std::nullopt;
}

}  // namespace orders
