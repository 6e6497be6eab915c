// The desk calculator: a dialog window with a one-line display and twenty buttons. Every
// input, typed or clicked, goes through a button: a typed key presses the button whose hot key
// it is, and the button broadcasts its command (60000 plus its character) to the display.
#pragma once

#include <cstdint>
#include <string_view>

#include "core/shortstring.h"
#include "platform/views/button.h"
#include "platform/views/dialog.h"

namespace svc {
class Stream;
}

namespace desk {

// The commands of the calculator's buttons: kCalcCommandBase plus the button's character.
inline constexpr uint16_t kCalcCommandBase = 60000;
// The characters of the buttons, left to right and top to bottom: clear, back (1Bh), percent,
// change of sign (F1h), the digits, the point and the operations.
inline constexpr std::string_view kCalcButtonChars =
    "C\x1B%\xF1"
    "789/456*123-0.=+";
inline constexpr uint8_t kCalcBack = 0x1B, kCalcSign = 0xF1;

class CalcDisplay : public ui::View {
public:
    static constexpr uint16_t kStreamId = 10040;
    enum Status : uint8_t { csFirst = 0, csValid = 1, csError = 2 };
    static constexpr std::size_t kDigits = 15;
    // The stored fields: status 1, number 16 (String[15]), sign 1, operator 1, operand 6.
    static constexpr std::size_t kFieldsSize = 25;

    explicit CalcDisplay(const ui::Rect& bounds);
    explicit CalcDisplay(svc::StreamableInit) : CalcDisplay(ui::Rect()) {}

    void draw() override;
    void handleEvent(ui::Event& e) override;

    // One key of the calculator, as a button announces it.
    void calcKey(uint8_t key);

    void clear();
    void error();
    void checkFirst();
    void setDisplay(long double r);
    long double getDisplay() const;

    Status status() const { return status_; }
    std::string_view number() const { return number_; }
    char sign() const { return sign_; }
    char pendingOperator() const { return operator_; }
    long double operand() const { return operand_; }
    // The display as shown: the sign and the number.
    std::string shownText() const;

    // The 25 stored bytes. The operand is stored as a 6-byte real. A status, sign or operator
    // that no calculator produces, or a number longer than 15, is damage: the stream fails with
    // IoStatus::BadData and the display stays as it was.
    void storeFields(svc::Stream& s) const;
    void loadFields(svc::Stream& s);

    // In object streams: the view's data, then the 25 bytes (accessorystream.cpp).
    uint16_t streamId() const override { return kStreamId; }
    void write(svc::ObjectStream& s) const override;
    void read(svc::ObjectStream& s) override;

private:
    Status status_ = csFirst;
    core::ShortString number_{kDigits};
    char sign_ = ' ';
    char operator_ = '=';
    // Kept in extended precision between keys, so that every digit of a 15-digit entry counts.
    long double operand_ = 0;
};

// A button of the calculator: it never takes the focus, and it broadcasts its command. The
// change-of-sign key shows "+/-" rather than the letter its code has in code page 866.
class CalcButton : public ui::Button {
public:
    CalcButton(const ui::Rect& bounds, uint8_t ch);
    void draw() override;
    uint8_t character() const { return ch_; }

private:
    uint8_t ch_;
};

// "Калькулятор", 24 columns by 15 lines in the bottom right corner of the desktop, which it
// keeps when the desktop changes size.
class CalculatorWindow : public ui::Dialog {
public:
    static constexpr uint16_t kStreamId = 10041;
    static constexpr int kWidth = 24, kHeight = 15;

    CalculatorWindow();
    // An empty window for reading: its subviews come from the stream.
    explicit CalculatorWindow(svc::StreamableInit) : ui::Dialog(svc::streamableInit) {}
    CalcDisplay* display() const { return display_; }
    // Button i (0-19) of kCalcButtonChars.
    CalcButton* button(int i) const { return buttons_[i]; }

    // Stored as the dialog's data alone, its buttons as the platform's buttons; reading finds
    // the display among the loaded subviews and makes calculator buttons of the buttons again.
    uint16_t streamId() const override { return kStreamId; }
    void read(svc::ObjectStream& s) override;

private:
    CalcDisplay* display_ = nullptr;
    CalcButton* buttons_[20] = {};
};

}  // namespace desk
