// The bank's payment-order form (form 0401002) as the desk prints it: 36 fixed lines, each
// followed on the same printed line by an overlay that puts the order's data into the boxes.
//
// Columns count from 1 at the left margin; the printer codes in line 2 take none. The texts are
// cp866 and go to the printer as they stand.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "core/real6.h"
#include "payorders/data/paymentorder.h"

namespace orders {

inline constexpr int kFormLines = 36;

// The places of the form's boxes for the codes and accounts: a shorter number is printed with
// leading zeros, and the bank's file carries the same digits.
inline constexpr int kCodeDigits = 5;
inline constexpr int kAccountDigits = 9;
inline constexpr int kBankCodeDigits = 9;

// The forms an order prints on: the bank's form of 1993 above, with its 32-bit boxes, and
// today's form, which carries every digit of today's requisites.
enum class OrderForm : uint8_t { Form1993, Today };

// Line 1-36 of the form, ending with its carriage return. Some words of the form are spelled
// with the Latin p for the Cyrillic р, as the bank's form file had them; they stay that way.
std::string_view FormTemplate(int line);
// Line 1-36 as printed for this order. The form of the bank's file carried its year, 1993,
// preprinted in the date blank of the signature line; an order is printed with its own year
// there instead, so that no order leaves with a date of another year on it.
std::string FormLine(const PaymentOrder& order, int line);

// The order's data for form line 1-36, without printer codes (the control bytes of its texts
// as blanks, PrintableText); empty for lines with no boxes.
std::string FormOverlayLine(const PaymentOrder& order, int line);

// v > 0: its digits right-aligned in w, padded with "0" (longer when it has more digits);
// v ≤ 0: w blanks.
std::string ZeroPadded(int32_t v, int w);
// Two decimals with a decimal comma, right-aligned in w (longer when needed).
std::string MoneyText(const core::Real6& x, int w);
// The first w characters of s, or s padded with blanks to w.
std::string PadOrCut(std::string_view s, int w);
// Line k (from 1) of the text wrapped into lines of the given widths (0 beyond the list),
// cut or padded to w. Line breaks become blanks and runs of blanks one blank; a continued line
// starts with the blank it was broken at; a word longer than a whole line leaves that line
// empty.
std::string WrapLine(std::string_view text, int k, int w, std::span<const int> widths);
// Whether the whole text goes into the lines of the given widths as WrapLine lays it out.
bool WrapFits(std::string_view text, std::span<const int> widths);
// Whether the amount in words goes whole into the two lines of the form.
bool AmountWordsFit(std::string_view words);
// Line k (from 1) of a purpose whose lines end with 0Dh 0Ah, cut or padded to w.
std::string PurposeLine(std::string_view purpose, int k, int w);

}  // namespace orders
