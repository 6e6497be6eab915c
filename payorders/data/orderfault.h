// What the order check finds wrong with a payment order (payorders/data/ordercheck.h): the
// field and the rule, with the few numbers the rule's words need; desk/ordertexts words it. A
// header of its own, so that what carries a fault (the exchange file's refusals) needs no more.
#pragma once

#include <cstddef>
#include <cstdint>

namespace orders {

enum class OrderField {
    Amount,
    Date,
    Purpose,
    // today's requisites, the payer's and the recipient's
    PayerAccount,
    PayerBankId,
    PayerInn,
    PayerKpp,
    PayerCorrAccount,
    RecipientAccount,
    RecipientBankId,
    RecipientInn,
    RecipientKpp,
    RecipientCorrAccount,
    PaymentCode,
    Priority,
    PaymentKind,
};

// Which rule an order breaks; desk/ordertexts words it.
enum class OrderRule {
    AmountWordsTooLong,     // the amount in words does not fit the form's two lines
    AmountTooLarge,         // more than kMaxOrderTyiyn (or not a sum at all)
    AmountNotPositive,      // zero or less
    YearOutOfRange,         // outside kFirstOrderYear..kLastOrderYear
    NoSuchDay,              // no such day of the month
    PurposeTooManyLines,    // more than kPurposeLines
    PurposeLineTooWide,     // line `count` is wider than kPurposeWidth
    PurposeTooLongForBank,  // longer than kPurposeOneLineMax on one line
    WrongDigits,            // not `count` digits (or `alt` digits, when alt is not 0)
    NoKppInCountry,         // a КПП where the country has none
    InnCheckDigits,         // the ИНН's check digits do not match
    AccountNotOfBank,       // the account's first three digits are not the bank's code
    AccountKeyMismatch,     // the account's (or correspondent account's) key against the БИК
    RequiredByBank,         // empty, and the bank wants it
    PaymentCodeDigits,      // not digits only, or more than 20
    PriorityDigit,          // not a digit 1 to 5
    UnknownPaymentKind,     // not one of the kinds of payment
    TooLongForForm1993,     // more digits than the 1993 form's box holds
};

struct OrderFault {
    OrderField field;
    OrderRule rule;
    std::size_t count = 0;  // the purpose's line (from 1), or the digits the field wants
    std::size_t alt = 0;    // the other number of digits the field may have, 0 when none
};

// A fault of one order of several, with the order's number that names it.
struct NumberedFault {
    int32_t number;
    OrderFault fault;
};

}  // namespace orders
