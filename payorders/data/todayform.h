// Today's payment order as the National Bank's instruction on payment documents shows it, on an
// A4 sheet upright: 41 fixed lines of 84 columns, each followed on the same printed line by an
// overlay with the order's data, as the 1993 form prints. Its boxes, top to bottom: the number
// and date with the payment kind; the payer with ИНН and КПП, the account, the payer's bank with
// its bank code (БИК) and correspondent account; the recipient likewise; the amount in words and
// in figures; the purpose; the payment code, the priority and the bank's mark of receipt; the
// signatures and the place of the stamp.
//
// Every requisite prints with all its digits, today's where filled in, otherwise the old field's
// as the bank file gives it. Columns count from 1 at the left margin.
#pragma once

#include <string>
#include <string_view>

#include "payorders/data/paymentorder.h"

namespace orders {

inline constexpr int kTodayFormLines = 41;
inline constexpr int kTodayFormWidth = 84;

// Line 1-41 of the form, ending with its carriage return; empty for any other.
std::string_view TodayFormTemplate(int line);
// The order's data for form line 1-41; empty for lines with no boxes.
std::string TodayFormOverlayLine(const PaymentOrder& order, int line);

}  // namespace orders
