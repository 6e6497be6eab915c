// Money to the tyiyn: how an amount of som becomes the figure that is shown, printed, written
// in words, totalled and sent to the bank, and how large an order's amount may be.
//
// A 6-byte real holds 0.125 or 1234.565 as typed, but every figure of an order is one of whole
// tyiyn. They all come from `AmountTyiyn`, so the form, the words, the list, its totals and the
// bank's file cannot disagree: the value is taken to the 12 significant digits a 6-byte real
// holds and rounded half away from zero, exactly as FormatFixed shows it with two decimals.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "core/real6.h"

namespace core {

// The largest amount of a payment order, in tyiyn: 9 999 999,99 is the most the "Сумма" box
// of the bank's form holds (ten places) and far within what the words spell in full. The
// editor refuses more, the words give "Очень много..." beyond it, and the export refuses it.
inline constexpr int64_t kMaxOrderTyiyn = 999'999'999;

// The amount in whole tyiyn as FormatFixed(v, 0, 2) shows it; nullopt for a value whose
// tyiyn do not fit 64 bits (or no number at all).
std::optional<int64_t> AmountTyiyn(long double v);
inline std::optional<int64_t> AmountTyiyn(const Real6& r) { return AmountTyiyn(r.value()); }

// The 6-byte real nearest to t tyiyn: what the editor stores for a typed amount.
Real6 TyiynAmount(int64_t t);

// "1234,56" (or with the point given), a minus before a negative amount.
std::string TyiynFigure(int64_t t, char point = ',');

}  // namespace core
