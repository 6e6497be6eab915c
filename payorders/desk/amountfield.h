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
int32_t NumberValue(const desk::NumberLine& line);
// Whether the line's text can be stored as a signed 32-bit whole number as it stands: empty
// (stored as 0) or such a number. A number too long for the field or with a comma cannot.
bool NumberFits(const desk::NumberLine& line);
// Shows a whole number without leading blanks; 0, what an empty field is stored as, as empty.
void SetNumberValue(desk::NumberLine& line, int32_t v);

class AmountField : public desk::NumberLine {
public:
    explicit AmountField(const ui::Rect& bounds) : desk::NumberLine(bounds, 20) {}

    // What keeps the text from being read as an amount of som and tyiyn. Whether the amount
    // itself may be an order's (above zero, within the form) is the order's check.
    enum class Problem {
        None,
        NotANumber,       // "1-2", "1,2,3"
        TooManyDecimals,  // "0,125": a third decimal is no tyiyn, and is not rounded away unseen
    };
    Problem problem() const;

    // The amount typed: 0 when the text is not a number.
    long double amount() const;
    // The amount as stored: rounded once to the tyiyn, the figure the form and the words show.
    core::Real6 storedAmount() const;
    // Shows an amount with two decimals, right-aligned in 12.
    void setAmount(const core::Real6& amount);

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
