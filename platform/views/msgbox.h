// Message boxes: a dialog that sizes itself to its text, with one of four kinds (its title) and
// up to five buttons, run modally; and the platform's string formatting that fills in their
// parameters.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "platform/views/geometry.h"

namespace ui {

class Dialog;

enum MessageOptions : uint16_t {
    mfWarning = 0x0000,
    mfError = 0x0001,
    mfInformation = 0x0002,
    mfConfirmation = 0x0003,
    mfYesButton = 0x0100,
    mfNoButton = 0x0200,
    mfOKButton = 0x0400,
    mfCancelButton = 0x0800,
    mfAllButton = 0x1000,
    mfYesNoCancel = mfYesButton | mfNoButton | mfCancelButton,
    mfOKCancel = mfOKButton | mfCancelButton,
};

// One parameter of a format: a number (%d), a cp866 text (%s) or a character (%c).
class FormatArg {
public:
    FormatArg(long v) : kind_(Number), number_(v) {}
    FormatArg(int v) : kind_(Number), number_(v) {}
    FormatArg(unsigned v) : kind_(Number), number_(static_cast<long>(v)) {}
    FormatArg(char c) : kind_(Character), number_(static_cast<unsigned char>(c)) {}
    FormatArg(std::string_view s) : kind_(Text), text_(s) {}
    FormatArg(const char* s) : kind_(Text), text_(s) {}
    FormatArg(const std::string& s) : kind_(Text), text_(s) {}

    long number() const { return kind_ == Text ? 0 : number_; }
    std::string_view text() const { return text_; }
    bool isText() const { return kind_ == Text; }

private:
    enum Kind : uint8_t { Number, Text, Character } kind_;
    long number_ = 0;
    std::string_view text_;
};

// "%s", "%d", "%c" and "%%", with a "-" (left) or "0" (zeros) flag and a width: " %-12s %2d:%02d ".
// A directive without a parameter left shows nothing.
std::string formatStr(std::string_view format, std::initializer_list<FormatArg> params);

// Builds the box for a text (already formatted) centred in an area of the given size.
Dialog* makeMessageBox(std::string_view text, uint16_t options, Point areaSize);

// Shows a message and returns the command of the button pressed (cancel for Esc).
uint16_t messageBox(std::string_view msg, uint16_t options);
uint16_t messageBox(std::string_view format, std::initializer_list<FormatArg> params, uint16_t options);

}  // namespace ui
