// Entry fields for numbers and digit codes, shared by both desks: input lines that let only
// digits and a few separators be typed, show zeros as the letter O and the decimal point as a
// comma, and hand back plain digits with a point.
//
//   NumberLine  a short string of up to the maximum length (bank codes, account numbers, amounts)
//   WordLine    an unsigned 16-bit word; the minus sign cannot be typed
//   ByteLine    one byte, at most 3 digits; a typed 300 is stored as 44 (modulo 256)
//
// Typed characters, after the Cyrillic look-alikes are turned into Latin capitals:
//   digits                          themselves
//   Latin o or O, Cyrillic о or О   the digit 0
//   point                           comma
//   comma, minus, blank             themselves
//   anything else                   refused: the key stays unused, so the dialog offers it to
//                                   its other views (a label's hot letter, the navigator)
// Text pasted from the clipboard goes through the same mapping, character by character (the
// input line pastes through the key filter); what would be refused is left out.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/shortstring.h"
#include "platform/controls/inputline.h"

namespace desk {

// The form a number field shows, in place: capitals with the Latin look-alikes, the point as a
// comma, every digit 0 as the letter O ("1500.00" becomes "15OO,OO").
void NumberDisplayForm(core::ShortString& s);
// The form a number field hands back, in place: the letter O as 0, the comma as a point, and
// blanks and control characters removed ("1 234,5" becomes "1234.5").
void NumberStoredForm(core::ShortString& s);

class NumberLine : public ui::InputLine {
public:
    // The data record is a short string: a length byte and up to maxLen characters. setData
    // shows the display form without changing the record handed in, so a dialog that is
    // cancelled afterwards leaves the caller's text as it was.
    NumberLine(const ui::Rect& bounds, int maxLen);

    // The text in the stored form, and a stored text shown (as getData and setData do).
    std::string storedText() const;
    void setStoredText(std::string_view stored);

protected:
    Filter filterChar(uint8_t& ch) override;
    void toDisplay(std::string& s) const override;
    void toStored(std::string& s) const override;
};

class WordLine : public NumberLine {
public:
    using NumberLine::NumberLine;

    // The data record is one unsigned 16-bit word: the low 16 bits of the decimal integer the
    // text holds, 0 for an empty text. A text that is not an integer (a comma in it, or beyond
    // the 32-bit range) is no value at all, and the record keeps the word it had: the field
    // never turns a mistyped number into 0 behind the user's back.
    std::size_t dataSize() const override { return sizeof(uint16_t); }
    void getData(void* rec) const override;
    void setData(const void* rec) override;

    // The value of the text as getData reads it; false when the text is not an integer.
    bool readValue(uint16_t& w) const;

protected:
    Filter filterChar(uint8_t& ch) override;
};

class ByteLine : public WordLine {
public:
    explicit ByteLine(const ui::Rect& bounds);

    // The data record is one byte: the low 8 bits of the word.
    std::size_t dataSize() const override { return 1; }
    void getData(void* rec) const override;
    void setData(const void* rec) override;
};

}  // namespace desk
