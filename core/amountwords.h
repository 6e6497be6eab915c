// The amount of a payment order in Russian words: the whole som written out, with the right
// forms of "тысяча", "миллион", "миллиард" and of the currency, then the tyiyn in figures.
#pragma once

#include <cstdint>
#include <string>

#include "core/real6.h"

namespace core {

// Which word follows a group, chosen by its last digit.
enum class WordKind { Thousands, Millions, Billions, Som, Tyiyn };

// The word of the kind for digit d: d = 1, d = 2-4, any other d.
std::string_view KindWord(WordKind kind, int d);

// A group of three digits (0-999) in words, each word followed by a blank, then the word of the
// kind when the group is not empty or `always` is set. Feminine: "одна ", "две " for 1 and 2.
std::string GroupInWords(int n, WordKind kind, bool always, bool feminine);

// n ≤ 0: empty. In words: billions, millions, thousands (feminine), then the units group with
// the kind's word. Not in words: the digits, a blank and the kind's word for n mod 10.
std::string NumberInWords(int32_t n, WordKind kind, bool inWords);

// The amount as the form shows it, to the tyiyn (AmountTyiyn: 0.125 is 0,13, 5.999 is 6,00),
// with the som in words and the tyiyn in figures, first letter capital; empty for zero and
// negative amounts; "Очень много..." beyond the largest amount of an order (either sign).
std::string AmountInWords(const Real6& amount);
std::string AmountInWords(long double amount);  // the value stored as a Real6 first

// A sum in whole tyiyn in the same words, without the order's limit: the totals of the payroll
// statement run far beyond what one order may carry. Empty for zero and negative sums;
// "Очень много..." only beyond what the words can spell (2 147 483 647 som).
std::string TyiynInWords(int64_t tyiyn);

}  // namespace core
