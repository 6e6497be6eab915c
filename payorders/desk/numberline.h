// Entry lines for numbers and digit codes of the order editor: the bank requisites (codes,
// accounts, bank codes) and the amount.
//
// A number line lets through only digits, blanks, commas and minus signs: the letter O (Latin or
// Cyrillic, either case) is taken as the digit 0 and a point as the comma; any other character is
// refused and left to the dialog. It shows its value with the letter O for every zero and a
// decimal comma, and gives it back as digits, points and minus signs only, blanks removed.
#pragma once

#include <string>
#include <string_view>

#include "desk/core/real6.h"
#include "platform/controls/inputline.h"

namespace orders {

// The shown form of a stored number text ("1500.00" becomes "15OO,OO") and back.
std::string NumberDisplayForm(std::string_view stored);
std::string NumberStoredForm(std::string_view shown);

class NumberLine : public ui::InputLine {
public:
    NumberLine(const ui::Rect& bounds, int maxLen) : InputLine(bounds, maxLen) {}

    // The line's text in the stored form.
    std::string storedText() const { return NumberStoredForm(text()); }
    // Shows a stored number text.
    void setStoredText(std::string_view stored);

    // A signed 32-bit value of the line: 0 when it is empty or not a whole number that fits.
    int32_t intValue() const;
    // Shows a whole number without leading blanks (0 shows as "O").
    void setIntValue(int32_t v);

protected:
    Filter filterChar(uint8_t& ch) override;
    void toDisplay(std::string& s) const override { s = NumberDisplayForm(s); }
    void toStored(std::string& s) const override { s = NumberStoredForm(s); }
};

// The amount of an order: a number line that exchanges a 6-byte real (data size 6). Every key
// that changes the amount broadcasts cmAmountChanged to the dialog with the field as its info.
class AmountField : public NumberLine {
public:
    explicit AmountField(const ui::Rect& bounds) : NumberLine(bounds, 20) {}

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

// The amount in words, shown under the parties: it is never focused and only listens for the
// amount field's broadcast.
class AmountWordsField : public ui::InputLine {
public:
    explicit AmountWordsField(const ui::Rect& bounds);
    std::size_t dataSize() const override { return 0; }
    void getData(void*) const override {}
    void setData(const void*) override {}
    void handleEvent(ui::Event& e) override;
};

}  // namespace orders
