// The amount of an order and the amount in words, on the shared number field.
//
// The amount field is a number line that exchanges a 6-byte real; every key that changes the
// amount broadcasts cmAmountChanged to the dialog, and the words field, which is never focused,
// writes the amount out in words when it hears it.
#pragma once

#include <cstdint>
#include <string>

#include "core/real6.h"
#include "desk/numberline.h"

namespace orders {

// A number line's value as a signed 32-bit whole number: 0 when it is empty or not a whole
// number that fits.
int32_t NumberValue(const NumberLine& line);
// Whether the line's text can be stored as a signed 32-bit whole number as it stands: empty
// (stored as 0) or such a number. A number too long for the field or with a comma cannot.
bool NumberFits(const NumberLine& line);
// Shows a whole number without leading blanks (0 shows as "O").
void SetNumberValue(NumberLine& line, int32_t v);

class AmountField : public NumberLine {
public:
    explicit AmountField(const ui::Rect& bounds) : NumberLine(bounds, 20) {}

    // What keeps an amount from being stored as typed.
    enum class Problem {
        None,
        NotANumber,  // "1-2", "1,2,3"
        Negative,
        // Off by half a tyiyn or more once stored, or beyond what the list can show to the
        // tyiyn (12 significant digits: below 10^10).
        TooLarge,
    };
    // The largest amount that every value up to it keeps to the tyiyn when stored: below 2^33
    // a 6-byte real is never off by as much as half a tyiyn.
    static constexpr long double kExactLimit = 8589934591.99L;
    Problem problem() const;

    // The amount typed: 0 when the text is not a number.
    long double amount() const;
    Real6 storedAmount() const;
    // Shows an amount with two decimals, right-aligned in 12.
    void setAmount(const Real6& amount);

    std::size_t dataSize() const override { return 6; }
    void getData(void* rec) const override;
    void setData(const void* rec) override;
    void handleEvent(ui::Event& e) override;
};

class AmountWordsField : public ui::InputLine {
public:
    explicit AmountWordsField(const ui::Rect& bounds);
    std::size_t dataSize() const override { return 0; }
    void getData(void*) const override {}
    void setData(const void*) override {}
    void handleEvent(ui::Event& e) override;
};

}  // namespace orders
