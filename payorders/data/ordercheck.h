// What a payment order must be before it leaves the desk: an amount the form, the words and the
// bank's file all show in full, a day of the calendar, and a purpose that fits the form's six
// lines and the bank file's one line. The editor refuses to store an order that breaks one of
// these, and the export refuses to send one read from a file; both ask here.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "payorders/data/paymentorder.h"
#include "payorders/data/printform.h"
#include "payorders/data/requisites.h"

// The purpose on the form: six lines of 54 characters; in the bank's file one line of at most
// 210 characters beside the numbered lines.
inline constexpr std::size_t kPurposeLines = 6;
inline constexpr std::size_t kPurposeWidth = 54;
inline constexpr std::size_t kPurposeOneLineMax = 210;

// The years a date of an order may have: a year typed with two digits is no year of an order.
inline constexpr int kFirstOrderYear = 1900;
inline constexpr int kLastOrderYear = 2099;

// The lines of a text: split at CR LF, or at a lone CR or LF; blank lines at the end dropped.
std::vector<std::string_view> TextLines(std::string_view s);
// The text on one line: its non-empty lines, without their trailing blanks, joined by a blank.
std::string OneLine(std::string_view s);

enum class OrderField {
    Amount, Date, Purpose,
    // today's requisites, the payer's and the recipient's
    PayerAccount, PayerBankId, PayerInn, PayerKpp, PayerCorrAccount,
    RecipientAccount, RecipientBankId, RecipientInn, RecipientKpp, RecipientCorrAccount,
    PaymentCode, Priority, PaymentKind,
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

// The first rule the order breaks, in the order amount, date, purpose, today's requisites (those
// filled in, against the profile); nullopt when none.
std::optional<OrderFault> CheckOrder(const PaymentOrder& order, const CountryProfile& profile = ActiveProfile());
// The same, and then what a bank wants filled in under the profile: each party's account, bank
// code and ИНН (an old field standing in where today's is empty, so an order of the old layout
// is refused for its short numbers), and the priority where the profile asks for it. The bank
// file asks this.
std::optional<OrderFault> CheckOrderForBank(const PaymentOrder& order, const CountryProfile& profile = ActiveProfile());
// The same, and then whether the form has the order's requisites in its boxes: the 1993 form
// prints the old 32-bit fields, so an account, bank code or ИНН of today's that does not fit
// them (its old field left 0, an empty box on the form) is refused for it and left to today's
// form. The print asks this.
std::optional<OrderFault> CheckOrderForForm(const PaymentOrder& order, OrderForm form,
                                            const CountryProfile& profile = ActiveProfile());
// Today's requisites that are filled in, each against the profile.
std::optional<OrderFault> CheckRequisites(const PaymentOrder& order, const CountryProfile& profile);
// The first order of several that breaks a rule, with its number; nullopt when every order may
// leave the desk. The export and the print ask it: a list file may hold orders that no editor
// made.
std::optional<NumberedFault> OrdersFault(const std::vector<PaymentOrder>& orders, bool forBank = false);
// The same for a print on the form.
std::optional<NumberedFault> OrdersPrintFault(const std::vector<PaymentOrder>& orders, OrderForm form);

// Each part alone, for the editor's checks while the rest is still being typed.
std::optional<OrderFault> CheckAmount(const Real6& amount);
std::optional<OrderFault> CheckDate(const PackedDate& date);
std::optional<OrderFault> CheckPurpose(std::string_view purpose);
