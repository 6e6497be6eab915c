// What a payment order must be before it leaves the desk: an amount the form, the words and the
// bank's file all show in full, a day of the calendar, and a purpose that fits the form's six
// lines and the bank file's one line. The editor refuses to store an order that breaks one of
// these, and the export refuses to send one read from a file; both ask here.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "payorders/data/orderfault.h"
#include "payorders/data/paymentorder.h"
#include "payorders/data/printform.h"
#include "payorders/data/requisites.h"

namespace orders {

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
std::optional<OrderFault> CheckAmount(const core::Real6& amount);
std::optional<OrderFault> CheckDate(const core::PackedDate& date);
std::optional<OrderFault> CheckPurpose(std::string_view purpose);

}  // namespace orders
